// SPDX-License-Identifier: MIT
#include "platform/interface/qt/ListWidget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QToolButton>

#include "platform/interface/qt/PeerMessages.h"

// Reports what the user does to rows as kPeerInvoked messages to the view's address. Double-click
// and Enter send no action field; Delete and the row button do, and the button alone also names
// its row. The button label is kept so that rows added later get one too.
ListWidget::ListWidget(QWidget* parent, PeerAddress address)
    : QListWidget(parent), fAddress(std::move(address)) {}

void ListWidget::AddRow(const QString& text) {
  addItem(text);
  if (!fButtonLabel.isEmpty()) AddButton(item(count() - 1));
}

void ListWidget::SetRowButton(const QString& label) {
  fButtonLabel = label;
  for (int row = 0; row < count(); row++) AddButton(item(row));
}

// The button sits at the right of a bar over the row that takes no
// clicks of its own, so that a click beside the button still selects.
void ListWidget::AddButton(QListWidgetItem* row) {
  auto* bar = new QWidget;
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(0, 0, 2, 0);
  layout->addStretch(1);
  auto* button = new QToolButton(bar);
  button->setObjectName(QStringLiteral("row_button"));
  button->setText(fButtonLabel);
  button->setAccessibleName(fButtonLabel + QLatin1Char(' ') + row->text());
  button->setAutoRaise(true);
  layout->addWidget(button);
  // A persistent index follows its row when others come or go: the button made on row 3 reports 2
  // once row 0 is removed.
  const QPersistentModelIndex index = indexFromItem(row);
  connect(button, &QToolButton::clicked, this, [this, index] {
    if (!index.isValid()) return;
    BMessage report(kPeerInvoked);
    report.AddInt32(kPeerAction, kPeerActionRow);
    report.AddInt32(kPeerRow, index.row());
    fAddress.Report(report);
  });
  setItemWidget(row, bar);
}

void ListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // The base class goes first, so that the selection is settled before it is tested.
  QListWidget::mouseDoubleClickEvent(event);
  if (itemAt(event->position().toPoint()) && !selectedItems().isEmpty()) ReportInvoked();
}

void ListWidget::keyPressEvent(QKeyEvent* event) {
  const bool invokes = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Delete with a modifier held goes to the base class, while Enter invokes whatever the
  // modifiers.
  const bool deletes = event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier;
  if (!invokes && !deletes) {
    QListWidget::keyPressEvent(event);
    return;
  }
  if (!selectedItems().isEmpty()) ReportInvoked(deletes ? kPeerActionDelete : 0);
  // Accepted even with nothing selected, so these keys don't travel on to the parent widget.
  event->accept();
}

void ListWidget::ReportInvoked(int32 action) const {
  BMessage report(kPeerInvoked);
  // 0 means a plain invocation, told apart by the field's absence.
  if (action != 0) report.AddInt32(kPeerAction, action);
  fAddress.Report(report);
}
