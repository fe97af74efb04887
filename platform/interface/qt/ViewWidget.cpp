#include "platform/interface/qt/ViewWidget.h"

#include <QDropEvent>
#include <QMimeData>

#include "platform/interface/qt/WindowWidget.h"

ViewWidget::ViewWidget(QWidget* parent, PeerAddress address)
    : QWidget(parent), fAddress(std::move(address)) {
  setAcceptDrops(true);
  if (auto* window = dynamic_cast<WindowWidget*>(parent)) window->SetContent(this);
}

void ViewWidget::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }

void ViewWidget::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void ViewWidget::dropEvent(QDropEvent* event) {
  // Every format of the drop travels as a B_MIME_TYPE field named by it.
  BMessage message(B_SIMPLE_DATA);
  const QMimeData* data = event->mimeData();
  for (const QString& format : data->formats()) {
    const QByteArray bytes = data->data(format);
    message.AddData(format.toUtf8().constData(), B_MIME_TYPE, bytes.constData(), bytes.size());
  }
  const QPoint where = mapToGlobal(event->position().toPoint());
  message.SetDropped(BPoint(float(where.x()), float(where.y())));
  fAddress.Report(message);
  event->acceptProposedAction();
}
