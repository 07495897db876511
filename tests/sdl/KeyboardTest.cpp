/*
 * Checks the translation between SDL scancodes and one-byte key codes in both directions, then how
 * CKeyboard reports the held keys in an array indexed by those codes. In both directions 0 stands
 * for no key. The last test needs SDL's video subsystem and a hidden window, and replaces the
 * keyboard with a fake one to control focus and held keys before it returns to the real one.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/sdl/Keyboard.h"

TEST(KeyboardTable, DefaultBindingsAndStateKeysMapFromSdlScancodes) {
  const struct {
    SDL_Scancode scancode;
    uint8_t key;
  } cases[] = {
      {SDL_SCANCODE_SPACE, 57},  {SDL_SCANCODE_LALT, 56},  {SDL_SCANCODE_LCTRL, 29},
      {SDL_SCANCODE_LSHIFT, 42}, {SDL_SCANCODE_Q, 16},     {SDL_SCANCODE_W, 17},
      {SDL_SCANCODE_E, 18},      {SDL_SCANCODE_KP_8, 72},  {SDL_SCANCODE_KP_2, 80},
      {SDL_SCANCODE_KP_0, 82},   {SDL_SCANCODE_KP_7, 71},  {SDL_SCANCODE_KP_9, 73},
      {SDL_SCANCODE_KP_4, 75},   {SDL_SCANCODE_KP_6, 77},  {SDL_SCANCODE_ESCAPE, 1},
      {SDL_SCANCODE_TAB, 15},    {SDL_SCANCODE_PRINTSCREEN, 183},
      // The arrows and editing keys are not the keypad's.
      {SDL_SCANCODE_UP, 200},    {SDL_SCANCODE_DOWN, 208}, {SDL_SCANCODE_INSERT, 210},
      {SDL_SCANCODE_HOME, 199},  {SDL_SCANCODE_PAGEUP, 201}, {SDL_SCANCODE_LEFT, 203},
      {SDL_SCANCODE_RIGHT, 205}, {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_RETURN, 28},
      {SDL_SCANCODE_RCTRL, 157}, {SDL_SCANCODE_RALT, 184}, {SDL_SCANCODE_KP_DIVIDE, 181},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DirectInputKeyFromScancode(c.scancode), c.key) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(ScancodeFromDirectInputKey(c.key), c.scancode) << static_cast<int>(c.key);
  }
  EXPECT_EQ(DirectInputKeyFromScancode(SDL_SCANCODE_UNKNOWN), 0);
  EXPECT_EQ(DirectInputKeyFromScancode(-5), 0);
  // SDL_NUM_SCANCODES is one past the last scancode, so with -5 above both ends of the range are
  // covered.
  EXPECT_EQ(DirectInputKeyFromScancode(SDL_NUM_SCANCODES), 0);
}

TEST(KeyboardTable, EveryMappedCodeRoundTripsAndNoTwoKeysCollide) {
  int mapped = 0;
  for (int key = 0; key < KEY_COUNT; ++key) {
    int scancode = ScancodeFromDirectInputKey(static_cast<uint8_t>(key));
    if (scancode == 0) continue;
    ++mapped;
    // If two codes shared a scancode, it could lead back to only one of them and the other would
    // fail here.
    EXPECT_EQ(DirectInputKeyFromScancode(scancode), key);
  }
  EXPECT_GT(mapped, 100);
  // Letters and digits: 26 + 10 distinct codes.
  std::set<int> codes;
  // SDL numbers A to Z, then 1 to 9, then 0 without a gap, so this one range holds all 36 keys.
  for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_0; ++s) codes.insert(DirectInputKeyFromScancode(s));
  EXPECT_EQ(codes.size(), 36u);
  EXPECT_EQ(codes.count(0), 0u);
}

TEST(Keyboard, NotAvailableWithoutWindowOrFocus) {
  uint8_t state[KEY_COUNT];
  CKeyboard keyboard;
  EXPECT_FALSE(keyboard.Create(nullptr));
  // Set beforehand so that the check after Read proves the array is cleared even when reading
  // fails.
  state[5] = 1;
  EXPECT_FALSE(keyboard.Read(state));
  EXPECT_EQ(state[5], 0);

  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  SDL_Window* window = SDL_CreateWindow("k", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(keyboard.Init());
  EXPECT_FALSE(keyboard.Create(nullptr));
  ASSERT_TRUE(keyboard.Create(window));
  EXPECT_TRUE(keyboard.HasWindow());

  // Space is held in the fake state, but without focus it must not be reported.
  SetFakeKeyboard(false, {SDL_SCANCODE_SPACE});
  EXPECT_FALSE(keyboard.Read(state));
  EXPECT_EQ(state[57], 0);

  SetFakeKeyboard(true, {SDL_SCANCODE_SPACE, SDL_SCANCODE_KP_8, SDL_SCANCODE_UP, SDL_SCANCODE_PRINTSCREEN});
  EXPECT_TRUE(keyboard.Read(state));
  int held = 0;
  // Counting the whole array shows that no other entry is set. Keypad 8 and the up arrow must
  // count as two keys, 72 and 200.
  for (int k = 0; k < KEY_COUNT; ++k) held += state[k] != 0;
  EXPECT_EQ(held, 4);
  EXPECT_EQ(state[57], KEY_DOWN);
  EXPECT_EQ(state[72], KEY_DOWN);
  EXPECT_EQ(state[200], KEY_DOWN);
  EXPECT_EQ(state[183], KEY_DOWN);

  keyboard.Release();
  EXPECT_FALSE(keyboard.Read(state));
  // The fake state is set by a free function, not on this keyboard object, so it has to be
  // switched off explicitly.
  UseRealKeyboard();

  // The real keyboard: a hidden window never has the focus here.
  ASSERT_TRUE(keyboard.Create(window));
  // Whether the window gets the focus depends on the system, so this is only checked where it did
  // not.
  if (SDL_GetKeyboardFocus() != window) {
    EXPECT_FALSE(keyboard.Read(state));
  }
  keyboard.Release();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
