/*
 * Drives the dialog and its controls with hand-made SDL events and checks what they report, hold
 * and draw. Events go straight into MsgProc and not through the SDL queue, so each one is fully
 * handled, callback included, before Send returns. The fixture's callback logs the event and then
 * runs an optional hook, through which some tests rebuild the screen in the middle of an event.
 * Drawing goes to a recording painter with fixed text widths, which makes positions and scrolling
 * exact numbers. Its call list grows until cleared, so tests clear it before looking at a new
 * frame.
 */
#include "platform/gui/GuiDialog.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "platform/gui/GuiButton.h"
#include "platform/gui/GuiCheckBox.h"
#include "platform/gui/GuiComboBox.h"
#include "platform/gui/GuiEditBox.h"
#include "platform/gui/GuiListBox.h"
#include "platform/gui/GuiResourceManager.h"
#include "platform/gui/GuiStatic.h"
#include "tests/gui/FakePainter.h"

namespace {

SDL_Event MouseButton(bool down, int x, int y) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  return event;
}

SDL_Event Motion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

// Carries no pointer position, so a test has to send a Motion over the target first. Negative
// steps scroll down.
SDL_Event Wheel(int steps) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = steps;
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  return event;
}

// Makes key presses only; the tests never send a release. The scancode is looked up from the key
// code so that the two agree whichever one a control reads.
SDL_Event Key(SDL_Keycode key, uint16_t modifiers = KMOD_NONE, bool repeat = false) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = modifiers;
  return event;
}

SDL_Event Text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // The event holds a fixed-size array, and longer text would be cut to fit and still be
  // terminated.
  SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
  return event;
}

// The control may already be gone when a test reads the log, so m_pControl is only compared and
// never followed.
struct stHeard {
  unsigned m_Event;
  int m_ID;
  CGuiControl* m_pControl;
};

// Starts SDL anew for each test. TearDown runs before the members are destroyed, so the dialog and
// its controls outlive SDL_Quit.
class GuiDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    m_Manager.SetPainter(&m_Painter);
    m_Dialog.Init(&m_Manager);
    m_Dialog.SetSize(800, 600);
    m_Dialog.SetFont(1, "Trebuchet MS", 24, 400);
    m_Dialog.SetFont(2, "Trebuchet MS", 18, 400);
    m_Dialog.SetCallback(&GuiDialogTest::Record, this);
  }
  void TearDown() override { SDL_Quit(); }

  static void Record(unsigned event, int id, CGuiControl* control, void* context) {
    auto* self = static_cast<GuiDialogTest*>(context);
    // Logged before the hook runs, so the entry exists even when the hook removes the control.
    self->m_Heard.push_back({event, id, control});
    if (self->m_OnEvent) self->m_OnEvent(event, id, control);
  }

  // Passes on whether the dialog used the event; input that no control takes gives false.
  bool Send(const SDL_Event& event) { return m_Dialog.MsgProc(event); }
  // Moves the pointer first, as a real mouse would, then presses and releases at the same point.
  void Click(int x, int y) {
    Send(Motion(x, y));
    Send(MouseButton(true, x, y));
    Send(MouseButton(false, x, y));
  }
  void Type(const char* text) { Send(Text(text)); }

  CFakePainter m_Painter;
  CGuiResourceManager m_Manager;
  // Declared after the manager and the painter, so it is destroyed before them.
  CGuiDialog m_Dialog;
  std::vector<stHeard> m_Heard;
  std::function<void(unsigned, int, CGuiControl*)> m_OnEvent;
};

