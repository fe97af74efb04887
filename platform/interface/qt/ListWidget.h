// SPDX-License-Identifier: MIT
// The widget of a list view: a QListWidget that reports an invocation of
// the selected row, by a double-click on a row or by Enter, to its view.
// A plain click only selects. Delete on a selected row is reported as
// kPeerActionDelete.
#pragma once

#include <QListWidget>

#include "platform/interface/qt/PeerSlot.h"

class ListWidget : public QListWidget {
 public:
  ListWidget(QWidget* parent, PeerAddress address);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ReportInvoked(int32 action = 0) const;

  PeerAddress fAddress;
};
