/*
 * Checks the table of 256 key bindings from the config file through to the keys the game reads.
 * The index is an action's default key and the value is the physical key that triggers it, so the
 * defaults are the identity. The first half writes Lua files, loads them and compares the table: a
 * file that runs with unusable values brings one box and full defaults, while one that cannot run
 * changes nothing. The second half opens a headless window and fakes held keys; these count from
 * the next Update, which yields both the remapped state and the physical edges.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/DxInput.h"
#include "client/KeyBindings.h"
#include "platform/sdl/Display.h"
#include "platform/sdl/Keyboard.h"
#include "tests/client/support/ClientFixture.h"

namespace {

// The exact bytes SaveBindings has to write, in this order and with CR LF line ends. It is also a
// loadable file, so tests that need one odd line start from it.
const char kDefaultFile[] =
    "Weapon_Primary = 57;\r\nWeapon_Secondary = 56;\r\nWeapon_Primary_Aux = 29;\r\nWeapon_Secondary_Aux = 42;\r\n"
    "Support_1 = 16;\r\nSupport_2 = 17;\r\nSupport_3 = 18;\r\nMovement_Forward = 72;\r\nMovement_Reverse = 80;\r\n"
    "Movement_AfterBurner = 82;\r\nMovement_Strafe_Left = 71;\r\nMovement_Strafe_Right = 73;\r\n"
    "Movement_Turn_Left = 75;\r\nMovement_Turn_Right = 77;\r\n";

// A file with every action at its default key, then the given lines.
std::string DefaultsThen(const std::string& extra) { return std::string(kDefaultFile) + extra; }

class KeyBindings : public ClientTest {
 protected:
  int32_t* Bindings() { return m_Client->m_Input->GetBindings(); }
  void ExpectIdentity() {
    for (int k = 0; k < 256; ++k) ASSERT_EQ(Bindings()[k], k) << "key " << k;
  }
  CTempDir m_Dir;
};

TEST_F(KeyBindings, DefaultsSaveAsFourteenCrLfLinesAndLoadBackWithoutABox) {
  CDxInput& input = *m_Client->m_Input;
  input.SetDefaultBindings();
  input.SaveBindings(m_Dir.File("user_config.lua").c_str());
  EXPECT_EQ(ReadText(m_Dir, "user_config.lua"), kDefaultFile);

  Bindings()[57] = 3;  // something to be overwritten by the load
  input.LoadBindings(m_Dir.File("user_config.lua").c_str());
  EXPECT_TRUE(m_Client->m_Boxes.empty());
  ExpectIdentity();
}

TEST_F(KeyBindings, ChangedBindingsRoundTrip) {
  CDxInput& input = *m_Client->m_Input;
  input.SetDefaultBindings();
  // Key 17 is Support_2's default, so moving forward there means moving Support_2 away. Left
  // alone, both would have 17 and the load below would be refused, as KeyBoundTwice shows.
  Bindings()[72] = 17;  // forward on W
  Bindings()[17] = 72;  // support 2 on NumPad 8
  Bindings()[57] = 200;
  input.SaveBindings(m_Dir.File("keys.lua").c_str());
  const std::string text = ReadText(m_Dir, "keys.lua");
  EXPECT_NE(text.find("Movement_Forward = 17;\r\n"), std::string::npos);
  EXPECT_NE(text.find("Support_2 = 72;\r\n"), std::string::npos);
  EXPECT_NE(text.find("Weapon_Primary = 200;\r\n"), std::string::npos);

  input.SetDefaultBindings();
  input.LoadBindings(m_Dir.File("keys.lua").c_str());
  EXPECT_TRUE(m_Client->m_Boxes.empty());
  EXPECT_EQ(Bindings()[72], 17);
  EXPECT_EQ(Bindings()[17], 72);
  EXPECT_EQ(Bindings()[57], 200);
  EXPECT_EQ(Bindings()[200], 200);  // the other 240 are not touched
}

struct stBadFile {
  const char* m_Name;
  std::string m_Text;
};

class BadUserConfig : public KeyBindings, public ::testing::WithParamInterface<stBadFile> {};

TEST_P(BadUserConfig, WarnsAndLoadsTheDefaults) {
  WriteText(m_Dir, "user_config.lua", GetParam().m_Text);
  CDxInput& input = *m_Client->m_Input;
  Bindings()[57] = 100;
  // Key 150 is not the default of any of the fourteen actions, so no line of the file could put it
  // back; it shows whether the whole table is reset.
  Bindings()[150] = 151;  // defaults restore every binding
  input.LoadBindings(m_Dir.File("user_config.lua").c_str());
  ASSERT_EQ(m_Client->m_Boxes.size(), 1u);
  EXPECT_EQ(m_Client->m_Boxes[0].first, "Warning! Defaults Loaded.");
  EXPECT_EQ(m_Client->m_Boxes[0].second,
            "There is something wrong with the file \"user_config.lua\".\nNow loading default values.");
  ExpectIdentity();
}

// Lua runs the lines in order, so the added last line wins. In KeyBoundTwice, Support_1 starts at
// 16 and ends at 17, where Support_2 already is. TwoActionsMissing leaves out both turns, which
// then read as 0, the same key twice; one missing action alone is accepted (see AcceptedOddities).
INSTANTIATE_TEST_SUITE_P(
    Files, BadUserConfig,
    ::testing::Values(stBadFile{"OnlyOneActionSet", "Weapon_Primary = 57;\n"},
                      stBadFile{"PrimaryOnEsc", DefaultsThen("Weapon_Primary = 1;\n")},
                      stBadFile{"ForwardOnTab", DefaultsThen("Movement_Forward = 15;\n")},
                      stBadFile{"KeyBoundTwice", DefaultsThen("Support_1 = 17;\n")},
                      stBadFile{"ValueAbove255", DefaultsThen("Support_3 = 256;\n")},
                      stBadFile{"NegativeValue", DefaultsThen("Support_3 = -1;\n")},
                      stBadFile{"HugeValue", DefaultsThen("Support_3 = 1e300;\n")},
                      stBadFile{"TwoActionsMissing", "Weapon_Primary = 57;\nWeapon_Secondary = 56;\n"
                                                     "Weapon_Primary_Aux = 29;\nWeapon_Secondary_Aux = 42;\n"
                                                     "Support_1 = 16;\nSupport_2 = 17;\nSupport_3 = 18;\n"
                                                     "Movement_Forward = 72;\nMovement_Reverse = 80;\n"
                                                     "Movement_AfterBurner = 82;\nMovement_Strafe_Left = 71;\n"
                                                     "Movement_Strafe_Right = 73;\n"}),
    [](const ::testing::TestParamInfo<stBadFile>& info) { return std::string(info.param.m_Name); });

TEST_F(KeyBindings, AcceptedOddities) {
  CDxInput& input = *m_Client->m_Input;
  // A fractional value truncates; a numeric string counts as a number; one missing action
  // binds that action to key 0, which never reads as held.
  WriteText(m_Dir, "a.lua", DefaultsThen("Movement_Turn_Left = 75.9;\nSupport_1 = '30';\nSupport_3 = nil;\n"));
  input.LoadBindings(m_Dir.File("a.lua").c_str());
  EXPECT_TRUE(m_Client->m_Boxes.empty());
  EXPECT_EQ(Bindings()[75], 75);
  EXPECT_EQ(Bindings()[16], 30);
  EXPECT_EQ(Bindings()[18], 0);
}

// A value that is not a number reads as 0 like a missing one: alone, it binds key 0.
TEST_F(KeyBindings, ValuesThatAreNoNumbersBindKeyZero) {
  // In Lua 0/0 is NaN and 1/0 is infinity; neither is an error, so the file still runs to its end.
  // 'E' is a string that does not convert to a number.
  for (const char* value : {"0/0", "1/0", "'E'", "{}"}) {
    SCOPED_TRACE(value);
    // Sets entry 18 back to 18, so a 0 left by the previous value cannot pass the check.
    m_Client->m_Input->SetDefaultBindings();
    WriteText(m_Dir, "v.lua", DefaultsThen(std::string("Support_3 = ") + value + ";\n"));
    m_Client->m_Input->LoadBindings(m_Dir.File("v.lua").c_str());
    EXPECT_TRUE(m_Client->m_Boxes.empty());
    EXPECT_EQ(Bindings()[18], 0);
  }
}

// The three loads share one table and are checked together: a single fallback to the defaults
// would turn 99 back into 57.
TEST_F(KeyBindings, UnrunnableOrMissingFileKeepsTheBindingsSilently) {
  CDxInput& input = *m_Client->m_Input;
  Bindings()[57] = 99;
  WriteText(m_Dir, "broken.lua", "Weapon_Primary = = 3\n");
  input.LoadBindings(m_Dir.File("broken.lua").c_str());
  WriteText(m_Dir, "raises.lua", "error('no')\n");
  input.LoadBindings(m_Dir.File("raises.lua").c_str());
  input.LoadBindings(m_Dir.File("missing.lua").c_str());
  EXPECT_TRUE(m_Client->m_Boxes.empty());
  EXPECT_EQ(Bindings()[57], 99);
}

TEST_F(KeyBindings, SaveIntoAMissingFolderWritesNothing) {
  m_Client->m_Input->SaveBindings(m_Dir.File("no/such/dir.lua").c_str());
  EXPECT_EQ(ReadText(m_Dir, "no/such/dir.lua"), "");
}

// The keyboard of a real (headless) window, with the key seam.
class Keyboard : public ClientTest {
 protected:
  // CreateKeyboard needs a window to attach to and an input system that has been started, so it
  // comes last.
  void SetUp() override {
    ClientTest::SetUp();
    ASSERT_TRUE(GetDisplay().Init());
    ASSERT_TRUE(GetDisplay().CreateWindow("keys"));
    ASSERT_EQ(m_Client->m_Input->Init(), CDxInput::RESULT_OK);
    ASSERT_EQ(m_Client->m_Input->CreateKeyboard(GetDisplay().GetWindow()), CDxInput::RESULT_OK);
  }
  void TearDown() override {
    ClientTest::TearDown();
    GetDisplay().Shutdown();
  }
  // Replaces the whole set of held keys, so Hold({}) releases everything. The input object sees
  // the change at its next Update.
  static void Hold(std::vector<uint8_t> keys) {
    std::vector<int> scancodes;
    for (uint8_t k : keys) scancodes.push_back(ScancodeFromDirectInputKey(k));
    SetFakeKeyboard(true, scancodes);
  }
};

TEST_F(Keyboard, NewlyPressedOncePerPress) {
  CDxInput& input = *m_Client->m_Input;
  const uint8_t w = 17;
  std::vector<int> seen;
  Hold({w});
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(input.Update(), CDxInput::RESULT_OK);
    seen.push_back(input.RawKeyDown(w));
  }
  Hold({});
  input.Update();
  seen.push_back(input.RawKeyDown(w));
  Hold({w});
  input.Update();
  seen.push_back(input.RawKeyDown(w));
  EXPECT_EQ(seen, (std::vector<int>{1, 0, 0, 0, 1}));
}

TEST_F(Keyboard, BindingsRemapPhysicalKeysOntoTheCanonicalKeySet) {
  CDxInput& input = *m_Client->m_Input;
  input.GetBindings()[72] = 17;  // forward on W
  input.GetBindings()[17] = 72;  // support 2 on NumPad 8
  // Physical key 17 is held. Entry 72 holds 17, so canonical key 72 reads as down; entry 17 holds
  // 72, which is up.
  Hold({17});
  input.Update();
  EXPECT_TRUE(input.IsKeyDown(72));
  EXPECT_FALSE(input.IsKeyDown(17));
  EXPECT_NE(input.GetKeyState()[72] & KEY_DOWN, 0);
  EXPECT_EQ(input.RawKeyDown(17), 1);  // edges are physical

  Hold({72});
  input.Update();
  EXPECT_TRUE(input.IsKeyDown(17));
  EXPECT_FALSE(input.IsKeyDown(72));
}

TEST_F(Keyboard, AFailedReadReleasesTheKeyboardAndTheNextPollReopensIt) {
  CDxInput& input = *m_Client->m_Input;
  Hold({57});
  input.Update();
  ASSERT_TRUE(input.IsKeyDown(57));

  // The key is still in the held list, so it is the lost focus that makes the read fail, not a
  // release.
  SetFakeKeyboard(false, {ScancodeFromDirectInputKey(57)});  // window in the background
  EXPECT_EQ(input.Update(), CDxInput::E_FAIL);
  EXPECT_FALSE(input.IsKeyDown(57));
  EXPECT_FALSE(input.HasKeyboard());

  Hold({57});
  // This poll still reads nothing: it opens the keyboard on the view's window for the next.
  input.Update();
  EXPECT_FALSE(input.IsKeyDown(57));
  EXPECT_TRUE(input.HasKeyboard());
  input.Update();
  EXPECT_TRUE(input.IsKeyDown(57));
}

TEST_F(Keyboard, NoKeyboardBeforeTheInputSystemStarts) {
  // A second input object on which Init was not called; the window is valid, so the failure comes
  // from the missing Init.
  CDxInput fresh;
  EXPECT_EQ(fresh.CreateKeyboard(GetDisplay().GetWindow()), CDxInput::E_FAIL);
}

}  // namespace
