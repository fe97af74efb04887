// SPDX-License-Identifier: MIT
#include "platform/interface/qt/MenuBarPeer.h"

#include <QEvent>
#include <QMenuBar>

#include "platform/interface/qt/MenuBuilder.h"

namespace {

// A bar narrower or lower than its titles would hide them behind its
// "more" button: it grows to them, over what lies below, as a bar that
// resizes to fit does (a frame set later cannot make it smaller), and
// again whenever the desktop's font or style changes what they need.
class TitlesFit : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Polish:
      case QEvent::FontChange:
      case QEvent::StyleChange:
      case QEvent::ApplicationFontChange: {
        auto* bar = static_cast<QMenuBar*>(watched);
        bar->setMinimumSize(bar->sizeHint());
        break;
      }
      default:
        break;
    }
    return false;
  }
};

void FitToTitles(QMenuBar* bar) { bar->installEventFilter(new TitlesFit(bar)); }

// The position in `text` (a Qt label, "&&" for a written "&") of its
// first letter or digit not in `taken`, or -1.
qsizetype MnemonicAt(const QString& text, const QList<QChar>& taken) {
  for (qsizetype i = 0; i < text.size(); i++) {
    if (text[i] == QLatin1Char('&')) {
      i++;  // a written "&" and the character it stands before
      continue;
    }
    if (text[i].isLetterOrNumber() && !taken.contains(text[i].toUpper())) return i;
  }
  return -1;
}

// Gives each of `actions` a mnemonic: the first letter of its label that
// no action before it took. Alt and that letter open a menu of the bar
// with its first item highlighted; in an open menu the letter picks the
// item. The style underlines the letter where the desktop shows them.
void MarkMnemonics(const QList<QAction*>& actions) {
  QList<QChar> taken;
  for (QAction* action : actions) {
    QString text = action->text();
    const qsizetype at = MnemonicAt(text, taken);
    if (action->isSeparator() || at < 0) continue;
    taken.append(text[at].toUpper());
    action->setText(text.insert(at, QLatin1Char('&')));
  }
}

}  // namespace

MenuBarPeer::MenuBarPeer(ViewPeer* parent, const PeerIdentity& identity)
    : ViewPeer(parent, identity, [](PeerSlot& slot, PeerSlot* up) {
        auto* bar = new QMenuBar(up->content);
        // In the window, unless the desktop shows menus in a bar of its
        // own (a global menu), as Qt finds on the session bus.
        FitToTitles(bar);
        slot.widget = bar;
      }) {}

void MenuBarPeer::SetMenu(const MenuSnapshot& menu) {
  Post([items = menu.items](PeerSlot& slot) {
    auto* bar = static_cast<QMenuBar*>(slot.widget.data());
    MenuBuilder::Fill(bar, items, slot.address);
    MarkMnemonics(bar->actions());
    for (QAction* title : bar->actions()) {
      if (title->menu()) MarkMnemonics(title->menu()->actions());
    }
    bar->setMinimumSize(bar->sizeHint());
  });
}
