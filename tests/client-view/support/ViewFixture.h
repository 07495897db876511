#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/Image.h"
#include "tests/client/support/ClientFixture.h"

class CGameEntity;
class CStateMain;
class CStateMenu;
class CGuiControl;

// The client's services with the view, running in a temporary working directory of its own:
// pictures, maps, animation sets and key bindings written there are what the view and the
// menu read, and nothing is written into the build tree.
class ViewTest : public ClientTest {
 protected:
  // Colours of the pictures SetUp writes.
  static constexpr uint32_t kHud = 0xFF102040;
  static constexpr uint32_t kEnergyBar = 0xFF00E000;
  static constexpr uint32_t kArmorBar = 0xFFE00000;
  static constexpr uint32_t kMinimap = 0xFF606060;
  static constexpr uint32_t kMinimapPlayer = 0xFFFFFF00;
  static constexpr uint32_t kMinimapEnemy = 0xFF00FFFF;
  static constexpr uint32_t kScoreBackground = 0xFF303000;
  static constexpr uint32_t kMakerLogo = 0xFF2040C0;
  static constexpr uint32_t kGameLogo = 0xFFC08020;

  void SetUp() override;
  void TearDown() override;

  // Solid pictures (DDS bytes, whatever the file name says).
  void WriteImage(const std::string& name, int width, int height, uint32_t colour) const;
  void WriteImage(const std::string& name, const stImage& image) const;
  // An animation set file with one endless animation "Normal" per named set, each of one
  // solid frame.
  void WriteAnimationSets(const std::vector<std::pair<std::string, uint32_t>>& sets) const;

  // Enters the state (the first Enter opens the 800 x 600 window).
  CStateMenu* EnterMenu();
  CStateMain* EnterMain();
  // An entity of the client world; the registry owns it.
  CGameEntity* AddEntity(int32_t type, float x, float y, uint16_t width, uint16_t height,
                         const char* set = "");

  // The back buffer as drawn so far; 0 outside it.
  uint32_t Pixel(int x, int y);
  void ReadBack();
  // Clicks a control of the view's dialog at its centre; a key press on the focused control.
  void Click(int id);
  void ClickAt(int x, int y);
  void PressKey(int sdlKey);
  // The dialog's control with the id, or null.
  CGuiControl* Control(int id) const;

  std::unique_ptr<CTempDir> m_Dir;
  std::unique_ptr<CWorkingDirectory> m_Cwd;
  stImage m_Shot;
};

// Colour channels apart by at most the tolerance (filtering and blending round).
bool ColourNear(uint32_t actual, uint32_t expected, int tolerance = 8);
