// SPDX-License-Identifier: MIT
// What the window manager reads of a window's icon, through Xlib (whose
// macros stay out of the tests' headers).
#pragma once

#include <set>
#include <string>

// The sizes (widths) of the square images in the _NET_WM_ICON of the
// window with this decimal id on DISPLAY; empty when it has none.
std::set<unsigned long> IconSizes(const std::string& window);
