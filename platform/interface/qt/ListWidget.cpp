// SPDX-License-Identifier: MIT
#include "platform/interface/qt/ListWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/interface/qt/PeerMessages.h"

ListWidget::ListWidget(QWidget* parent, PeerAddress address)
    : QListWidget(parent), fAddress(std::move(address)) {}

void ListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  if (itemAt(event->position().toPoint()) && !selectedItems().isEmpty()) ReportInvoked();
}

void ListWidget::keyPressEvent(QKeyEvent* event) {
  const bool invokes = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const bool deletes = event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier;
  if (!invokes && !deletes) {
    QListWidget::keyPressEvent(event);
    return;
  }
  if (!selectedItems().isEmpty()) ReportInvoked(deletes ? kPeerActionDelete : 0);
  event->accept();
}

void ListWidget::ReportInvoked(int32 action) const {
  BMessage report(kPeerInvoked);
  if (action != 0) report.AddInt32(kPeerAction, action);
  fAddress.Report(report);
}