TEST_F(GuiDialogTest, ButtonClickFiresItsCallbackOnce) {
  CGuiButton* quit = m_Dialog.AddButton(4, "Quit", 300, 500, 200, 50);
  m_Dialog.AddButton(3, "Practice", 300, 150, 200, 50);

  Click(400, 525);
  ASSERT_EQ(m_Heard.size(), 1u);
  EXPECT_EQ(m_Heard[0].m_Event, kGuiEventButtonClicked);
  EXPECT_EQ(m_Heard[0].m_ID, 4);
  EXPECT_EQ(m_Heard[0].m_pControl, quit);

  // Pressed inside and released outside, or the other way round: no click.
  Send(MouseButton(true, 400, 525));
  // A click needs both halves on the same button, so neither this pair nor the next adds to the
  // log.
  Send(MouseButton(false, 100, 100));
  Send(MouseButton(true, 100, 100));
  Send(MouseButton(false, 400, 525));
  // Other mouse buttons do not click.
  SDL_Event right = MouseButton(true, 400, 525);
  right.button.button = SDL_BUTTON_RIGHT;
  EXPECT_FALSE(Send(right));
  EXPECT_EQ(m_Heard.size(), 1u);

  // Space on the focused button clicks it; a key repeat does not click again.
  Send(Key(SDLK_TAB));
  // The press on empty space left no control focused, so Tab starts with the first one added.
  EXPECT_EQ(m_Dialog.GetFocus(), quit);
  Send(Key(SDLK_SPACE));
  Send(Key(SDLK_SPACE, KMOD_NONE, true));
  ASSERT_EQ(m_Heard.size(), 2u);
  EXPECT_EQ(m_Heard[1].m_ID, 4);
}

// The point (200, 120) lies in all three rectangles. The label was added last but takes no input,
// and of the two buttons the later one wins.
TEST_F(GuiDialogTest, OneInputReachesAtMostOneControl) {
  m_Dialog.AddButton(1, "Under", 100, 100, 200, 50);
  m_Dialog.AddButton(2, "Over", 150, 110, 200, 50);
  m_Dialog.AddStatic(0, "Label", 100, 100, 300, 100);  // statics take no input
  Click(200, 120);
  ASSERT_EQ(m_Heard.size(), 1u);
  EXPECT_EQ(m_Heard[0].m_ID, 2);
}

// Removed controls must stay alive until the event that removed them has finished, yet be out of
// reach for lookups, drawing and focus at once.
TEST_F(GuiDialogTest, CallbackThatRebuildsTheScreenIsSafe) {
  // Like the settings screen's OK: the callback removes every control and lays the screen out
  // again, with a new button of the same id at the same place.
  m_Dialog.AddButton(15, "OK", 350, 550, 100, 50);
  m_Dialog.AddEditBox(6, "Player", 400, 200, 150, 35);
  int rebuilds = 0;
  m_OnEvent = [&](unsigned, int id, CGuiControl* control) {
    if (id != 15) return;
    ++rebuilds;
    m_Dialog.RemoveAllControls();
    EXPECT_EQ(m_Dialog.GetControl(15), nullptr);
    // The old control is still valid memory during its own event.
    EXPECT_EQ(control->GetID(), 15);
    m_Dialog.AddButton(15, "OK", 350, 550, 100, 50);
    m_Dialog.AddEditBox(6, "Player", 400, 200, 150, 35);
    // A frame drawn from inside the event (as the key capture does) shows the new screen only.
    m_Painter.m_Calls.clear();
    m_Dialog.OnRender(0.0f);
    EXPECT_NE(m_Painter.FindText("OK"), -1);
  };
  Click(400, 575);
  EXPECT_EQ(rebuilds, 1);
  ASSERT_EQ(m_Dialog.GetControlCount(), 2);
  // The old button was pressed and then removed; focus must not stay on it or pass to its
  // successor of the same id.
  EXPECT_EQ(m_Dialog.GetFocus(), nullptr);
  CGuiControl* fresh = m_Dialog.GetControl(15);
  ASSERT_NE(fresh, nullptr);
  // The old button was still alive when the new one was created, so the two cannot share an
  // address.
  EXPECT_NE(fresh, m_Heard[0].m_pControl);

  // The new button works like any other.
  Click(400, 575);
  EXPECT_EQ(rebuilds, 2);
  ASSERT_EQ(m_Heard.size(), 2u);
  EXPECT_EQ(m_Heard[1].m_pControl, fresh);
  m_Dialog.OnRender(0.0f);
}

// A list box selects on the press, so the hook swaps in the button before the release arrives. The
// button never saw a press and must not report a click, which leaves one event in the log.
TEST_F(GuiDialogTest, SelectionThatRebuildsOnPressLeavesTheReleaseToNobody) {
  CGuiListBox* list = m_Dialog.AddListBox(16, 150, 300, 200, 250);
  for (int i = 0; i < 3; ++i) list->AddItem("Ship " + std::to_string(i), i);
  m_OnEvent = [&](unsigned, int id, CGuiControl*) {
    if (id != 16) return;
    m_Dialog.RemoveAllControls();
    m_Dialog.AddButton(5, "Back", 150, 300, 200, 250);  // right under the pointer
  };
  Click(200, 305);
  ASSERT_EQ(m_Heard.size(), 1u);
  EXPECT_EQ(m_Heard[0].m_Event, kGuiEventListBoxSelection);
}

