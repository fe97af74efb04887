// SPDX-License-Identifier: MIT
// What the window manager reads of a window's icon, through Xlib (whose
// macros stay out of the tests' headers).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The square images in the _NET_WM_ICON of the window with this decimal
// id on DISPLAY, by size (width): each its pixels as 0xAARRGGBB, row by
// row; empty when it has none.
std::map<unsigned long, std::vector<uint32_t>> IconImages(const std::string& window);
