// SPDX-License-Identifier: MIT
// Draws a dragger's handle: a small raised square with grip lines. A press
// and drag on it, or "Remove replicant" from its right-click menu (where
// the handle offers it), is reported to the dragger; the dragger answers a
// drag with Drag().
#pragma once

#include <QPoint>
#include <QWidget>
#include <string>

#include "platform/interface/qt/PeerSlot.h"

class DraggerWidget : public QWidget {
 public:
  DraggerWidget(QWidget* parent, PeerAddress address);

  void SetRemovable(bool removable) { fRemovable = removable; }
  // Drags the flattened archive, pictured by `pictured` (the handle
  // itself when that has gone), until the user drops it.
  void Drag(const std::string& archive, QWidget* pictured);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Report(int32 action) const;

  PeerAddress fAddress;
  bool fRemovable = false;
  // Where the left button went down; a drag is asked for once per press.
  QPoint fPressedAt;
  bool fArmed = false;
};
