// SPDX-License-Identifier: MIT
#include "shelf/VelmoShelf.h"

#include "shelf/ShelfWindow.h"

namespace {
constexpr BRect kFrame(120, 120, 719, 619);
}  // namespace

// The window runs on its own thread once shown and ends with the program.
VelmoShelf::VelmoShelf() : BApplication(kShelfSignature) { (new ShelfWindow(kFrame))->Show(); }
