// The client program.
#include <cstdio>

#include "client/ClientServices.h"
#include "client/MainLoop.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/sdl/QuitSignals.h"

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  InstallQuitSignals();
  SeedRand(GetTickCount() % 10000);
  stClientServices services(argc, argv);
  services.Publish();
  if (!services.Start()) return 1;
  CMainLoop loop;
  while (loop.RunPass()) {
  }
  // A hosted server is not deleted: it ends with the process.
  return 0;
}
