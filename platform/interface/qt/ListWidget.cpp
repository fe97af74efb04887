// SPDX-License-Identifier: MIT
#include "platform/interface/qt/ListWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>

// Turns a double-click or Enter into a kPeerInvoked message sent through the address given at
// construction. Both ways need a selection, and the message does not carry the row.
ListWidget::ListWidget(QWidget* parent, PeerAddress address)
    : QListWidget(parent), fAddress(std::move(address)) {}

void ListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  if (itemAt(event->position().toPoint()) && !selectedItems().isEmpty()) ReportInvoked();
}

void ListWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    QListWidget::keyPressEvent(event);
    return;
  }
  // With nothing selected the key is still consumed and nothing is reported.
  if (!selectedItems().isEmpty()) ReportInvoked();
  event->accept();
}

void ListWidget::ReportInvoked() const { fAddress.Report(BMessage(kPeerInvoked)); }
