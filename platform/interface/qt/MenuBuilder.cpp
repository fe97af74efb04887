// SPDX-License-Identifier: MIT
#include "platform/interface/qt/MenuBuilder.h"

#include <QActionGroup>
#include <QMenu>

#include "platform/app/BLooper.h"
#include "platform/interface/InterfaceDefs.h"
#include "platform/interface/qt/KeyMapping.h"

namespace {
// Reports `token` to the window when `action` is triggered.
void ReportWhenTriggered(QAction* action, const PeerAddress& address, int64 token, bool quits) {
  QObject::connect(action, &QAction::triggered, [address, token, quits] {
    BMessage picked(kPeerInvoked);
    picked.AddInt64(kPeerItem, token);
    // A Quit must not wait behind a send of the window (see BLooper).
    if (quits) picked.AddBool(kLeadsToQuitField, true);
    address.Report(picked);
  });
}

// The action for `item`; a submenu is filled now, or when it is first
// about to show when `lazy`.
QAction* MakeAction(QWidget* menu, MenuSnapshot&& item, const PeerAddress& address, bool lazy) {
  if (item.submenu) {
    auto* submenu = new QMenu(FromLabel(item.label), menu);
    if (lazy) {
      MenuBuilder::FillWhenShown(submenu, std::move(item.items), address);
    } else {
      MenuBuilder::Fill(submenu, item.items, address);
    }
    return submenu->menuAction();
  }
  auto* action = new QAction(FromLabel(item.label), menu);
  action->setSeparator(item.separator);
  action->setShortcuts(KeyMapping::Sequences(uint32(uint8(item.shortcut)), item.modifiers));
  ReportWhenTriggered(action, address, item.token, item.quits);
  return action;
}

// One plain action for each item of a run's part.
void AddRunActions(QWidget* menu, const MenuSnapshot& part, const PeerAddress& address,
                   QList<QAction*>* actions) {
  for (int32 i = 0; i < part.runCount; i++) {
    const std::string_view label = part.run->At(part.runFirst + i);
    auto* action = new QAction(FromLabel(std::string(label)), menu);
    ReportWhenTriggered(action, address, part.token + i, false);
    actions->append(action);
  }
}

// Adds the actions for `items` to the empty `menu`, in one list.
void AddActions(QWidget* menu, std::vector<MenuSnapshot>&& items, const PeerAddress& address, bool lazy) {
  QList<QAction*> actions;
  qsizetype count = 0;
  for (const MenuSnapshot& item : items) count += item.run ? item.runCount : 1;
  actions.reserve(count);
  for (MenuSnapshot& item : items) {
    if (item.run) {
      AddRunActions(menu, item, address, &actions);
      continue;
    }
    const bool enabled = item.enabled, marked = item.marked;
    QAction* action = MakeAction(menu, std::move(item), address, lazy);
    action->setEnabled(enabled);
    action->setCheckable(marked);
    action->setChecked(marked);
    actions.append(action);
  }
  menu->addActions(actions);
}

void RemoveActions(QWidget* menu) {
  // actions() returns a list of its own, so removing from the menu does not disturb the loop.
  for (QAction* old : menu->actions()) {
    menu->removeAction(old);
    if (old->parent() == menu) old->deleteLater();
  }
}
}  // namespace

void MenuBuilder::Fill(QWidget* menu, const std::vector<MenuSnapshot>& items, const PeerAddress& address) {
  RemoveActions(menu);
  // AddActions moves out of its list, so the caller's const items are copied first.
  AddActions(menu, std::vector<MenuSnapshot>(items), address, false);
}

void MenuBuilder::Refill(QMenu* menu, std::vector<MenuSnapshot> items, const PeerAddress& address) {
  // Drops a fill still waiting from FillWhenShown; otherwise the next showing would add the old
  // items after the new ones. The null receiver and slot match every connection of this signal.
  QObject::disconnect(menu, &QMenu::aboutToShow, nullptr, nullptr);
  RemoveActions(menu);
  AddActions(menu, std::move(items), address, true);
}

void MenuBuilder::FillWhenShown(QMenu* menu, std::vector<MenuSnapshot> items, const PeerAddress& address) {
  QObject::disconnect(menu, &QMenu::aboutToShow, nullptr, nullptr);
  QObject::connect(
      menu, &QMenu::aboutToShow, menu,
      [menu, items = std::move(items), address]() mutable {
        // This empties the captured items, so it may run only once; the single-shot connection
        // sees to that, and later showings keep the actions already made.
        AddActions(menu, std::move(items), address, true);
      },
      Qt::SingleShotConnection);
}
