#include "platform/interface/qt/DraggerWidget.h"

#include <QPainter>

DraggerWidget::DraggerWidget(QWidget* parent) : QWidget(parent) { setCursor(Qt::OpenHandCursor); }

void DraggerWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect box = rect().adjusted(0, 0, -1, -1);
  painter.fillRect(box, palette().button());
  painter.setPen(palette().light().color());
  painter.drawLine(box.topLeft(), box.topRight());
  painter.drawLine(box.topLeft(), box.bottomLeft());
  painter.setPen(palette().dark().color());
  painter.drawLine(box.bottomLeft(), box.bottomRight());
  painter.drawLine(box.topRight(), box.bottomRight());
  // Diagonal grip lines towards the lower right corner.
  for (int offset = 2; offset < box.width(); offset += 2) {
    painter.drawLine(box.right(), box.top() + offset, box.left() + offset, box.bottom());
  }
}