// After the callback returns, MsgProc may not touch the dialog any more and still has to report
// the event as used.
TEST_F(GuiDialogTest, CallbackMayDeleteTheWholeDialog) {
  auto dialog = std::make_unique<CGuiDialog>();
  dialog->Init(&m_Manager);
  dialog->AddButton(2, "Join", 350, 385, 100, 50);
  struct stContext {
    std::unique_ptr<CGuiDialog>* m_pDialog;
    int m_Calls;
  } context{&dialog, 0};
  // The callback is a plain function pointer, so the lambda captures nothing and reaches its data
  // through the context.
  dialog->SetCallback(
      [](unsigned, int, CGuiControl*, void* raw) {
        auto* ctx = static_cast<stContext*>(raw);
        ++ctx->m_Calls;
        ctx->m_pDialog->reset();
      },
      &context);
  // The owning pointer becomes null during the release below, so the call goes through a raw copy,
  // which is not used again afterwards.
  CGuiDialog* raw = dialog.get();
  raw->MsgProc(MouseButton(true, 400, 400));
  EXPECT_TRUE(raw->MsgProc(MouseButton(false, 400, 400)));
  EXPECT_EQ(dialog, nullptr);
  EXPECT_EQ(context.m_Calls, 1);
}

// Setting the state from code is silent; only a user's click reports a change. The state goes
// true, false by code, then true and false again by two clicks, giving two events.
TEST_F(GuiDialogTest, CheckBoxTogglesOnClickOnly) {
  CGuiCheckBox* audio = m_Dialog.AddCheckBox(10, "Audio", 0, 540, 60, 20, true);
  EXPECT_TRUE(audio->GetChecked());
  audio->SetChecked(false);
  EXPECT_TRUE(m_Heard.empty());
  Click(10, 550);
  EXPECT_TRUE(audio->GetChecked());
  Click(10, 550);
  EXPECT_FALSE(audio->GetChecked());
  ASSERT_EQ(m_Heard.size(), 2u);
  EXPECT_EQ(m_Heard[0].m_Event, kGuiEventCheckBoxChanged);
  EXPECT_EQ(m_Heard[0].m_ID, 10);
}

TEST_F(GuiDialogTest, TypingIntoAnEditBox) {
  CGuiEditBox* name = m_Dialog.AddEditBox(6, "Player", 400, 200, 150, 35);
  name->SetBorderWidth(1);
  EXPECT_EQ(name->GetText(), "Player");

  // Typing without focus goes nowhere.
  EXPECT_FALSE(Send(Text("x")));
  EXPECT_EQ(name->GetText(), "Player");

  // x = 549 is the last column of the box, which spans 400 to 549.
  Click(549, 217);  // right of the text: caret at the end
  EXPECT_EQ(m_Dialog.GetFocus(), name);
  EXPECT_EQ(name->GetCaret(), 6u);
  m_Heard.clear();

  struct stStep {
    SDL_Event m_Event;
    const char* m_Text;
    size_t m_Caret;
  };
  // Each step starts from the state the last one left. The caret counts bytes but moves by whole
  // characters, so it jumps between 0 and 2 across the two-byte one. Keys with nothing to do, such
  // as Backspace at the start, still count as used but report no change.
  const stStep steps[] = {
      {Key(SDLK_BACKSPACE), "Playe", 5},
      {Text("r2"), "Player2", 7},
      {Key(SDLK_LEFT), "Player2", 6},
      {Key(SDLK_LEFT), "Player2", 5},
      {Key(SDLK_DELETE), "Playe2", 5},
      {Key(SDLK_HOME), "Playe2", 0},
      {Key(SDLK_BACKSPACE), "Playe2", 0},
      {Text("\xC3\xA9"), "\xC3\xA9Playe2", 2},  // a two-byte character
      {Key(SDLK_LEFT), "\xC3\xA9Playe2", 0},
      {Key(SDLK_RIGHT), "\xC3\xA9Playe2", 2},
      {Key(SDLK_BACKSPACE), "Playe2", 0},
      {Key(SDLK_END), "Playe2", 6},
      {Key(SDLK_DELETE), "Playe2", 6},
      {Key(SDLK_RIGHT), "Playe2", 6},
  };
  for (const stStep& step : steps) {
    EXPECT_TRUE(Send(step.m_Event));
    EXPECT_EQ(name->GetText(), step.m_Text);
    EXPECT_EQ(name->GetCaret(), step.m_Caret);
  }
  // Changes only: Backspace, text, Delete, text, Backspace.
  ASSERT_EQ(m_Heard.size(), 5u);
  for (const stHeard& heard : m_Heard) EXPECT_EQ(heard.m_Event, kGuiEventEditBoxChange);

  Send(Key(SDLK_RETURN));
  ASSERT_EQ(m_Heard.size(), 6u);
  EXPECT_EQ(m_Heard.back().m_Event, kGuiEventEditBoxString);
  EXPECT_EQ(m_Heard.back().m_ID, 6);

  // A click inside the text places the caret at the nearest boundary (8 pixels a byte here;
  // text starts at 400 + border 1 + margin 4).
  Click(405 + 8 * 2 + 3, 217);
  EXPECT_EQ(name->GetCaret(), 2u);
  name->SetText("8000");
  EXPECT_EQ(name->GetCaret(), 4u);
}

