// SPDX-License-Identifier: MIT
#include "platform/interface/qt/MenuFieldPeer.h"

#include <QMenu>
#include <QPushButton>
#include <QStyle>

#include "platform/interface/qt/LabelledBox.h"
#include "platform/interface/qt/MenuBuilder.h"

MenuFieldPeer::MenuFieldPeer(ViewPeer* parent, const PeerIdentity& identity, const char* label,
                             bool fixedSize)
    : ViewPeer(parent, identity, [text = TextOf(label), fixedSize](PeerSlot& slot, PeerSlot* up) {
        QHBoxLayout* row = LabelledBox::Make(slot, up->content, FromUtf8(text));
        auto* button = new QPushButton(slot.widget);
        button->setObjectName(QStringLiteral("button"));
        button->setMenu(new QMenu(button));
        button->setProperty(kHugsText, !fixedSize);
        row->addWidget(button, fixedSize ? 1 : 0);
        if (!fixedSize) row->addStretch(1);
        slot.focus = button;
      }) {}

namespace {

// A field without the fixed-size flag shows a button just wide enough for
// its text and the menu mark, as a menu bar sized to its item would be, so
// that it does not cover a field placed close to its right.
void FitToText(QPushButton* button) {
  if (!button->property(MenuFieldPeer::kHugsText).toBool()) return;
  const int indicator = button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
  const int margins = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) / 3;
  const int width = button->fontMetrics().horizontalAdvance(button->text()) + indicator + margins;
  button->setFixedWidth(std::min(width, button->sizeHint().width()));
}

}  // namespace

void MenuFieldPeer::SetLabel(const char* label) {
  Post([text = TextOf(label)](PeerSlot& slot) { LabelledBox::SetLabel(slot, FromUtf8(text)); });
}

void MenuFieldPeer::SetDivider(float position) {
  Post([position](PeerSlot& slot) { LabelledBox::SetDivider(slot, position); });
}

void MenuFieldPeer::SetMenu(MenuSnapshot menu, const std::string& buttonText) {
  // Moved, not copied: a menu of a hundred thousand people is big.
  Post([items = std::move(menu.items), text = buttonText](PeerSlot& slot) mutable {
    auto* button = slot.Part<QPushButton>("button");
    button->setText(FromLabel(text));
    FitToText(button);
    // An open menu shows the new items at once. A closed one is replaced,
    // not emptied: taking thousands of actions out of a menu one by one
    // costs time that grows faster than their number, while a menu that
    // goes takes its actions with it at once.
    QMenu* old = button->menu();
    if (old->isVisible()) {
      MenuBuilder::Refill(old, std::move(items), slot.address);
      return;
    }
    button->setMenu(new QMenu(button));
    old->deleteLater();
    MenuBuilder::FillWhenShown(button->menu(), std::move(items), slot.address);
  });
}
