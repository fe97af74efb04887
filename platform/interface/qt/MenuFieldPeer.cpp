#include "platform/interface/qt/MenuFieldPeer.h"

#include <QMenu>
#include <QPushButton>

#include "platform/interface/qt/LabelledBox.h"
#include "platform/interface/qt/MenuBuilder.h"

MenuFieldPeer::MenuFieldPeer(ViewPeer* parent, const PeerIdentity& identity, const char* label, bool fixedSize)
    : ViewPeer(parent, identity, [text = TextOf(label), fixedSize](PeerSlot& slot, PeerSlot* up) {
        QHBoxLayout* row = LabelledBox::Make(slot, up->content, FromUtf8(text));
        auto* button = new QPushButton(slot.widget);
        button->setObjectName(QStringLiteral("button"));
        button->setMenu(new QMenu(button));
        row->addWidget(button, fixedSize ? 1 : 0);
        if (!fixedSize) row->addStretch(1);
        slot.focus = button;
      }) {}

void MenuFieldPeer::SetLabel(const char* label) {
  Post([text = TextOf(label)](PeerSlot& slot) { LabelledBox::SetLabel(slot, FromUtf8(text)); });
}

void MenuFieldPeer::SetDivider(float position) {
  Post([position](PeerSlot& slot) { LabelledBox::SetDivider(slot, position); });
}

void MenuFieldPeer::SetMenu(const MenuSnapshot& menu, const std::string& buttonText) {
  Post([items = menu.items, text = buttonText](PeerSlot& slot) {
    auto* button = slot.Part<QPushButton>("button");
    button->setText(FromLabel(text));
    MenuBuilder::Fill(button->menu(), items, slot.address);
  });
}
