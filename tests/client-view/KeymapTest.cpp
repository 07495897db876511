// The key map screen: layout, key names, capturing a key with its swap, and the file
// operations behind Apply, Cancel, Reset and Default.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "client/DxInput.h"
#include "client/KeyBindings.h"
#include "client/KeyNames.h"
#include "client/MenuControls.h"
#include "client/MenuKeymap.h"
#include "platform/Random.h"
#include "tests/client-view/support/MenuFixture.h"

namespace {

// Every code without a name answers "UNKNOWN", so comparing with that text counts the named ones
// over the whole byte range. The total notices a name gained or lost among codes that the table
// does not list.
TEST(KeyNames, NamedCodesAndTheRest) {
  int named = 0;
  for (int code = 0; code < 256; ++code) named += std::string(GetKeyName(static_cast<uint8_t>(code))) != "UNKNOWN";
  EXPECT_EQ(named, 105);
  const std::pair<uint8_t, const char*> cases[] = {
      {1, "Esc"},         {11, "0"},          {14, "Bk Sp"},     {29, "L Ctrl"},       {41, "`"},
      {43, "\\"},         {55, "NumPad *"},   {57, "Space"},     {72, "NumPad 8"},     {83, "NumPad ."},
      {87, "F11"},        {88, "F12"},        {141, "NumPad ="}, {156, "NumPad Enter"}, {181, " NumPad /"},
      {183, "Sys Rq"},    {200, "Up Arrow"},  {221, "App Menu"}, {0, "UNKNOWN"},       {84, "UNKNOWN"},
      {86, "UNKNOWN"},    {89, "UNKNOWN"},    {140, "UNKNOWN"},  {222, "UNKNOWN"},     {255, "UNKNOWN"},
  };
  // The cast makes a failure print the code as a number; a uint8_t would be streamed as a
  // character.
  for (const auto& [code, name] : cases) EXPECT_STREQ(GetKeyName(code), name) << static_cast<int>(code);
}

// Reaches the key map through the same clicks a player makes, from the main menu through the
// settings. If the screen is not reached, the fatal assertion in SetUp keeps the test body from
// running.
class Keymap : public Menu {
 protected:
  void SetUp() override {
    Menu::SetUp();
    ToMain();
    Click(MenuId::SETTINGS);
    Click(MenuId::KEYMAP);
    ASSERT_EQ(m_Menu->GetScreen(), CStateMenu::SCREEN_KEYMAP);
  }
  // The live table of 256 entries: the index is the canonical key, the value the physical key that
  // stands for it. On the identity table entry 72 holds 72.
  int32_t* Bindings() { return m_Client->m_Input->GetBindings(); }
  // The fourteen actions' lines; the other values are the canonical codes.
  void WriteBindings(std::initializer_list<std::pair<uint8_t, int>> changes) {
    std::string text;
    // Walks the actions, not the changes, so a change for a key that belongs to no action is left
    // out of the file. {72, 17} turns the forward line into "Movement_Forward = 17;".
    for (const stKeyAction& action : g_KeyActions) {
      int value = action.m_CanonicalKey;
      for (const auto& [key, physical] : changes)
        if (key == action.m_CanonicalKey) value = physical;
      text += std::string(action.m_Global) + " = " + std::to_string(value) + ";\n";
    }
    WriteText(*m_Dir, "user_config.lua", text);
  }
  uint32_t StaticColour(int id) { return Control(id)->GetElement(0)->m_TextColour; }
};

// Columns 1, 3, 5 and 7 of eight give x = 25, 225, 425 and 625. Rows are multiples of u, such as
// 2u = 120 and 8u = 480, while the bottom buttons stand at 600 - 35 = 565. The static that shows
// an action's key has the id of its button plus 20: 57 is "Forward" and 77 its "NumPad 8".
TEST_F(Keymap, ButtonsAndBoundKeysInFourColumns) {
  struct stCase {
    int id;
    int x, y;
    const char* text;
  };
  // u = 60 at 600 high; columns (m x 800) / 8 - 75.
  const stCase cases[] = {
      {57, 25, 120, "Forward"},      {77, 225, 120, "NumPad 8"},   {50, 425, 120, "Primary"},
      {70, 625, 120, "Space"},       {59, 25, 180, "AfterBurner"}, {79, 225, 180, "NumPad 0"},
      {58, 25, 240, "Reverse"},      {52, 425, 240, "Primary AUX"}, {72, 625, 240, "L Ctrl"},
      {63, 25, 480, "Turn Right"},   {83, 225, 480, "NumPad 6"},   {56, 425, 480, "Support 3"},
      {76, 625, 480, "E"},           {41, 25, 565, "Apply"},       {43, 225, 565, "Reset"},
      {44, 425, 565, "Default"},     {42, 625, 565, "Cancel"},
  };
  for (const stCase& c : cases) {
    CGuiControl* control = Control(c.id);
    ASSERT_NE(control, nullptr) << c.id;
    EXPECT_EQ(control->GetRect().m_X, c.x) << c.id;
    EXPECT_EQ(control->GetRect().m_Y, c.y) << c.id;
    EXPECT_EQ(control->GetRect().m_W, 150);
    EXPECT_EQ(control->GetRect().m_H, 35);
    EXPECT_EQ(Text(c.id), c.text) << c.id;
  }
  for (int id = MenuId::FIRST_KEY_STATIC; id <= MenuId::LAST_KEY_STATIC; ++id) {
    EXPECT_EQ(StaticColour(id), 0xFF0000FFu);
    EXPECT_EQ(Control(id)->GetElement(0)->m_Format, 5u);
    EXPECT_EQ(Control(id)->GetElement(0)->m_Font, MENU_FONT_LARGE);
  }
  // Static 70 shows canonical key 57 (Space) and 83 shows 77 (NumPad 6); 84 lies past the last
  // static and gives -1.
  EXPECT_EQ(CanonicalKeyOfStatic(70), 57);
  EXPECT_EQ(CanonicalKeyOfStatic(83), 77);
  EXPECT_EQ(CanonicalKeyOfStatic(84), -1);
}

// W is held without an Update before the click, so the capture sees it as newly pressed. Forward
// (72) takes 17, and Support 2, which had 17, gets 72 in exchange. The table has changed by the
// time Click returns, but the texts have not.
TEST_F(Keymap, CapturingWForForwardSwapsWithSupportTwo) {
  Hold({17});  // W
  Click(57);   // Forward
  EXPECT_EQ(Bindings()[72], 17);
  EXPECT_EQ(Bindings()[17], 72);
  EXPECT_EQ(StaticColour(77), 0xFF0000FFu);
  Hold({});
  m_Menu->Update();  // the statics follow on the next frame
  EXPECT_EQ(Text(77), "W");
  EXPECT_EQ(Text(75), "NumPad 8");
  EXPECT_EQ(m_Menu->GetScreen(), CStateMenu::SCREEN_KEYMAP);
}

// The capture waits inside the click, so the tick count around Click measures it. With only
// refused keys down it lasts at least CAPTURE_MS and must leave all 256 entries as they were.
TEST_F(Keymap, TabAndEscCannotBeCapturedAndTheWaitEnds) {
  int32_t before[256];
  std::copy(Bindings(), Bindings() + 256, before);
  const uint32_t start = GetTickCount();
  Hold({KEY_TAB, KEY_ESCAPE});
  Click(50);  // Primary
  EXPECT_GE(GetTickCount() - start, CAPTURE_MS);
  EXPECT_TRUE(std::equal(before, before + 256, Bindings()));
  EXPECT_EQ(StaticColour(70), 0xFF0000FFu);
  // Nothing pressed at all: the same.
  Hold({});
  Click(50);
  EXPECT_TRUE(std::equal(before, before + 256, Bindings()));
}

// The Update makes A part of the earlier key state, so the capture finds no new press and runs out
// its time.
TEST_F(Keymap, AKeyAlreadyHeldBeforeTheClickIsNoCapture) {
  Hold({30});
  m_Menu->Update();  // A goes down before the capture starts
  const uint32_t start = GetTickCount();
  Click(57);
  EXPECT_GE(GetTickCount() - start, CAPTURE_MS);
  EXPECT_EQ(Bindings()[72], 72);
}

// The file has lines for the actions only. Cancel therefore restores entry 72 from it, while entry
// 30, changed by the swap, has no line and keeps 72.
TEST_F(Keymap, CancelReloadsTheActionsButASwappedOtherKeyStays) {
  WriteBindings({});
  Hold({30});  // A, not an action key
  Click(57);
  ASSERT_EQ(Bindings()[72], 30);
  ASSERT_EQ(Bindings()[30], 72);
  Hold({});
  Click(MenuId::CANCEL);
  EXPECT_EQ(m_Menu->GetScreen(), CStateMenu::SCREEN_SETTINGS);
  EXPECT_EQ(Bindings()[72], 72);
  EXPECT_EQ(Bindings()[30], 72);
}

TEST_F(Keymap, ResetDefaultCancelAndApplyWorkOnTheFile) {
  // Only the file is swapped here; the table in memory is still the identity, so the 17 seen after
  // Reset can only come from the file.
  WriteBindings({{72, 17}, {17, 72}});
  Click(MenuId::RESET);  // back to the file; stays
  EXPECT_EQ(m_Menu->GetScreen(), CStateMenu::SCREEN_KEYMAP);
  EXPECT_EQ(Bindings()[72], 17);
  Click(MenuId::DEFAULT);  // identity, not saved; stays
  EXPECT_EQ(m_Menu->GetScreen(), CStateMenu::SCREEN_KEYMAP);
  EXPECT_EQ(Bindings()[72], 72);
  EXPECT_NE(ReadText(*m_Dir, "user_config.lua").find("Movement_Forward = 17;"), std::string::npos);
  Click(MenuId::CANCEL);
  EXPECT_EQ(Bindings()[72], 17);
  EXPECT_EQ(Bindings()[17], 72);

  // Cancel went back to the settings, so the key map has to be opened again before Default and
  // Apply are tried together.
  Click(MenuId::KEYMAP);
  Click(MenuId::DEFAULT);
  Click(MenuId::APPLY);
  EXPECT_EQ(m_Menu->GetScreen(), CStateMenu::SCREEN_SETTINGS);
  const std::string saved = ReadText(*m_Dir, "user_config.lua");
  EXPECT_NE(saved.find("Movement_Forward = 72;"), std::string::npos);
  EXPECT_NE(saved.find("Support_2 = 17;"), std::string::npos);
}

// A rebind is a swap, so the table stays a permutation: 256 distinct values, with no key lost or
// doubled. The fixed seed repeats the same 500 steps on each run, and the assertion stops at the
// first step that breaks the rule.
TEST_F(Keymap, RebindingNeverBindsAPhysicalKeyTwice) {
  SeedRand(11);
  for (int step = 0; step < 500; ++step) {
    const int32_t canonical = g_KeyActions[Rand() % KEY_ACTION_COUNT].m_CanonicalKey;
    RebindKey(canonical, Rand() % 256);
    std::set<int32_t> seen(Bindings(), Bindings() + 256);
    ASSERT_EQ(seen.size(), 256u) << step;
  }
  RebindKey(72, 300);  // not a key: nothing changes
  RebindKey(-1, 5);
  std::set<int32_t> seen(Bindings(), Bindings() + 256);
  EXPECT_EQ(seen.size(), 256u);
}

}  // namespace
