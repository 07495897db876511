#pragma once
#include <functional>
#include <string>

enum class MessageBoxIcon { Information, Warning, Error };

// A modal message box with an OK button: the system's, over the game's window when there is
// one; where the system cannot show it, one drawn in the game's window. Without a display (no
// video, or a headless driver) or a window to draw in, the caption and text are printed
// through LogPrint.
void ShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon);

// The box drawn in the display's window until Return, Space or a click on OK answers it (Esc,
// closing the window or a quit signal also end the program). False when there is no window.
bool ShowMessageBoxInWindow(const char* caption, const char* text, MessageBoxIcon icon);

// Test seam: while set, message boxes go to the sink instead of the screen.
using MessageBoxSink = std::function<void(const std::string& caption, const std::string& text, MessageBoxIcon icon)>;
void SetMessageBoxSink(MessageBoxSink sink);
