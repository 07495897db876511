/*
 * Draws dialogs into an offscreen device and checks single pixels of the picture that comes back.
 * The fixture hands an 800 by 600 device to the resource manager and ties the dialog to that
 * manager, in that order, because the dialog's painter is there only while the manager has a
 * device. The tests add controls, feed events or device changes, and call Frame for a picture that
 * At reads.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/gui/GuiComboBox.h"
#include "platform/gui/GuiDialog.h"
#include "platform/gui/GuiResourceManager.h"
#include "platform/gui/GuiStatic.h"
#include "platform/sdl/RenderDevice.h"

namespace {

class GuiRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    m_Device = CRenderDevice::CreateOffscreen(800, 600);
    ASSERT_NE(m_Device, nullptr);
    ASSERT_TRUE(m_Manager.OnCreateDevice(m_Device.get()));
    m_Dialog.Init(&m_Manager);
    m_Dialog.SetSize(800, 600);
    m_Dialog.SetFont(1, "Trebuchet MS", 24, 400);
  }
  void TearDown() override {
    // The manager was given a raw pointer to the device, so it lets go before the device is freed.
    m_Manager.OnDestroyDevice();
    m_Device.reset();
    SDL_Quit();
  }

  // Clearing to opaque black first makes 0xFF000000 mean that nothing visible was drawn at a
  // pixel.
  stImage Frame() {
    m_Device->Clear(0xFF000000);
    m_Dialog.OnRender(0.0f);
    stImage image;
    EXPECT_TRUE(m_Device->ReadPixels(image));
    return image;
  }
  // Forces alpha to 0xFF, so comparisons look at colour alone. x and y must lie inside the image.
  static uint32_t At(const stImage& image, int x, int y) {
    return image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] | 0xFF000000u;
  }

  std::unique_ptr<CRenderDevice> m_Device;
  CGuiResourceManager m_Manager;
  CGuiDialog m_Dialog;
};

TEST_F(GuiRenderTest, TextAndShapesReachThePicture) {
  CGuiStatic* label = m_Dialog.AddStatic(0, "Configuration", 100, 100, 200, 50);
  label->GetElement(0)->SetFont(1);
  m_Dialog.AddButton(1, "Host Game", 300, 220, 200, 50);
  const stImage image = Frame();
  ASSERT_EQ(image.width, 800);
  int lit = 0;
  for (int y = 100; y < 150; ++y)
    for (int x = 100; x < 300; ++x) lit += At(image, x, y) != 0xFF000000u;
  EXPECT_GT(lit, 50) << "no text drawn";
  EXPECT_NE(At(image, 305, 225), 0xFF000000u);  // the button's face
  EXPECT_EQ(At(image, 10, 10), 0xFF000000u);
}

TEST_F(GuiRenderTest, OpenDropDownCoversLaterControls) {
  CGuiComboBox* combo = m_Dialog.AddComboBox(13, 100, 100, 225, 35);
  for (const char* text : {"800 x 600", "1024 x 768", "1280 x 800 (W)", "1280 x 1024"}) combo->AddItem(text, 0);
  m_Dialog.AddButton(40, "Keymap", 100, 150, 300, 100);  // added later, so drawn after the combo box
  combo->SetSelectedByIndex(3);  // highlighted in the list: the last row

  // Closed: the button's face shows at a point the drop-down will cover.
  const stImage closed = Frame();
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 200;
  down.button.y = 115;
  m_Dialog.MsgProc(down);
  ASSERT_TRUE(combo->IsOpened());
  const stGuiRect drop = combo->GetDropDownRect();
  // Four rows share the height less two pixels. With a height of 82, row is 20 and the point lies
  // 31 below the top, in the middle of the second row and clear of the highlighted last one.
  const int row = (drop.m_H - 2) / 4;
  const int overButton = drop.m_Y + 1 + row + row / 2;  // second row
  ASSERT_GE(overButton, 150);
  ASSERT_TRUE(drop.Contains(310, overButton));
  const stImage open = Frame();
  EXPECT_NE(At(closed, 310, overButton), At(open, 310, overButton));
  // The drop-down is opaque: the same colour over the button as over empty background.
  ASSERT_TRUE(drop.Contains(320, 140));
  // y 140 lies between the combo box, which ends at 135, and the button, which starts at 150.
  EXPECT_EQ(At(closed, 320, 140), 0xFF000000u);
  EXPECT_EQ(At(open, 320, overButton), At(open, 320, 140));
  EXPECT_EQ(At(open, 320, 140), 0xFF101420u);
}

TEST_F(GuiRenderTest, LosingTheDeviceStopsDrawingSafely) {
  m_Dialog.AddButton(1, "Quit", 300, 500, 200, 50);
  m_Manager.OnLostDevice();
  m_Manager.OnResetDevice();
  EXPECT_NE(m_Dialog.GetPainter(), nullptr);
  m_Manager.OnDestroyDevice();
  EXPECT_EQ(m_Dialog.GetPainter(), nullptr);
  // With no painter the render leaves the cleared picture as it was. TearDown then destroys the
  // manager's device a second time, which it must accept.
  const stImage image = Frame();
  EXPECT_EQ(At(image, 305, 505), 0xFF000000u);
}

}  // namespace
