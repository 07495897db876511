#pragma once

// Changes the process's working directory; false (with a diagnostic line) when it cannot.
bool ChangeDirectory(const char* path);
