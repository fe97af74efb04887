// Fills a QMenu or QMenuBar from a menu snapshot; a triggered action
// reports its item's token to the window.
#pragma once

#include <QWidget>

#include "platform/interface/qt/MenuSnapshot.h"
#include "platform/interface/qt/PeerSlot.h"

class MenuBuilder {
 public:
  // Replaces the actions of `menu` (a QMenu or QMenuBar) by `items`.
  static void Fill(QWidget* menu, const std::vector<MenuSnapshot>& items, const PeerAddress& address);
};
