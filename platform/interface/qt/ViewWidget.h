// SPDX-License-Identifier: MIT
// The widget of a plain view: fills with the view colour (when one is set)
// and turns a drop of any data into B_SIMPLE_DATA for its view. A dragged
// replicant (kReplicantMimeType) it refuses, unless it is a shelf's view:
// then the drop goes to the shelf as kReplicantDropped. Directly under a
// window's widget it is the window's content and follows its size.
#pragma once

#include <QMimeData>
#include <QWidget>

#include "platform/interface/qt/PeerSlot.h"

class ViewWidget : public QWidget {
 public:
  ViewWidget(QWidget* parent, PeerAddress address);

  // Takes dropped replicants from now on and posts them to `shelf`.
  void AcceptReplicants(BMessenger shelf);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool Refuses(const QMimeData* mime) const;
  void DropReplicant(QDropEvent* event);

  PeerAddress fAddress;
  BMessenger fShelf;  // invalid: not a shelf
};