// The text handed to the painter starts at the first visible character. At the end, 16 - 11 = 5
// characters are left out; with the caret back at 0 the whole string is passed, although it is
// wider than the box.
TEST_F(GuiDialogTest, LongTextScrollsToKeepTheCaretShown) {
  m_Dialog.AddEditBox(7, "", 0, 0, 100, 35);  // 100 - 2 * (2 + 4) = 88 px of text
  Click(50, 17);
  Type("abcdefghijklmnop");  // 128 px
  m_Painter.m_Calls.clear();
  m_Dialog.OnRender(0.0f);
  EXPECT_EQ(m_Painter.FindText("abcdefghijklmnop"), -1);
  EXPECT_NE(m_Painter.FindText("fghijklmnop"), -1);  // 11 bytes = 88 px end at the caret
  Send(Key(SDLK_HOME));
  m_Painter.m_Calls.clear();
  m_Dialog.OnRender(0.0f);
  EXPECT_NE(m_Painter.FindText("abcdefghijklmnop"), -1);
}

// Follows one combo box through selection by code, by mouse and by key. The first item added is
// selected without being asked for, and an index past the end is refused and leaves the selection
// alone.
TEST_F(GuiDialogTest, ComboSelectionWithItemData) {
  m_Dialog.AddButton(3, "Start", 440, 300, 100, 50);  // lies partly under the drop-down
  CGuiComboBox* ai = m_Dialog.AddComboBox(20, 450, 200, 100, 35);
  for (int n : {1, 3, 5, 7}) ai->AddItem(std::to_string(n), n);
  // Font 1 is 24 high, which gives the 26-pixel items that the positions below rely on.
  for (int i = 0; i < 4; ++i) ai->GetElement(i)->SetFont(1);
  EXPECT_EQ(ai->GetSelectedIndex(), 0);
  ASSERT_TRUE(ai->SetSelectedByIndex(2));
  EXPECT_FALSE(ai->SetSelectedByIndex(4));
  EXPECT_EQ(ai->GetSelectedItem()->m_Text, "5");
  EXPECT_EQ(ai->GetSelectedData(), 5);
  EXPECT_TRUE(m_Heard.empty());

  Click(500, 217);
  ASSERT_TRUE(ai->IsOpened());
  const stGuiRect drop = ai->GetDropDownRect();
  EXPECT_EQ(drop.m_Y, 235);  // below the box: 4 items of 24 + 2 pixels
  EXPECT_EQ(drop.m_H, 4 * 26 + 2);

  // The drop-down is drawn after every control.
  m_Painter.m_Calls.clear();
  m_Dialog.OnRender(0.0f);
  const int start = m_Painter.FindText("Start");
  // The selected item is "5", so "7" is expected from the open list only; its last occurrence is
  // compared with the button.
  int lastSeven = -1;
  for (size_t i = 0; i < m_Painter.m_Calls.size(); ++i)
    if (m_Painter.m_Calls[i].m_Text == "7") lastSeven = static_cast<int>(i);
  ASSERT_NE(start, -1);
  EXPECT_GT(lastSeven, start);

  // The fourth item lies over the Start button: the click reaches the combo box only.
  const int y = drop.m_Y + 1 + 3 * 26 + 10;
  ASSERT_TRUE(m_Dialog.GetButton(3)->GetRect().Contains(460, y));
  Click(460, y);
  ASSERT_EQ(m_Heard.size(), 1u);
  EXPECT_EQ(m_Heard[0].m_Event, kGuiEventComboBoxSelectionChanged);
  EXPECT_EQ(m_Heard[0].m_ID, 20);
  EXPECT_EQ(ai->GetSelectedIndex(), 3);
  EXPECT_EQ(ai->GetSelectedData(), 7);
  EXPECT_EQ(ai->GetSelectedItem()->m_Text, "7");
  EXPECT_FALSE(ai->IsOpened());

  // Opened again, a click elsewhere only closes it.
  Click(500, 217);
  ASSERT_TRUE(ai->IsOpened());
  // The list starts at x = 450 and the button at 440, so 445 hits the button alone. The open list
  // still takes the click, and the button hears nothing.
  Click(445, 320);  // on the button, beside the drop-down
  EXPECT_FALSE(ai->IsOpened());
  EXPECT_EQ(m_Heard.size(), 1u);
  // With the list closed the button is reachable again.
  Click(445, 320);
  ASSERT_EQ(m_Heard.size(), 2u);
  EXPECT_EQ(m_Heard[1].m_ID, 3);

  // Arrow keys on the focused combo box step through the items.
  Click(500, 217);
  Click(500, 217);
  Send(Key(SDLK_UP));
  EXPECT_EQ(ai->GetSelectedData(), 5);
  EXPECT_EQ(m_Heard.back().m_Event, kGuiEventComboBoxSelectionChanged);
  ai->RemoveAllItems();
  EXPECT_EQ(ai->GetSelectedItem(), nullptr);
  // With nothing selected the data reads 0, the same as for an item that carries 0; only
  // GetSelectedItem tells them apart.
  EXPECT_EQ(ai->GetSelectedData(), 0);
}

