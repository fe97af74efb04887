#include "platform/interface/qt/MenuBuilder.h"

#include <QActionGroup>
#include <QMenu>

#include "platform/interface/qt/KeyMapping.h"

namespace {
QAction* MakeAction(QWidget* menu, const MenuSnapshot& item, const PeerAddress& address) {
  if (item.submenu) {
    auto* submenu = new QMenu(FromLabel(item.label), menu);
    MenuBuilder::Fill(submenu, item.items, address);
    return submenu->menuAction();
  }
  auto* action = new QAction(FromLabel(item.label), menu);
  action->setSeparator(item.separator);
  action->setShortcuts(KeyMapping::Sequences(uint32(uint8(item.shortcut)), item.modifiers));
  QObject::connect(action, &QAction::triggered, [address, token = item.token] {
    BMessage picked(kPeerInvoked);
    picked.AddInt64(kPeerItem, token);
    address.Report(picked);
  });
  return action;
}
}  // namespace

void MenuBuilder::Fill(QWidget* menu, const std::vector<MenuSnapshot>& items, const PeerAddress& address) {
  for (QAction* old : menu->actions()) {
    menu->removeAction(old);
    if (old->parent() == menu) old->deleteLater();
  }
  for (const MenuSnapshot& item : items) {
    QAction* action = MakeAction(menu, item, address);
    action->setEnabled(item.enabled);
    action->setCheckable(item.marked);
    action->setChecked(item.marked);
    menu->addAction(action);
  }
}

void MenuBuilder::FillWhenShown(QMenu* menu, std::vector<MenuSnapshot> items, const PeerAddress& address) {
  QObject::disconnect(menu, &QMenu::aboutToShow, nullptr, nullptr);
  QObject::connect(
      menu, &QMenu::aboutToShow, menu,
      [menu, items = std::move(items), address] { Fill(menu, items, address); }, Qt::SingleShotConnection);
}
