// SPDX-License-Identifier: MIT
#include "bench/X11Watch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

// Times what an X server reports by reading events off one display connection. The constructor
// subscribes to the root window's child changes and damage; each wait then loops over NextEvent
// until its event arrives or the deadline passes. The waits share one queue, so an event that one
// of them passes over is lost to the next. The other public methods use the display unchecked, so
// IsOpen has to be asked first.
X11Watch::X11Watch() : fDisplay(XOpenDisplay(nullptr)) {
  if (!fDisplay) return;
  int errorBase = 0;
  if (!XDamageQueryExtension(fDisplay, &fDamageEvent, &errorBase)) return;
  const Window root = DefaultRootWindow(fDisplay);
  XSelectInput(fDisplay, root, SubstructureNotifyMask);
  fDamage = XDamageCreate(fDisplay, root, XDamageReportNonEmpty);
  // The server has handled the requests above once this returns, so a window mapped right
  // afterwards is reported.
  XSync(fDisplay, False);
}

X11Watch::~X11Watch() {
  if (!fDisplay) return;
  if (fDamage) XDamageDestroy(fDisplay, fDamage);
  XCloseDisplay(fDisplay);
}

X11Watch::Mapped X11Watch::WaitForMapped(const std::string& title, Clock::time_point deadline) {
  XEvent event;
  while (NextEvent(&event, deadline)) {
    if (event.type == MapNotify && Title(event.xmap.window) == title)
      return {event.xmap.window, Clock::now()};
  }
  return {};
}

X11Watch::Mapped X11Watch::WaitForPopup(Clock::time_point deadline) {
  XEvent event;
  while (NextEvent(&event, deadline)) {
    if (event.type == MapNotify && event.xmap.override_redirect) return {event.xmap.window, Clock::now()};
  }
  return {};
}

bool X11Watch::Click(unsigned long window, int x, int y) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(fDisplay, &eventBase, &errorBase, &major, &minor)) return false;
  int rootX = 0, rootY = 0;
  Window child = 0;
  // The fake button acts wherever the pointer is, so the pointer must first move to the spot in
  // root coordinates. For a window at (100, 50), a click at (5, 7) goes to (105, 57).
  XTranslateCoordinates(fDisplay, window, DefaultRootWindow(fDisplay), x, y, &rootX, &rootY, &child);
  XTestFakeMotionEvent(fDisplay, -1, rootX, rootY, CurrentTime);
  XTestFakeButtonEvent(fDisplay, 1, True, CurrentTime);
  XTestFakeButtonEvent(fDisplay, 1, False, CurrentTime);
  XFlush(fDisplay);
  return true;
}

X11Watch::Drawing X11Watch::WaitForDrawing(Clock::duration quiet, Clock::time_point deadline) {
  Drawing drawing;
  XEvent event;
  for (;;) {
    // Only drawing moves the limit. With quiet at 200 ms, drawing at 100 and 150 ms ends the wait
    // at 350 ms, with first 100 and last 150; before any drawing, only the deadline counts.
    const Clock::time_point until = drawing.last ? std::min(*drawing.last + quiet, deadline) : deadline;
    if (!NextEvent(&event, until)) return drawing;
    if (!IsDrawing(&event)) continue;
    const Clock::time_point now = Clock::now();
    if (!drawing.first) drawing.first = now;
    drawing.last = now;
  }
}

void X11Watch::Forget() {
  XEvent event;
  while (NextEvent(&event, Clock::now())) {}
}

std::string X11Watch::Pixels(unsigned long window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(fDisplay, window, &attributes)) return "";
  XImage* image = XGetImage(fDisplay, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                            AllPlanes, ZPixmap);
  if (!image) return "";
  std::string pixels(image->data, size_t(image->bytes_per_line) * size_t(image->height));
  XDestroyImage(image);
  return pixels;
}

bool X11Watch::NextEvent(void* event, Clock::time_point deadline) {
  for (;;) {
    // Xlib may already hold events it has read from the socket, and poll would not wake for those,
    // so its queue comes first.
    if (XPending(fDisplay) > 0) {
      XNextEvent(fDisplay, static_cast<XEvent*>(event));
      // Re-arm the report: the next drawing gives the next event.
      if (IsDrawing(event)) XDamageSubtract(fDisplay, fDamage, None, None);
      return true;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd watch{ConnectionNumber(fDisplay), POLLIN, 0};
    poll(&watch, 1, int(left));
  }
}

bool X11Watch::IsDrawing(const void* event) const {
  return static_cast<const XEvent*>(event)->type == fDamageEvent + XDamageNotify;
}

std::string X11Watch::Title(unsigned long window) {
  char* name = nullptr;
  if (!XFetchName(fDisplay, window, &name) || !name) return "";
  std::string title = name;
  XFree(name);
  return title;
}