// The box ends at 595 and four items of 16 plus 2 need 66 pixels, which would pass the dialog's
// height of 600. The list therefore ends where the box begins, at 560, and starts at 494.
TEST_F(GuiDialogTest, ComboDropsUpwardsWithoutRoomBelow) {
  CGuiComboBox* modes = m_Dialog.AddComboBox(13, 215, 560, 225, 35);
  for (const char* text : {"800 x 600", "1024 x 768", "1280 x 800 (W)", "1280 x 1024"}) modes->AddItem(text, 0);
  Click(300, 577);
  ASSERT_TRUE(modes->IsOpened());
  const stGuiRect drop = modes->GetDropDownRect();
  EXPECT_EQ(drop.m_Y + drop.m_H, 560);
  Click(300, drop.m_Y + 1 + 16 + 5);  // second item (font 0 is 14 high: items of 16)
  EXPECT_EQ(modes->GetSelectedItem()->m_Text, "1024 x 768");
}

TEST_F(GuiDialogTest, ListSelectionWithItemDataAndScrolling) {
  CGuiListBox* ships = m_Dialog.AddListBox(16, 150, 300, 200, 100);
  ships->GetElement(0)->SetFont(1);
  ships->GetElement(1)->SetFont(1);
  const char* names[] = {"Raptor", "Falcon", "Tiger", "Cobra", "Wolf", "Mongoose", "Wolverine", "Gorilla", "Mastadon"};
  for (int i = 0; i < 9; ++i) ships->AddItem(names[i], i);
  EXPECT_EQ(ships->GetSelectedItem(), nullptr);
  ships->SelectItem(4);
  EXPECT_TRUE(m_Heard.empty());
  EXPECT_EQ(ships->GetSelectedItem()->m_Data, 4);
  // Items are 26 high: 98 inner pixels show 3; item 4 is shown by scrolling to 2.
  EXPECT_EQ(ships->GetScrollPosition(), 2);

  // y = 332 is 31 pixels below the first row, so it falls in row 1; with the scroll at 2 that is
  // item 3.
  Click(200, 301 + 26 + 5);  // second visible row: item 3
  ASSERT_EQ(m_Heard.size(), 1u);
  EXPECT_EQ(m_Heard[0].m_Event, kGuiEventListBoxSelection);
  EXPECT_EQ(m_Heard[0].m_ID, 16);
  EXPECT_EQ(ships->GetSelectedIndex(), 3);
  EXPECT_EQ(ships->GetSelectedItem()->m_Text, "Cobra");
  EXPECT_EQ(ships->GetSelectedItem()->m_Data, 3);

  // The wheel scrolls without selecting.
  Send(Motion(200, 350));
  // One wheel step moves three rows, from 2 to 5. Five steps back would reach -10 and stop at 0.
  Send(Wheel(-1));
  EXPECT_EQ(ships->GetScrollPosition(), 5);
  Send(Wheel(5));
  EXPECT_EQ(ships->GetScrollPosition(), 0);
  EXPECT_EQ(ships->GetSelectedIndex(), 3);

  // Keys move the selection and keep it shown.
  Send(Key(SDLK_END));
  EXPECT_EQ(ships->GetSelectedIndex(), 8);
  // Nine items with three shown make 6 the last scroll position.
  EXPECT_EQ(ships->GetScrollPosition(), 6);
  Send(Key(SDLK_DOWN));  // already last: no event
  Send(Key(SDLK_HOME));
  EXPECT_EQ(ships->GetSelectedIndex(), 0);
  EXPECT_EQ(ships->GetScrollPosition(), 0);
  // The click, End and Home each changed the selection; scrolling and the Down key on the last
  // item add nothing.
  EXPECT_EQ(m_Heard.size(), 3u);

  // The scroll bar's down arrow scrolls by one.
  Click(150 + 200 - 1 - 8, 300 + 100 - 1 - 8);
  EXPECT_EQ(ships->GetScrollPosition(), 1);
  EXPECT_EQ(m_Heard.size(), 3u);

  ships->RemoveAllItems();
  EXPECT_EQ(ships->GetSelectedIndex(), -1);
  // With the items gone, a click on the empty list selects nothing and reports nothing.
  Click(200, 310);
  EXPECT_EQ(m_Heard.size(), 3u);
}

