// SPDX-License-Identifier: MIT
// The GUI side of a peer: the widgets that mirror one view and the address
// the widgets report to. Only the GUI thread touches a slot's widgets;
// operations posted from a looper reach it through a shared pointer, so a
// slot outlives the view that posted to it.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/app/BMessenger.h"
#include "platform/interface/qt/PeerMessages.h"
#include "platform/support/rgb_color.h"

// Where a peer's reports go: its window's looper, naming its view.
struct PeerAddress {
  BMessenger window;  // safe to use after the window has gone
  int64 token = 0;

  // Adds the view's token and posts the message to the window; never
  // takes the window's lock.
  void Report(BMessage message) const {
    message.AddInt64(kPeerToken, token);
    window.SendMessage(&message);
  }
};

// Marks a view's own widget (not one of its parts).
constexpr const char* kViewProperty = "velmoView";

struct PeerSlot {
  QPointer<QWidget> widget;   // the view's own widget; null until built or once gone
  QPointer<QWidget> content;  // where the children's widgets go (the widget by default)
  QPointer<QWidget> focus;    // what takes keyboard focus; null when nothing does
  QPointer<QWidget> spoken;   // a part a screen reader reads as the view (a status
                              // bar's bar, a string view's label); named as the view
  PeerAddress address;

  // A part of the widget by its object name ("label", "edit", ...).
  template <class T>
  T* Part(const char* name) const {
    return widget ? widget->findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly) : nullptr;
  }
};

// A copy of the platform's UTF-8 (null is empty) to hand to the GUI
// thread: looper threads make no Qt objects, only the GUI thread does.
inline std::string TextOf(const char* text) { return text ? text : ""; }
// Qt text from the platform's UTF-8, on the GUI thread.
inline QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }
// The platform's colours carry alpha 0 and mean opaque, as its view and
// bar colours always were.
inline QColor ToQColor(rgb_color color) { return QColor(color.red, color.green, color.blue); }
// A label for a button or menu, where Qt would take "&" for a mnemonic.
inline QString FromLabel(const std::string& label) {
  return FromUtf8(label).replace(QLatin1Char('&'), QLatin1String("&&"));
}
