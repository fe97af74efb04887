// Fills a QMenu or QMenuBar from a menu snapshot; a triggered action
// reports its item's token to the window.
#pragma once

#include <QMenu>
#include <QWidget>

#include "platform/interface/qt/MenuSnapshot.h"
#include "platform/interface/qt/PeerSlot.h"

class MenuBuilder {
 public:
  // Replaces the actions of `menu` (a QMenu or QMenuBar) by `items`.
  static void Fill(QWidget* menu, const std::vector<MenuSnapshot>& items, const PeerAddress& address);
  // Fills `menu` with `items` when it is next about to show, replacing a
  // fill still pending. Adding actions to a menu costs time that grows
  // faster than their number, so a long menu (a People folder of
  // thousands) is built when the user opens it, not while the window is.
  static void FillWhenShown(QMenu* menu, std::vector<MenuSnapshot> items, const PeerAddress& address);
};
