// SPDX-License-Identifier: MIT
#include "platform/interface/qt/TextControlPeer.h"

#include <QApplication>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <algorithm>
#include <limits>

#include "platform/interface/qt/CompletionModel.h"
#include "platform/interface/qt/FieldUnderliner.h"
#include "platform/interface/qt/FileDrop.h"
#include "platform/interface/qt/LabelledBox.h"
#include "platform/interface/qt/ListCompleter.h"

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

// Qt keeps a blank of its own inside the frame of a line edit, on each side.
constexpr int kQtBlank = 2;
// What the platform's frames leave between a text box's edge and its text,
// on each side: the box's border and one blank pixel.
constexpr int kTextInset = 2;

// Brings the room beside the text down to what the frames were drawn for:
// a port field shows five digits whole.
void FitInnerMargins(QLineEdit* edit) {
  const int border = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
  const int side = std::min(0, kTextInset - border - kQtBlank);
  edit->setTextMargins(side, 0, side, 0);
}
}  // namespace

// The counter is made before delegating because the builder and fEdits must hold the same one, and
// the builder goes to the base class before fEdits is initialised.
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
                 FitInnerMargins(edit);
                 new FileDrop(edit, slot.address);
                 slot.Part<QLabel>("label")->setBuddy(edit);
                 row->addWidget(edit, 1);
                 QObject::connect(edit, &QLineEdit::editingFinished,
                                  [address = slot.address] { address.Report(BMessage(kPeerInvoked)); });
                 QObject::connect(edit, &QLineEdit::textChanged, [edits] { edits->Changed(); });
                 QObject::connect(qApp, &QApplication::focusChanged, edit,
                                  [edit, edits](QWidget*, QWidget* now) {
                                    if (now == edit) edits->Focused();
                                  });
                 slot.focus = edit;
               }),
      fEdits(std::move(edits)) {}

void TextControlPeer::SetLabel(const char* label) {
  Post([text = TextOf(label)](PeerSlot& slot) { LabelledBox::SetLabel(slot, FromUtf8(text)); });
}

void TextControlPeer::SetText(const char* text) {
  Post([value = TextOf(text), edits = fEdits](PeerSlot& slot) {
    // setText emits textChanged before it returns, so the counting handler runs inside Unnoted and
    // the program's change is kept apart from the user's.
    edits->Unnoted([&] { slot.Part<QLineEdit>("edit")->setText(FromUtf8(value)); });
  });
}

std::string TextControlPeer::Text() const {
  std::string text;
  // Writing to a local by reference works because Call waits; if the widgets are gone the lambda's
  // body is skipped and text stays empty.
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
      completer = new ListCompleter(edit);
      completer->setModel(new CompletionModel(entries, completer));
      completer->setCaseSensitivity(Qt::CaseInsensitive);
    }
    // The edit deletes the completer it had, which is its child.
    edit->setCompleter(completer);
  });
}

void TextControlPeer::SetSpelling(const std::string& language) {
  Post([language](PeerSlot& slot) {
    auto* edit = slot.Part<QLineEdit>("edit");
    delete edit->findChild<FieldUnderliner*>(QString(), Qt::FindDirectChildrenOnly);
    if (!language.empty()) new FieldUnderliner(edit, language);
  });
}
