#pragma once
#include <string>
#include <string_view>

// Text from a peer or a file as it may be printed: C0 controls, DEL and C1 controls become '?',
// so a name cannot forge lines or terminal sequences (0x9B is CSI on 8-bit terminals).
std::string MakePrintable(std::string_view text);
