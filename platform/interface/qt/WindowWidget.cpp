// SPDX-License-Identifier: MIT
#include "platform/interface/qt/WindowWidget.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "platform/interface/qt/FrameScale.h"

// Tells the window's looper what the user does and leaves decisions to it. Moves and resizes first
// store the new frame in the shared DisplayedFrame and then post a message; a resize also fits the
// content widget in between. A close request is only forwarded, and Return or Enter that reaches
// the window clicks a button.
WindowWidget::WindowWidget(BMessenger window, DisplayedFrame displayed, Qt::WindowFlags flags)
    : QWidget(nullptr, flags), fWindow(window), fDisplayed(std::move(displayed)) {
  FrameScale::Give(this);
}

BRect WindowWidget::Frame() const {
  const QRect area = geometry();  // the client area, as frames are
  const qreal factor = FrameScale::Of(this);
  // The position stays in screen pixels; only the width and height have the scale factor taken
  // out.
  const float left = float(area.left()), top = float(area.top());
  return BRect(left, top, left + FrameScale::Extent(area.width(), factor),
               top + FrameScale::Extent(area.height(), factor));
}

void WindowWidget::Record() const { fDisplayed.Set(Frame()); }

void WindowWidget::SetContent(QWidget* content) {
  fContent = content;
  // Fitted at once, because the window may already have its size and no resize event need follow.
  content->setGeometry(rect());
}

QAccessibleInterface* WindowWidget::Accessible(const QString&, QObject* object) {
  auto* window = dynamic_cast<WindowWidget*>(object);
  // A null result tells Qt that this factory does not handle the object, so that it can look
  // elsewhere.
  return window ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

void WindowWidget::moveEvent(QMoveEvent*) {
  // Recorded before posting, so a looper that handles the message finds this frame or a newer one,
  // not the one before it.
  Record();
  BMessage moved(B_WINDOW_MOVED);
  const QPoint where = geometry().topLeft();  // the client area, as frames are
  moved.AddPoint("where", BPoint(float(where.x()), float(where.y())));
  fWindow.SendMessage(&moved);
}

void WindowWidget::resizeEvent(QResizeEvent*) {
  Record();
  if (fContent) fContent->setGeometry(rect());
  BMessage resized(B_WINDOW_RESIZED);
  const BRect frame = Frame();
  resized.AddFloat("width", frame.Width());
  resized.AddFloat("height", frame.Height());
  fWindow.SendMessage(&resized);
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return QWidget::keyPressEvent(event);
  auto* press = qobject_cast<QPushButton*>(focusWidget());
  if (!press) {
    // Reached only when the focus is not on a push button; the first default button that is
    // visible and enabled is taken, so a hidden or disabled default is not pressed.
    for (QPushButton* button : findChildren<QPushButton*>()) {
      if (button->isDefault() && button->isVisible() && button->isEnabled()) {
        press = button;
        break;
      }
    }
  }
  // With nothing to press, the base class ignores the key and Qt can treat it as unhandled.
  if (!press) return QWidget::keyPressEvent(event);
  press->animateClick();
}

void WindowWidget::closeEvent(QCloseEvent* event) {
  // The window's looper decides (QuitRequested); the widget stays until then.
  event->ignore();
  fWindow.SendMessage(B_QUIT_REQUESTED);
}
