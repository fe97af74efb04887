// The widget of a plain view: fills with the view colour (when one is set)
// and turns a drop of any data into B_SIMPLE_DATA for its view. Directly
// under a window's widget it is the window's content and follows its size.
#pragma once

#include <QWidget>

#include "platform/interface/qt/PeerSlot.h"

class ViewWidget : public QWidget {
 public:
  ViewWidget(QWidget* parent, PeerAddress address);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  PeerAddress fAddress;
};