// Tab follows the order in which controls were added, skips the label and wraps at both ends: Join
// leads to the name box, and Shift+Tab leads back.
TEST_F(GuiDialogTest, FocusMovesByClickAndTab) {
  m_Dialog.AddStatic(0, "Name", 300, 200, 75, 35);
  CGuiEditBox* name = m_Dialog.AddEditBox(6, "Player", 400, 200, 150, 35);
  CGuiEditBox* host = m_Dialog.AddEditBox(7, "127.0.0.1", 400, 275, 150, 35);
  CGuiButton* join = m_Dialog.AddButton(2, "Join", 350, 385, 100, 50);
  EXPECT_EQ(m_Dialog.GetFocus(), nullptr);

  Click(310, 210);  // the label takes no focus
  EXPECT_EQ(m_Dialog.GetFocus(), nullptr);
  Click(450, 210);
  EXPECT_EQ(m_Dialog.GetFocus(), name);
  Click(450, 290);
  EXPECT_EQ(m_Dialog.GetFocus(), host);
  // The click placed the caret inside the address, so End is needed for the typed letter to land
  // last.
  Send(Key(SDLK_END));
  Type("x");
  EXPECT_EQ(name->GetText(), "Player");
  EXPECT_EQ(host->GetText(), "127.0.0.1x");

  Send(Key(SDLK_TAB));
  EXPECT_EQ(m_Dialog.GetFocus(), join);
  Send(Key(SDLK_TAB));
  EXPECT_EQ(m_Dialog.GetFocus(), name);
  Send(Key(SDLK_TAB, KMOD_LSHIFT));
  EXPECT_EQ(m_Dialog.GetFocus(), join);

  Click(10, 10);  // empty space
  EXPECT_EQ(m_Dialog.GetFocus(), nullptr);
  m_Heard.clear();
  // Without focus, keys and text are left unused, so the caller may act on them.
  EXPECT_FALSE(Send(Key(SDLK_a)));
  EXPECT_FALSE(Send(Text("y")));
  EXPECT_TRUE(m_Heard.empty());
}

