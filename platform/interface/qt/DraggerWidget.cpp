// SPDX-License-Identifier: MIT
#include "platform/interface/qt/DraggerWidget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include "platform/interface/qt/PeerMessages.h"
#include "platform/support/Translation.h"

// Paints the handle and turns gestures on it into kPeerInvoked reports whose kPeerAction names a
// drag or a removal. A left press arms the handle, and a long enough move reports once and disarms
// it. The drag itself starts only when Drag() is called with the archive.
DraggerWidget::DraggerWidget(QWidget* parent, PeerAddress address)
    : QWidget(parent), fAddress(std::move(address)) {
  setCursor(Qt::OpenHandCursor);
}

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
    // In a 10 by 10 widget the box spans 0 to 8, so the lines shrink from (8,2)-(2,8) to the
    // single point (8,8).
    painter.drawLine(box.right(), box.top() + offset, box.left() + offset, box.bottom());
  }
}

void DraggerWidget::mousePressEvent(QMouseEvent* event) {
  fArmed = event->button() == Qt::LeftButton;
  fPressedAt = event->position().toPoint();
  event->accept();
}

void DraggerWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!fArmed || !(event->buttons() & Qt::LeftButton)) return;
  // Horizontal and vertical travel are added: 3 across and 4 down count as 7.
  if ((event->position().toPoint() - fPressedAt).manhattanLength() < QApplication::startDragDistance())
    return;
  // The window's thread archives the target; it answers with Drag().
  fArmed = false;
  Report(kPeerActionDrag);
}

void DraggerWidget::contextMenuEvent(QContextMenuEvent* event) {
  if (!fRemovable) return;
  // Shown without a nested event loop: one could run the deletion of this
  // handle's window (a shelf closing meanwhile) under a menu held here.
  auto* menu = new QMenu(this);
  // popup() returns at once, so the menu has to delete itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction* remove = menu->addAction(QString::fromUtf8(T("Remove replicant")));
  connect(remove, &QAction::triggered, this, [this] { Report(kPeerActionRemove); });
  menu->popup(event->globalPos());
}

void DraggerWidget::Drag(const std::string& archive, QWidget* pictured) {
  if (!pictured) pictured = this;
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(kReplicantMimeType), QByteArray::fromStdString(archive));
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  drag->setPixmap(pictured->grab());
  // The pointer in the pictured widget's coordinates, so the image starts out lying over that
  // widget.
  drag->setHotSpot(pictured->mapFromGlobal(QCursor::pos()));
  // Blocks until the drop or a cancel, running events meanwhile; only copying is offered.
  drag->exec(Qt::CopyAction);
}

void DraggerWidget::Report(int32 action) const {
  BMessage report(kPeerInvoked);
  report.AddInt32(kPeerAction, action);
  fAddress.Report(report);
}
