// SPDX-License-Identifier: MIT
// Drops as the views get them: every format of the drop as a B_MIME_TYPE
// field of a B_SIMPLE_DATA message, named by the format.
//
// As a filter of a text box's drag events, it makes a drop of local files
// ("text/uri-list" naming one, see FileUri.h) reach the box's view as
// that message, as a drop on a plain view does, where Qt would insert the
// files' URIs as text. Every other drop the box takes as before.
#pragma once

#include <QDropEvent>
#include <QMimeData>
#include <QObject>

#include "platform/interface/qt/PeerSlot.h"

class FileDrop : public QObject {
 public:
  // Filters the drag events of `watched` (a line edit, or a text edit's
  // viewport, which gets them) for the view of `address`; a child of
  // `watched`, it goes with it.
  FileDrop(QObject* watched, PeerAddress address);

  // The B_SIMPLE_DATA of a drop on `widget`, with the drop point on the
  // screen (BMessage::DropPoint).
  static BMessage Message(const QDropEvent* event, const QWidget* widget);
  // Whether `mime` names at least one local file.
  static bool HasLocalFiles(const QMimeData* mime);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PeerAddress fAddress;
};
