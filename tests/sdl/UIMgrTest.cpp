/*
 * Takes one UI manager through its life on an offscreen 800 by 600 device: built-in fonts, device
 * creation and reset, a button click, drawing, device loss, a reset at another size and
 * destruction. The steps share that one manager, so later checks rest on state left by earlier
 * ones. Clicks come back through OnEvent, which collects button ids in g_Clicked.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/UIMgr/UIMgr.h"
#include "platform/gui/GuiButton.h"
#include "platform/sdl/RenderDevice.h"

namespace {
SDL_Event MouseButton(bool down, int x, int y) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.x = x;
  event.button.y = y;
  return event;
}

std::vector<int> g_Clicked;
void OnEvent(unsigned /*event*/, int id, CGuiControl* /*control*/, void* /*context*/) { g_Clicked.push_back(id); }
}  // namespace

TEST(UIMgr, FontsDeviceEventsAndInput) {
  auto device = CRenderDevice::CreateOffscreen(800, 600);
  CUIMgr ui;
  ui.Init();
  EXPECT_EQ(ui.GetFont(1).m_Face, "Trebuchet MS");
  EXPECT_EQ(ui.GetFont(1).m_Height, 24);
  EXPECT_EQ(ui.GetFont(2).m_Height, 18);
  EXPECT_EQ(ui.GetFont(2).m_Weight, 400);

  EXPECT_FALSE(ui.OnCreateDevice(nullptr));
  ASSERT_TRUE(ui.OnCreateDevice(device.get()));
  ASSERT_TRUE(ui.OnResetDevice(device.get(), stDeviceDesc{800, 600, true}));
  EXPECT_EQ(ui.GetX(), 0);
  EXPECT_EQ(ui.GetWidth(), 800);
  EXPECT_EQ(ui.GetHeight(), 600);
  EXPECT_NE(ui.GetPainter(), nullptr);

  g_Clicked.clear();
  ui.SetCallback(OnEvent, nullptr);
  ui.AddButton(3, "Practice", 300, 150, 200, 50);
  bool taken = false;
  // 310, 160 lies in the button, which spans x 300 to 499 and y 150 to 199; the later press at 10,
  // 10 misses it and must not be taken.
  EXPECT_EQ(ui.MsgProc(CWindowEvent(MouseButton(true, 310, 160)), &taken), 0);
  EXPECT_TRUE(taken);
  ui.MsgProc(CWindowEvent(MouseButton(false, 310, 160)), &taken);
  EXPECT_EQ(g_Clicked, (std::vector<int>{3}));
  ui.MsgProc(CWindowEvent(MouseButton(true, 10, 10)), &taken);
  EXPECT_FALSE(taken);

  ui.OnRender(0.016f);
  stImage s;
  ASSERT_TRUE(device->ReadPixels(s));
  bool drawn = false;
  // The mask drops the top byte, so a pixel counts only if its colour is not black.
  for (int y = 150; y < 200 && !drawn; ++y)
    for (int x = 300; x < 500; ++x) drawn |= (s.pixels[y * 800 + x] & 0xFFFFFF) != 0;
  EXPECT_TRUE(drawn);

  ui.OnLostDevice();
  ASSERT_TRUE(ui.OnResetDevice(device.get(), stDeviceDesc{1280, 1024, false}));
  EXPECT_EQ(ui.GetWidth(), 1280);
  ui.OnDestroyDevice();
  EXPECT_EQ(ui.GetPainter(), nullptr);
  ui.OnRender(0.016f);  // nothing to draw on: no failure
}
