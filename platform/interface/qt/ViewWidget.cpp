// SPDX-License-Identifier: MIT
#include "platform/interface/qt/ViewWidget.h"

#include <QDropEvent>
#include <QMimeData>

#include "platform/interface/qt/FileDrop.h"
#include "platform/interface/qt/PeerMessages.h"
#include "platform/interface/qt/WindowWidget.h"

// Takes drags and drops for a plain view and passes them on as messages. Refuses guards the enter,
// move and drop handlers alike, so replicant data is turned away while no valid shelf is set. An
// accepted drop goes one of two ways: replicants through DropReplicant to the shelf, other data
// through FileDrop to the view's address. A widget made directly under a WindowWidget also
// registers itself as that window's content.
ViewWidget::ViewWidget(QWidget* parent, PeerAddress address) : QWidget(parent), fAddress(std::move(address)) {
  setAcceptDrops(true);
  if (auto* window = dynamic_cast<WindowWidget*>(parent)) window->SetContent(this);
}

void ViewWidget::AcceptReplicants(BMessenger shelf) { fShelf = shelf; }

bool ViewWidget::Refuses(const QMimeData* mime) const {
  return !fShelf.IsValid() && mime->hasFormat(QString::fromLatin1(kReplicantMimeType));
}

// A refused drag is ignored, so Qt offers it to the parent widget (a shelf
// under a replicant takes a drop onto the replicant).
void ViewWidget::dragEnterEvent(QDragEnterEvent* event) {
  if (Refuses(event->mimeData())) return event->ignore();
  event->acceptProposedAction();
}

void ViewWidget::dragMoveEvent(QDragMoveEvent* event) {
  if (Refuses(event->mimeData())) return event->ignore();
  event->acceptProposedAction();
}

void ViewWidget::DropReplicant(QDropEvent* event) {
  const QByteArray bytes = event->mimeData()->data(QString::fromLatin1(kReplicantMimeType));
  BMessage dropped(kReplicantDropped);
  dropped.AddData(kReplicantArchive, B_RAW_TYPE, bytes.constData(), bytes.size());
  // The drop point is in this widget's own coordinates, rounded to whole pixels.
  const QPoint where = event->position().toPoint();
  dropped.AddPoint(kReplicantWhere, BPoint(float(where.x()), float(where.y())));
  fShelf.SendMessage(&dropped);
  event->acceptProposedAction();
}

void ViewWidget::dropEvent(QDropEvent* event) {
  if (Refuses(event->mimeData())) return event->ignore();
  // Tested before the general report, or a replicant dropped on a shelf would go to the view as an
  // ordinary drop.
  if (fShelf.IsValid() && event->mimeData()->hasFormat(QString::fromLatin1(kReplicantMimeType))) {
    return DropReplicant(event);
  }
  fAddress.Report(FileDrop::Message(event, this));
  event->acceptProposedAction();
}
