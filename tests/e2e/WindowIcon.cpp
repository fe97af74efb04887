// SPDX-License-Identifier: MIT
#include "tests/e2e/WindowIcon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// _NET_WM_ICON is a list of images: width, height, then width * height pixels.
std::set<unsigned long> IconSizes(const std::string& window) {
  std::set<unsigned long> sizes;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return sizes;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status =
      XGetWindowProperty(display, std::stoul(window), XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 24,
                         False, XA_CARDINAL, &type, &format, &count, &after, &data);
  if (status == Success && data && format == 32) {
    // Xlib hands 32-bit items as longs.
    const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i + 2 <= count && items[i] == items[i + 1];) {
      sizes.insert(items[i]);
      i += 2 + items[i] * items[i + 1];
    }
  }
  if (data) XFree(data);
  XCloseDisplay(display);
  return sizes;
}
