// SPDX-License-Identifier: MIT
#include "platform/interface/qt/WindowWidget.h"

#include <QAccessibleWidget>
#include <QCloseEvent>

// Reports moves, resizes and close requests to the window's looper and keeps the content filling
// the client area. The move and resize handlers write fDisplayed before they send their message,
// so the recorded frame is never older than the one reported.
WindowWidget::WindowWidget(BMessenger window, DisplayedFrame displayed, Qt::WindowFlags flags)
    : QWidget(nullptr, flags), fWindow(window), fDisplayed(std::move(displayed)) {}

void WindowWidget::Record() const {
  const QRect area = geometry();  // the client area, as frames are
  // QRect's right() is left + width - 1, which suits inclusive edges: an area at 10 and 100 wide
  // is recorded as 10 to 109.
  fDisplayed.Set(BRect(float(area.left()), float(area.top()), float(area.right()), float(area.bottom())));
}

void WindowWidget::SetContent(QWidget* content) {
  fContent = content;
  // Sized at once, since the window may already have its size; resizeEvent handles later changes.
  content->setGeometry(rect());
}

QAccessibleInterface* WindowWidget::Accessible(const QString&, QObject* object) {
  auto* window = dynamic_cast<WindowWidget*>(object);
  return window ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

void WindowWidget::moveEvent(QMoveEvent*) {
  Record();
  BMessage moved(B_WINDOW_MOVED);
  const QPoint where = geometry().topLeft();  // the client area, as frames are
  moved.AddPoint("where", BPoint(float(where.x()), float(where.y())));
  fWindow.SendMessage(&moved);
}

void WindowWidget::resizeEvent(QResizeEvent*) {
  Record();
  // Null before SetContent and again once the content widget is destroyed.
  if (fContent) fContent->setGeometry(rect());
  BMessage resized(B_WINDOW_RESIZED);
  // The message carries inclusive sizes, so a client area 100 pixels wide is reported as 99.
  resized.AddFloat("width", float(width() - 1));
  resized.AddFloat("height", float(height() - 1));
  fWindow.SendMessage(&resized);
}

void WindowWidget::closeEvent(QCloseEvent* event) {
  // The window's looper decides (QuitRequested); the widget stays until then.
  event->ignore();
  fWindow.SendMessage(B_QUIT_REQUESTED);
}
