// SDL runs headless in these tests: dummy video and audio drivers and the software renderer,
// unless the environment already names others.
#include <cstdlib>

namespace {
const bool g_DriversSet = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
}  // namespace
