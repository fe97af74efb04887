// SPDX-License-Identifier: MIT
// The widget of a list view: a QListWidget that reports an invocation of
// the selected row, by a double-click on a row or by Enter, to its view.
// A plain click only selects. Delete on a selected row is reported as
// kPeerActionDelete. Once SetRowButton has given a label, every row shows
// a button of that label at its right end (object name "row_button",
// named for screen readers by the label and the row's text), reported as
// kPeerActionRow with the row.
#pragma once

#include <QListWidget>

#include "platform/interface/qt/PeerSlot.h"

class ListWidget : public QListWidget {
 public:
  ListWidget(QWidget* parent, PeerAddress address);

  // Appends a row of `text`, with its button when rows have one.
  void AddRow(const QString& text);
  // Gives every row, and every row added later, a button labelled `label`.
  void SetRowButton(const QString& label);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ReportInvoked(int32 action = 0) const;
  void AddButton(QListWidgetItem* item);

  PeerAddress fAddress;
  QString fButtonLabel;  // empty: rows have no button
};
