// Draws a dragger's handle: a small raised square with grip lines.
#pragma once

#include <QWidget>

class DraggerWidget : public QWidget {
 public:
  explicit DraggerWidget(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
