#pragma once
#include <functional>
#include <string>

enum class MessageBoxIcon { Information, Warning, Error };

// A modal message box with an OK button (no owner window). Without a display (no video, a
// headless driver, or SDL failing to show it) the caption and text are printed through LogPrint.
void ShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon);

// Test seam: while set, message boxes go to the sink instead of the screen.
using MessageBoxSink = std::function<void(const std::string& caption, const std::string& text, MessageBoxIcon icon)>;
void SetMessageBoxSink(MessageBoxSink sink);
