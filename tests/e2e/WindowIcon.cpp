// SPDX-License-Identifier: MIT
#include "tests/e2e/WindowIcon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// _NET_WM_ICON is a list of images: width, height, then width * height pixels.
std::map<unsigned long, std::vector<uint32_t>> IconImages(const std::string& window) {
  std::map<unsigned long, std::vector<uint32_t>> images;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return images;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length limit counts 32-bit units, and False leaves the property on the window.
  const int status =
      XGetWindowProperty(display, std::stoul(window), XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 24,
                         False, XA_CARDINAL, &type, &format, &count, &after, &data);
  // A window without the property still gives Success, but with format 0.
  if (status == Success && data && format == 32) {
    // Xlib hands 32-bit items as longs.
    const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
    // Both header items must exist before they are compared; an image that is not square ends the
    // walk.
    for (unsigned long i = 0; i + 2 <= count && items[i] == items[i + 1];) {
      const unsigned long size = items[i];
      // An image cut short gets no entry in the map.
      if (count - i - 2 < size * size) break;
      std::vector<uint32_t>& pixels = images[size];
      for (unsigned long p = 0; p < size * size; p++) pixels.push_back(uint32_t(items[i + 2 + p]));
      // A 16 pixel image takes 2 + 256 items, so the next header is 258 further on.
      i += 2 + size * size;
    }
  }
  if (data) XFree(data);
  XCloseDisplay(display);
  return images;
}
