// SPDX-License-Identifier: MIT
// The close box as a window manager works it, through Xlib (whose macros
// stay out of the tests' headers).
#pragma once

#include <string>

// Asks the window with this decimal id on DISPLAY to close, as a press on
// its close box does: a WM_DELETE_WINDOW client message (ICCCM 4.2.8.1).
// False when the display cannot be opened or the message not sent.
bool RequestClose(const std::string& window);
