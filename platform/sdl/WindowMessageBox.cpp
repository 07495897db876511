// A message box drawn in the game's own window, for displays where the system's box cannot be
// shown (an X server without its core fonts, for one): a panel with the caption, the text and
// an OK button, modal until the player answers.
#include <SDL.h>

#include <algorithm>
#include <memory>

#include "platform/sdl/Display.h"
#include "platform/sdl/MessageBox.h"
#include "platform/sdl/QuitSignals.h"

namespace {
constexpr int PANEL_WIDTH = 480;
constexpr int PANEL_HEIGHT = 190;
constexpr int BUTTON_WIDTH = 100;
constexpr int BUTTON_HEIGHT = 36;
constexpr uint32_t PANEL_COLOUR = 0xFF1C2333;
constexpr uint32_t BORDER_COLOUR = 0xFF8A94B8;
constexpr uint32_t TEXT_COLOUR = 0xFFFFFFFF;
constexpr uint32_t BUTTON_COLOUR = 0xFF2E3C58;
// The pause between passes of the message loop, so that waiting for an answer does not keep a
// processor core busy.
constexpr uint32_t FRAME_MS = 15;

uint32_t CaptionColour(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::Error: return 0xFFFF7A6E;
    case MessageBoxIcon::Warning: return 0xFFFFD25A;
    default: return 0xFF9AD0FF;
  }
}

// A positive d shrinks the rectangle by d on all four sides, so its width and height each lose 2 *
// d.
stRect Inset(const stRect& r, int d) { return stRect{r.left + d, r.top + d, r.right - d, r.bottom - d}; }

struct stLayout {
  stRect panel;
  stRect caption;
  stRect text;
  stRect button;
};

// Centres the panel in the device. The width gives way on a narrow window, leaving 10 pixels on
// either side, while the height is fixed. At 800 x 600 the panel spans 160 to 640 across and 205
// to 395 down, and the button 350 to 450 across and 345 to 381 down.
stLayout LayOut(const CRenderDevice& device) {
  const int width = std::min(PANEL_WIDTH, device.GetWidth() - 20);
  const int left = (device.GetWidth() - width) / 2;
  const int top = (device.GetHeight() - PANEL_HEIGHT) / 2;
  stLayout layout;
  layout.panel = stRect{left, top, left + width, top + PANEL_HEIGHT};
  layout.caption = stRect{left + 20, top + 14, left + width - 20, top + 44};
  // Ends 132 pixels below the panel's top while the button begins at 140, which leaves a gap of 8
  // between them.
  layout.text = stRect{left + 20, top + 52, left + width - 20, top + PANEL_HEIGHT - BUTTON_HEIGHT - 22};
  const int buttonLeft = left + (width - BUTTON_WIDTH) / 2;
  const int buttonTop = top + PANEL_HEIGHT - BUTTON_HEIGHT - 14;
  layout.button = stRect{buttonLeft, buttonTop, buttonLeft + BUTTON_WIDTH, buttonTop + BUTTON_HEIGHT};
  return layout;
}

// The right and bottom edges are outside, so a button 100 wide takes x from left to left + 99.
bool Inside(const stRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void Draw(CRenderDevice& device, CFont* bold, CFont* regular, const char* caption, const char* text,
          MessageBoxIcon icon) {
  const stLayout layout = LayOut(device);
  device.FillRect(layout.panel, PANEL_COLOUR);
  device.DrawRectOutline(layout.panel, BORDER_COLOUR);
  device.DrawRectOutline(Inset(layout.panel, 1), BORDER_COLOUR);
  device.DrawTextInRect(bold, caption, layout.caption, TEXT_CENTRED, CaptionColour(icon));
  device.DrawTextInRect(regular, text, layout.text, TEXT_CENTRE | TEXT_WORD_BREAK, TEXT_COLOUR);
  device.FillRect(layout.button, BUTTON_COLOUR);
  device.DrawRectOutline(layout.button, BORDER_COLOUR);
  device.DrawTextInRect(bold, "OK", layout.button, TEXT_CENTRED, TEXT_COLOUR);
}
}  // namespace

// False comes only before anything is drawn, when there is no window or device. Once the box is up
// the result is true, whether it ended by the button, a key or a quit.
bool ShowMessageBoxInWindow(const char* caption, const char* text, MessageBoxIcon icon) {
  CDisplay& display = GetDisplay();
  CRenderDevice* device = display.GetDevice();
  if (display.GetWindow() == nullptr || device == nullptr) return false;
  std::unique_ptr<CFont> bold(device->CreateFont("Trebuchet MS", 22, 700));
  std::unique_ptr<CFont> regular(device->CreateFont("Trebuchet MS", 18, 400));
  const stRect button = LayOut(*device).button;
  for (;;) {
    // Redrawn whole on every pass, because the content of the back buffer is not to be relied on
    // after a present.
    Draw(*device, bold.get(), regular.get(), caption, text, icon);
    device->Present();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      switch (event.type) {
        case SDL_QUIT:
          // The event has already left the queue here, so the quit is handed on through the
          // display; otherwise only the box would close.
          display.PostQuit(0);
          return true;
        case SDL_KEYDOWN:
          if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER ||
              event.key.keysym.sym == SDLK_SPACE)
            return true;
          // Esc leaves the game at any time, from a message box too.
          if (event.key.keysym.sym == SDLK_ESCAPE) {
            display.PostQuit(0);
            return true;
          }
          break;
        case SDL_MOUSEBUTTONUP:
          // The button acts on release, and only the place of the release counts, not where the
          // press began.
          if (event.button.button == SDL_BUTTON_LEFT && Inside(button, event.button.x, event.button.y)) return true;
          break;
        default:
          break;
      }
    }
    // Looked at once per pass, so a quit signal ends the box even when no event arrives.
    if (WasQuitSignalled()) return true;
    SDL_Delay(FRAME_MS);
  }
}
