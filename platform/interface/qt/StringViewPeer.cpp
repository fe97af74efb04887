// SPDX-License-Identifier: MIT
#include "platform/interface/qt/StringViewPeer.h"

#include <QHBoxLayout>
#include <QLabel>

#include "platform/interface/qt/PeerSlot.h"

// Builds a box with one label inside it and changes the label's text later. The builder given to
// ViewPeer runs on the GUI thread; SetText posts a change to the part named "label", the object
// name set here.
StringViewPeer::StringViewPeer(ViewPeer* parent, const PeerIdentity& identity, const char* text)
    : ViewPeer(parent, identity, [text = TextOf(text)](PeerSlot& slot, PeerSlot* up) {
        auto* box = new QWidget(up->content);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(FromUtf8(text), box);
        label->setObjectName(QStringLiteral("label"));
        // Plain text shows a string such as "<b>x</b>" literally; by default QLabel would detect
        // the markup and render it.
        label->setTextFormat(Qt::PlainText);
        row->addWidget(label);
        slot.widget = box;
        slot.spoken = label;
      }) {}

void StringViewPeer::SetText(const char* text) {
  Post([value = TextOf(text)](PeerSlot& slot) { slot.Part<QLabel>("label")->setText(FromUtf8(value)); });
}
