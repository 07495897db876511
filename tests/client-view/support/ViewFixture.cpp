/*
 * Prepares a temporary directory with solid-colour pictures for the view to load, then drives the
 * client from outside: it enters states, adds entities and feeds made-up SDL events to the dialog
 * manager. Drawing is checked in two steps, ReadBack copying the device's pixels into m_Shot and
 * Pixel reading from that copy. A state with a dialog has to be entered before clicks and key
 * presses, since those go through g_pUIMgr.
 */
#include "tests/client-view/support/ViewFixture.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "client/AnimationFile.h"
#include "client/DxInput.h"
#include "client/GameView.h"
#include "client/StateMain.h"
#include "client/StateMenu.h"
#include "client/UIMgr/UIMgr.h"
#include "core/GameEntity.h"
#include "platform/gui/GuiControl.h"
#include "platform/sdl/DdsReader.h"
#include "platform/sdl/Display.h"
#include "platform/sdl/Keyboard.h"

void ViewTest::SetUp() {
  ClientTest::SetUp();
  m_Dir = std::make_unique<CTempDir>();
  ASSERT_FALSE(m_Dir->Path().empty());
  m_Cwd = std::make_unique<CWorkingDirectory>(m_Dir->Path());
  WriteImage("hud.png", 16, 16, kHud);
  WriteImage("energybar.png", 16, 16, kEnergyBar);
  WriteImage("armorbar.png", 16, 16, kArmorBar);
  WriteImage("minimap.png", 16, 16, kMinimap);
  WriteImage("mm_player.png", 16, 16, kMinimapPlayer);
  WriteImage("mm_enemy.png", 16, 16, kMinimapEnemy);
  WriteImage("ScoreBG.png", 16, 16, kScoreBackground);
  WriteImage("mv_logo.png", 16, 16, kMakerLogo);
  WriteImage("fz_logo.png", 16, 16, kGameLogo);
  // The input system as the start-up makes it; the first state entered opens the keyboard.
  ASSERT_EQ(m_Client->m_Input->Init(), 0);
  // Every key up unless a test holds one.
  SetFakeKeyboard(true, {});
}

// Reverses SetUp: the client is torn down while its files are still there, then the working
// directory is given up before the directory itself.
void ViewTest::TearDown() {
  ClientTest::TearDown();
  m_Cwd.reset();
  m_Dir.reset();
}

void ViewTest::WriteImage(const std::string& name, int width, int height, uint32_t colour) const {
  stImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * height, colour);
  WriteImage(name, image);
}

void ViewTest::WriteImage(const std::string& name, const stImage& image) const {
  const std::vector<uint8_t> bytes = EncodeDds(image);
  const std::string path = m_Dir->File(name);
  // Lets a name carry subfolders. The stream creates no directories, and a failed open would drop
  // the picture without a word.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A pair of "ship" and a colour gives the picture ship.dds and an entry ship whose one frame names
// that picture.
void ViewTest::WriteAnimationSets(const std::vector<std::pair<std::string, uint32_t>>& sets) const {
  std::vector<stAnimationEntry> entries;
  for (const auto& [name, colour] : sets) {
    const std::string frame = name + ".dds";
    WriteImage(frame, 8, 8, colour);
    stAnimationRecord record;
    record.m_Name = "Normal";
    record.m_Frames = {frame};
    stAnimationEntry entry;
    entry.m_Name = name;
    entry.m_Animations = {record};
    entries.push_back(entry);
  }
  stAnimationFileHeader header;
  // The count field has 16 bits, so at most 65535 sets fit.
  header.m_EntryCount = static_cast<uint16_t>(entries.size());
  ASSERT_TRUE(WriteAnimationFile(m_Dir->File("animations.eas").c_str(), &header, entries.data()));
}

CStateMenu* ViewTest::EnterMenu() {
  m_Client->m_App->SetState(new CStateMenu());
  return m_Client->m_App->GetMenuState();
}

CStateMain* ViewTest::EnterMain() {
  m_Client->m_App->SetState(new CStateMain());
  return m_Client->m_App->GetMainState();
}

CGameEntity* ViewTest::AddEntity(int32_t type, float x, float y, uint16_t width, uint16_t height, const char* set) {
  CGameEntity* entity = new CGameEntity(&m_Client->m_World);
  entity->m_Type = type;
  entity->m_Position = stPosition{x, y};
  entity->SetWidth(width);
  entity->SetHeight(height);
  // The same animation name as in WriteAnimationSets, so sets written there can be passed here.
  entity->SetAnimation(set, "Normal");
  return entity;
}

void ViewTest::ReadBack() {
  // Replaced before the device is asked, so that without a device Pixel does not answer from an
  // earlier frame.
  m_Shot = stImage();
  if (CRenderDevice* device = GetDisplay().GetDevice()) device->ReadPixels(m_Shot);
}

uint32_t ViewTest::Pixel(int x, int y) {
  if (x < 0 || y < 0 || x >= m_Shot.width || y >= m_Shot.height) return 0;
  // Rows lie one after another: in a shot 800 wide, (3, 2) is index 2 * 800 + 3 = 1603.
  return m_Shot.pixels[static_cast<size_t>(y) * m_Shot.width + x];
}

CGuiControl* ViewTest::Control(int id) const { return g_pUIMgr != nullptr ? g_pUIMgr->GetControl(id) : nullptr; }

void ViewTest::ClickAt(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  g_pUIMgr->MsgProc(CWindowEvent(event), nullptr);
  for (bool down : {true, false}) {
    // The press may leave the menu, and with it the dialog's controls.
    if (g_pUIMgr == nullptr) return;
    event = SDL_Event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    g_pUIMgr->MsgProc(CWindowEvent(event), nullptr);
  }
}

void ViewTest::Click(int id) {
  CGuiControl* control = Control(id);
  ASSERT_NE(control, nullptr) << "no control " << id;
  const stGuiRect& r = control->GetRect();
  // Control rectangles count from the dialog's corner: dialog 100, control 20 and width 80 give
  // 100 + 20 + 40 = 160. Both sums are formed before the click is sent, so r is not read once the
  // control may be gone.
  ClickAt(g_pUIMgr->GetX() + r.m_X + r.m_W / 2, g_pUIMgr->GetY() + r.m_Y + r.m_H / 2);
}

// Sends the press without a release. The scancode is looked up from the key, so both fields
// describe the same key.
void ViewTest::PressKey(int sdlKey) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = sdlKey;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(sdlKey);
  g_pUIMgr->MsgProc(CWindowEvent(event), nullptr);
}

// Compares the bytes at shifts 0, 8 and 16 and leaves out the top one, alpha. With tolerance 8,
// 0xFF102040 matches 0xFF182040 (16 against 24) but not 0xFF192040.
bool ColourNear(uint32_t actual, uint32_t expected, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int e = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - e) > tolerance) return false;
  }
  return true;
}
