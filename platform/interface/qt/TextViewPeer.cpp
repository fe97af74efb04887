// SPDX-License-Identifier: MIT
#include "platform/interface/qt/TextViewPeer.h"

#include <QTextEdit>
#include <cmath>

#include "platform/interface/qt/PeerSlot.h"
#include "platform/interface/qt/TextEdit.h"

namespace {
// Mirrors a text view as a multi-line plain-text editor on the GUI thread. The builder makes the
// editor both slot.widget and slot.focus, so this helper can cast the widget directly instead of
// looking up a named part. Setters are posted, Text() waits, and the edit counter is shared with
// the textChanged handler.
QTextEdit* Edit(PeerSlot& slot) { return static_cast<QTextEdit*>(slot.widget.data()); }
}  // namespace

TextViewPeer::TextViewPeer(ViewPeer* parent, const PeerIdentity& identity, const char* text)
    : TextViewPeer(parent, identity, text, std::make_shared<EditCount>()) {}

TextViewPeer::TextViewPeer(ViewPeer* parent, const PeerIdentity& identity, const char* text,
                           std::shared_ptr<EditCount> edits)
    : ViewPeer(parent, identity,
               [text = TextOf(text), edits](PeerSlot& slot, PeerSlot* up) {
                 auto* edit = new TextEdit(up->content);
                 edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
                 // Lines break between words, and inside a word only when it is too long for a
                 // line.
                 edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                 edit->document()->setDocumentMargin(2);
                 edit->setPlainText(FromUtf8(text));
                 // Connected after setPlainText, so the initial text does not count as an edit.
                 QObject::connect(edit, &QTextEdit::textChanged, [edits] { edits->Changed(); });
                 slot.widget = edit;
                 slot.focus = edit;
               }),
      fEdits(std::move(edits)) {}

void TextViewPeer::SetText(const char* text) {
  Post([value = TextOf(text), edits = fEdits](PeerSlot& slot) {
    // setPlainText emits textChanged before it returns, so the handler runs inside Unnoted.
    edits->Unnoted([&] { Edit(slot)->setPlainText(FromUtf8(value)); });
  });
}

std::string TextViewPeer::Text() const {
  std::string text;
  Call([&text](PeerSlot& slot) { text = Edit(slot)->toPlainText().toStdString(); });
  return text;
}

void TextViewPeer::SetWrapWidth(float width) {
  // Rounds to whole pixels and keeps at least one: 99.6 gives 100, and 0 or -5 gives 1.
  const int pixels = std::max(1, int(std::lround(width)));
  Post([pixels](PeerSlot& slot) { Edit(slot)->setLineWrapColumnOrWidth(pixels); });
}

void TextViewPeer::SetEditable(bool editable) {
  Post([editable](PeerSlot& slot) { Edit(slot)->setReadOnly(!editable); });
}
