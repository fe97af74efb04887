// SPDX-License-Identifier: MIT
#include "platform/interface/qt/TextViewPeer.h"

#include <QTextEdit>
#include <cmath>

#include "platform/interface/qt/PeerSlot.h"
#include "platform/interface/qt/TextEdit.h"

namespace {
QTextEdit* Edit(PeerSlot& slot) { return static_cast<QTextEdit*>(slot.widget.data()); }
}  // namespace

TextViewPeer::TextViewPeer(ViewPeer* parent, const PeerIdentity& identity, const char* text)
    : ViewPeer(parent, identity, [text = TextOf(text)](PeerSlot& slot, PeerSlot* up) {
        auto* edit = new TextEdit(up->content);
        edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
        edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        edit->document()->setDocumentMargin(2);
        edit->setPlainText(FromUtf8(text));
        slot.widget = edit;
        slot.focus = edit;
      }) {}

void TextViewPeer::SetText(const char* text) {
  Post([value = TextOf(text)](PeerSlot& slot) { Edit(slot)->setPlainText(FromUtf8(value)); });
}

std::string TextViewPeer::Text() const {
  std::string text;
  Call([&text](PeerSlot& slot) { text = Edit(slot)->toPlainText().toStdString(); });
  return text;
}

void TextViewPeer::SetWrapWidth(float width) {
  const int pixels = std::max(1, int(std::lround(width)));
  Post([pixels](PeerSlot& slot) { Edit(slot)->setLineWrapColumnOrWidth(pixels); });
}

void TextViewPeer::SetEditable(bool editable) {
  Post([editable](PeerSlot& slot) { Edit(slot)->setReadOnly(!editable); });
}
