// SPDX-License-Identifier: MIT
#include "platform/interface/qt/FileDrop.h"

#include <QWidget>

#include "platform/storage/FileUri.h"

namespace {
// Turns drags of local files into a message for the view's address. The filter tests enter, move
// and drop events alike for a local file; a match is accepted and consumed, so the watched widget
// doesn't handle it, and the drop alone is converted and reported.
const QString kUriList = QStringLiteral("text/uri-list");
}  // namespace

FileDrop::FileDrop(QObject* watched, PeerAddress address) : QObject(watched), fAddress(std::move(address)) {
  watched->installEventFilter(this);
}

BMessage FileDrop::Message(const QDropEvent* event, const QWidget* widget) {
  BMessage message(B_SIMPLE_DATA);
  const QMimeData* mime = event->mimeData();
  for (const QString& format : mime->formats()) {
    const QByteArray bytes = mime->data(format);
    message.AddData(format.toUtf8().constData(), B_MIME_TYPE, bytes.constData(), bytes.size());
  }
  // The event's position is relative to the widget that received it, so passing another widget
  // here would shift the drop point.
  const QPoint where = widget->mapToGlobal(event->position().toPoint());
  message.SetDropped(BPoint(float(where.x()), float(where.y())));
  return message;
}

bool FileDrop::HasLocalFiles(const QMimeData* mime) {
  if (!mime->hasFormat(kUriList)) return false;
  const QByteArray list = mime->data(kUriList);
  return !local_file_paths(std::string_view(list.constData(), size_t(list.size()))).empty();
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  // Qt derives the enter and move events from QDropEvent, so one cast serves all three types.
  auto* drag = static_cast<QDropEvent*>(event);
  if (!HasLocalFiles(drag->mimeData())) return false;
  if (type == QEvent::Drop) fAddress.Report(Message(drag, static_cast<QWidget*>(watched)));
  drag->acceptProposedAction();
  return true;
}
