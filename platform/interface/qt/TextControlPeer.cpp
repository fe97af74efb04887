// SPDX-License-Identifier: MIT
#include "platform/interface/qt/TextControlPeer.h"

#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <limits>

#include "platform/interface/qt/CompletionModel.h"
#include "platform/interface/qt/LabelledBox.h"

namespace {
Qt::Alignment ToQt(alignment value) {
  switch (value) {
    case B_ALIGN_RIGHT:
      return Qt::AlignRight | Qt::AlignVCenter;
    case B_ALIGN_CENTER:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case B_ALIGN_LEFT:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}
}  // namespace

TextControlPeer::TextControlPeer(ViewPeer* parent, const PeerIdentity& identity, const char* label,
                                 const char* text)
    : TextControlPeer(parent, identity, label, text, std::make_shared<EditCount>()) {}

TextControlPeer::TextControlPeer(ViewPeer* parent, const PeerIdentity& identity, const char* label,
                                 const char* text, std::shared_ptr<EditCount> edits)
    : ViewPeer(parent, identity,
               [label = TextOf(label), text = TextOf(text), edits](PeerSlot& slot, PeerSlot* up) {
                 QHBoxLayout* row = LabelledBox::Make(slot, up->content, FromUtf8(label));
                 auto* edit = new QLineEdit(slot.widget);
                 // No limit of the edit's own (Qt keeps 32,767 characters by
                 // default); the program bounds what it takes elsewhere.
                 edit->setMaxLength(std::numeric_limits<int>::max());
                 edit->setText(FromUtf8(text));
                 edit->setObjectName(QStringLiteral("edit"));
                 slot.Part<QLabel>("label")->setBuddy(edit);
                 row->addWidget(edit, 1);
                 QObject::connect(edit, &QLineEdit::editingFinished,
                                  [address = slot.address] { address.Report(BMessage(kPeerInvoked)); });
                 QObject::connect(edit, &QLineEdit::textChanged, [edits] { edits->Changed(); });
                 slot.focus = edit;
               }),
      fEdits(std::move(edits)) {}

void TextControlPeer::SetLabel(const char* label) {
  Post([text = TextOf(label)](PeerSlot& slot) { LabelledBox::SetLabel(slot, FromUtf8(text)); });
}

void TextControlPeer::SetText(const char* text) {
  Post([value = TextOf(text), edits = fEdits](PeerSlot& slot) {
    edits->Unnoted([&] { slot.Part<QLineEdit>("edit")->setText(FromUtf8(value)); });
  });
}

std::string TextControlPeer::Text() const {
  std::string text;
  Call([&text](PeerSlot& slot) { text = slot.Part<QLineEdit>("edit")->text().toStdString(); });
  return text;
}

void TextControlPeer::SetDivider(float position) {
  Post([position](PeerSlot& slot) { LabelledBox::SetDivider(slot, position); });
}

void TextControlPeer::HideTyping(bool hide) {
  Post([hide](PeerSlot& slot) {
    slot.Part<QLineEdit>("edit")->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal);
  });
}

void TextControlPeer::SetAlignment(alignment label, alignment text) {
  Post([label, text](PeerSlot& slot) {
    slot.Part<QLabel>("label")->setAlignment(ToQt(label));
    slot.Part<QLineEdit>("edit")->setAlignment(ToQt(text));
  });
}

void TextControlPeer::SetCompletions(std::shared_ptr<const std::vector<std::string>> entries) {
  Post([entries = std::move(entries)](PeerSlot& slot) {
    auto* edit = slot.Part<QLineEdit>("edit");
    QCompleter* completer = nullptr;
    if (entries) {
      completer = new QCompleter(edit);
      completer->setModel(new CompletionModel(entries, completer));
      completer->setCaseSensitivity(Qt::CaseInsensitive);
    }
    // The edit deletes the completer it had, which is its child.
    edit->setCompleter(completer);
  });
}
