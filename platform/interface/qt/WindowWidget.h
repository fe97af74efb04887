// SPDX-License-Identifier: MIT
// The top-level widget of a window. It reports what the user does to the
// window as a whole (moves, resizes, the close box) as posted messages and
// keeps its content widget the size of its client area. For assistive
// technology it is a frame, as a top-level window is. Once it has first
// been shown and its first frame drawn (the first expose has been handled,
// which paints synchronously), it posts kPeerShown to the window, once;
// when the display does not expose it within kShownBound of the show (a
// window started minimised), it posts it then.
#pragma once

#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>
#include <chrono>

#include "platform/app/BMessenger.h"
#include "platform/interface/DisplayedFrame.h"

class WindowWidget : public QWidget {
 public:
  // Every move and resize goes into `displayed` before it is posted.
  WindowWidget(BMessenger window, DisplayedFrame displayed, Qt::WindowFlags flags);

  // The widget that fills the client area (the window's top view).
  void SetContent(QWidget* content);

  // An accessibility factory (QAccessible::installFactory) that gives
  // window widgets the role of a window; null for every other object.
  static QAccessibleInterface* Accessible(const QString& className, QObject* object);

 protected:
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Return or Enter that no control took: presses the button that has the
  // focus, else the window's default button (QPushButton::isDefault).
  void keyPressEvent(QKeyEvent* event) override;
  // The first show watches the native window for its first expose.
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr std::chrono::milliseconds kShownBound{2000};

  // Posts kPeerShown to the window, the first time only.
  void PostShown();
  // The client area in the platform's units: its place on the screen, its
  // size without the window's frame scale.
  BRect Frame() const;
  void Record() const;

  BMessenger fWindow;
  DisplayedFrame fDisplayed;
  QPointer<QWidget> fContent;
  bool fWatchingShow = false;
  bool fShownPosted = false;
};
