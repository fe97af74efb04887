#include "platform/interface/qt/MenuBarPeer.h"

#include <QMenuBar>

#include "platform/interface/qt/MenuBuilder.h"

MenuBarPeer::MenuBarPeer(ViewPeer* parent, const PeerIdentity& identity)
    : ViewPeer(parent, identity, [](PeerSlot& slot, PeerSlot* up) {
        auto* bar = new QMenuBar(up->content);
        bar->setNativeMenuBar(false);
        slot.widget = bar;
      }) {}

void MenuBarPeer::SetMenu(const MenuSnapshot& menu) {
  Post([items = menu.items](PeerSlot& slot) { MenuBuilder::Fill(slot.widget, items, slot.address); });
}