// Font, colour and format belong to each control's element and must reach the painter unchanged,
// along with the control's full rectangle.
TEST_F(GuiDialogTest, ElementsCarryFontColourAndFormat) {
  CGuiStatic* label = m_Dialog.AddStatic(0, "Resolution", 100, 150, 125, 35);
  stGuiElement* text = label->GetElement(0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(label->GetElement(1), nullptr);
  EXPECT_EQ(text->m_Format, kGuiTextCenter | kGuiTextVCenter);
  text->SetFont(1);
  text->SetTextFormat(kGuiTextLeft | kGuiTextTop);
  label->SetTextColor(0xFF6464C8);

  CGuiStatic* key = m_Dialog.AddStatic(77, "NumPad 8", 225, 120, 150, 35);
  key->GetElement(0)->SetFont(1);
  key->GetElement(0)->SetTextFormat(5);
  key->SetTextColor(0xFF0000FF);
  EXPECT_EQ(m_Dialog.GetStatic(77), key);
  // The typed lookup also checks the kind of control, so an id that belongs to a static gives null
  // here.
  EXPECT_EQ(m_Dialog.GetButton(77), nullptr);
  EXPECT_EQ(m_Dialog.GetFont(1).m_Face, "Trebuchet MS");
  EXPECT_EQ(m_Dialog.GetFont(9).m_Height, m_Dialog.GetFont(0).m_Height);  // unset: default

  m_Dialog.OnRender(0.0f);
  const int a = m_Painter.FindText("Resolution");
  ASSERT_NE(a, -1);
  // A reference into the painter's list: it is valid only until the list is cleared or grows, so
  // its checks come before the next render.
  const CFakePainter::stCall& left = m_Painter.m_Calls[static_cast<size_t>(a)];
  EXPECT_EQ(left.m_Rect.m_X, 100);
  EXPECT_EQ(left.m_Rect.m_Y, 150);
  EXPECT_EQ(left.m_Rect.m_W, 125);
  // Left and top together are 0, so this also shows that the centred default was replaced and not
  // merged with.
  EXPECT_EQ(left.m_Format, 0u);
  EXPECT_EQ(left.m_Colour, 0xFF6464C8u);
  EXPECT_EQ(left.m_FontHeight, 24);
  const int b = m_Painter.FindText("NumPad 8");
  ASSERT_NE(b, -1);
  const CFakePainter::stCall& centred = m_Painter.m_Calls[static_cast<size_t>(b)];
  EXPECT_EQ(centred.m_Rect.m_X, 225);
  EXPECT_EQ(centred.m_Rect.m_H, 35);
  EXPECT_EQ(centred.m_Format, 5u);
  EXPECT_EQ(centred.m_Colour, 0xFF0000FFu);

  // Word-break is passed on for the ship description.
  CGuiStatic* description = m_Dialog.AddStatic(18, "Big, bad mofo!", 450, 300, 200, 200);
  description->GetElement(0)->SetFont(2);
  description->GetElement(0)->SetTextFormat(kGuiTextWordBreak);
  m_Painter.m_Calls.clear();
  m_Dialog.OnRender(0.0f);
  const int c = m_Painter.FindText("Big, bad mofo!");
  ASSERT_NE(c, -1);
  EXPECT_EQ(m_Painter.m_Calls[static_cast<size_t>(c)].m_Format, 16u);
  EXPECT_EQ(m_Painter.m_Calls[static_cast<size_t>(c)].m_FontHeight, 18);
}

// This dialog gets neither a manager nor a callback. Rendering and a full click on its button must
// still run without either, and the fixture's painter must stay untouched.
TEST_F(GuiDialogTest, NothingIsDrawnWithoutAPainter) {
  CGuiDialog alone;
  alone.AddButton(1, "A", 0, 0, 10, 10);
  alone.OnRender(0.0f);
  alone.MsgProc(MouseButton(true, 5, 5));
  alone.MsgProc(MouseButton(false, 5, 5));
  EXPECT_TRUE(m_Painter.m_Calls.empty());
}

}  // namespace
