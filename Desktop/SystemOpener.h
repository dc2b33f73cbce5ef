#pragma once

#include <string>

// Hands an absolute address to the desktop's opener, with no shell in between, and does not wait
// for it. Throws when the address is not absolute or the opener cannot be started. Main thread
// only.
void OpenWithSystem(const std::string& url);
