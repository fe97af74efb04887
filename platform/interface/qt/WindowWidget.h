// SPDX-License-Identifier: MIT
// The top-level widget of a window. It reports what the user does to the
// window as a whole (moves, resizes, the close box) as posted messages and
// keeps its content widget the size of its client area. For assistive
// technology it is a frame, as a top-level window is.
#pragma once

#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>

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

 private:
  // The client area in the platform's units: its place on the screen, its
  // size without the window's frame scale.
  BRect Frame() const;
  void Record() const;

  BMessenger fWindow;
  DisplayedFrame fDisplayed;
  QPointer<QWidget> fContent;
};
