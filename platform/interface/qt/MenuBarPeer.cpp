// SPDX-License-Identifier: MIT
#include "platform/interface/qt/MenuBarPeer.h"

#include <QMenuBar>
#include <QPointer>
#include <QShortcut>

#include "platform/interface/qt/MenuBuilder.h"

MenuBarPeer::MenuBarPeer(ViewPeer* parent, const PeerIdentity& identity)
    : ViewPeer(parent, identity, [](PeerSlot& slot, PeerSlot* up) {
        auto* bar = new QMenuBar(up->content);
        bar->setNativeMenuBar(false);
        slot.widget = bar;
      }) {}

namespace {

constexpr char kMenuKey[] = "menuKey";

// Alt and the first letter of each menu's title open that menu, the first
// menu taking a letter that two titles share. The letter is not marked in
// the title, which stays as the program wrote it.
void OpenMenusOnAltLetter(QMenuBar* bar) {
  for (QShortcut* old : bar->findChildren<QShortcut*>(QLatin1String(kMenuKey), Qt::FindDirectChildrenOnly))
    delete old;
  QList<QChar> taken;
  for (QAction* action : bar->actions()) {
    const QString title = action->text();
    if (!action->menu() || title.isEmpty() || !title[0].isLetterOrNumber() ||
        taken.contains(title[0].toUpper()))
      continue;
    taken.append(title[0].toUpper());
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | title[0].toUpper().unicode()), bar);
    shortcut->setObjectName(QLatin1String(kMenuKey));
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, bar, [bar, menu = QPointer<QAction>(action)] {
      if (menu) bar->setActiveAction(menu);
    });
  }
}

}  // namespace

void MenuBarPeer::SetMenu(const MenuSnapshot& menu) {
  Post([items = menu.items](PeerSlot& slot) {
    auto* bar = static_cast<QMenuBar*>(slot.widget.data());
    MenuBuilder::Fill(bar, items, slot.address);
    OpenMenusOnAltLetter(bar);
    // A bar lower than its titles would hide them all behind its "more"
    // button: it grows to them, over what lies below, as a bar that
    // resizes to fit does (a frame set later cannot make it lower).
    bar->setMinimumHeight(bar->sizeHint().height());
  });
}
