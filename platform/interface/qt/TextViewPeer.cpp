// SPDX-License-Identifier: MIT
#include "platform/interface/qt/TextViewPeer.h"

#include <QApplication>
#include <QTextEdit>
#include <cmath>

#include "platform/interface/qt/FileDrop.h"
#include "platform/interface/qt/FrameScale.h"
#include "platform/interface/qt/PeerSlot.h"
#include "platform/interface/qt/TextEdit.h"

namespace {
// The cast holds because the constructor's builder puts a TextEdit in slot.widget.
TextEdit* Edit(PeerSlot& slot) { return static_cast<TextEdit*>(slot.widget.data()); }

// Notes in `edits` each time `edit` takes the keyboard focus.
void CountFocus(QWidget* edit, const std::shared_ptr<EditCount>& edits) {
  // focusChanged belongs to the application, so `edit` is given as the context: the connection
  // ends with it and the captured pointer is not used afterwards.
  QObject::connect(qApp, &QApplication::focusChanged, edit, [edit, edits](QWidget*, QWidget* now) {
    if (now == edit) edits->Focused();
  });
}
}  // namespace

// Makes the count before the base class is built, so that the widget's connections and fEdits
// share one object.
TextViewPeer::TextViewPeer(ViewPeer* parent, const PeerIdentity& identity, const char* text, int64 maxBytes)
    : TextViewPeer(parent, identity, text, maxBytes, std::make_shared<EditCount>()) {}

TextViewPeer::TextViewPeer(ViewPeer* parent, const PeerIdentity& identity, const char* text, int64 maxBytes,
                           std::shared_ptr<EditCount> edits)
    : ViewPeer(parent, identity,
               [text = TextOf(text), maxBytes, edits](PeerSlot& slot, PeerSlot* up) {
                 // The function outlives this builder, so it captures a copy of the address and
                 // not the slot. The run is added to the message only when it was the reason for
                 // the refusal.
                 auto* edit =
                     new TextEdit(up->content, [address = slot.address](qint64 bytes, qint64 unbroken) {
                       BMessage refused(kPeerInvoked);
                       refused.AddInt64(kPeerRefusedBytes, bytes);
                       if (unbroken > 0) refused.AddInt64(kPeerRefusedRun, unbroken);
                       address.Report(refused);
                     });
                 edit->SetMaxBytes(maxBytes);
                 // Lines wrap at a width in pixels that SetWrapWidth sets, not at the widget's
                 // edge.
                 edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
                 edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                 edit->document()->setDocumentMargin(2);
                 edit->setPlainText(FromUtf8(text));
                 new FileDrop(edit->viewport(), slot.address);
                 // Connected after setPlainText, so the first text does not count as an edit.
                 QObject::connect(edit, &QTextEdit::textChanged, [edits] { edits->Changed(); });
                 slot.widget = edit;
                 slot.focus = edit;
                 CountFocus(edit, edits);
               }),
      fEdits(std::move(edits)),
      fWrapWidth(std::make_shared<std::atomic<int>>(0)) {}

void TextViewPeer::SetText(const char* text) {
  Post([value = TextOf(text), edits = fEdits](PeerSlot& slot) {
    // setPlainText emits textChanged as typing does; Unnoted encloses it so that the program's own
    // text is not taken for the user's edit. The text does not pass through TextEdit::Fits, so the
    // byte limit does not refuse it.
    edits->Unnoted([&] { Edit(slot)->setPlainText(FromUtf8(value)); });
  });
}

std::string TextViewPeer::Text() const {
  std::string text;
  Call([&text](PeerSlot& slot) { text = Edit(slot)->toPlainText().toStdString(); });
  return text;
}

void TextViewPeer::SetWrapWidth(float width) {
  // The width is stored at once and read when the posted function runs, so of several quick calls
  // the first to run already applies the latest width. After 300.4 and 320.6 both may find 321;
  // the second then sees no difference and spares a new layout of the text.
  fWrapWidth->store(std::max(1, int(std::lround(width))));
  Post([latest = fWrapWidth](PeerSlot& slot) {
    // The scale is read on the GUI thread, from the widget as it is then. The lower bound is
    // applied again because scaling could bring a small width down to 0.
    const int pixels = std::max(1, FrameScale::Pixels(float(latest->load()), FrameScale::Of(slot.widget)));
    if (Edit(slot)->lineWrapColumnOrWidth() != pixels) Edit(slot)->setLineWrapColumnOrWidth(pixels);
  });
}

void TextViewPeer::SetEditable(bool editable) {
  Post([editable](PeerSlot& slot) { Edit(slot)->setReadOnly(!editable); });
}

void TextViewPeer::SetMaxBytes(int64 maxBytes) {
  // Bounds later typing, pastes and drops; a text already longer than the new limit is not cut.
  Post([maxBytes](PeerSlot& slot) { Edit(slot)->SetMaxBytes(maxBytes); });
}

void TextViewPeer::SetSpelling(const std::string& language) {
  // The language is captured by value, as the function may run after the caller's string is gone.
  // An empty one ends the spell checking.
  Post([language](PeerSlot& slot) { Edit(slot)->SetSpelling(language); });
}
