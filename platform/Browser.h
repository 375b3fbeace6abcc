// Browser.h -- opening a web page in the user's browser
#pragma once
#include <string>

namespace platform
{
// Hands an http or https address to the desktop's opener (xdg-open) as one argument, never through a
// shell, and does not wait for the browser. False when the address is not such an address or the
// opener cannot be started.
bool OpenWebPage(const std::string& url);
} // namespace platform
