// SPDX-License-Identifier: MIT
// Fills a QMenu or QMenuBar from a menu snapshot; a triggered action
// reports its item's token to the window.
#pragma once

#include <QMenu>
#include <QWidget>

#include "platform/interface/qt/MenuSnapshot.h"
#include "platform/interface/qt/PeerSlot.h"

class MenuBuilder {
 public:
  // Replaces the actions of `menu` (a QMenu or QMenuBar) by `items`, with
  // every submenu filled at once (a menu bar's shortcuts must work before
  // any menu was opened).
  static void Fill(QWidget* menu, const std::vector<MenuSnapshot>& items, const PeerAddress& address);
  // Fills the empty `menu` with `items` when it is next about to show, and
  // each submenu in turn when that is about to show, replacing a fill
  // still pending. Adding actions to a menu costs time that grows faster
  // than their number, so a long menu (a People folder of thousands) is
  // built a part at a time as the user opens it, never while the window is.
  static void FillWhenShown(QMenu* menu, std::vector<MenuSnapshot> items, const PeerAddress& address);
  // Replaces the actions of `menu` now (a menu that is open shows the new
  // items at once), its submenus filled when they are about to show.
  static void Refill(QMenu* menu, std::vector<MenuSnapshot> items, const PeerAddress& address);
};
