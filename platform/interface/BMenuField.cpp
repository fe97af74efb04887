// SPDX-License-Identifier: MIT
#include "platform/interface/BMenuField.h"

#include "platform/interface/BMenu.h"
#include "platform/interface/qt/MenuFieldPeer.h"
#include "platform/interface/qt/MenuSnapshot.h"
#include "platform/interface/qt/PeerMessages.h"

// Ties a label and a pop-up button to a BMenu that the field owns. The field keeps the state and
// the MenuFieldPeer shows it: setters store first and then tell the peer if there is one, and
// MakePeer passes on whatever was set earlier. Picks come back as item tokens and go to the menu.
BMenuField::BMenuField(BRect frame, const char* name, const char* label, BMenu* menu, uint32 resizingMode,
                       uint32 flags)
    : BMenuField(frame, name, label, menu, false, resizingMode, flags) {}

// `menu` must not be null, as the body writes the back pointer into it. With a label, a frame
// whose Width() is 200 puts the divider at 100; a null or empty label puts it at 0.
BMenuField::BMenuField(BRect frame, const char* name, const char* label, BMenu* menu, bool fixedSize,
                       uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags),
      fMenu(menu),
      fLabel(label),
      // A labelled field starts with the label taking part of its width.
      fDivider(label && *label ? frame.Width() / 2 : 0),
      fFixedSize(fixedSize) {
  fMenu->fField = this;
}

BMenuField::~BMenuField() { delete fMenu; }

void BMenuField::SetLabel(const char* label) {
  fLabel.SetTo(label);
  if (Peer()) Peer()->SetLabel(label);
}

void BMenuField::SetDivider(float position) {
  fDivider = position;
  if (Peer()) Peer()->SetDivider(position);
}

std::unique_ptr<ViewPeer> BMenuField::MakePeer(ViewPeer* parent) {
  auto peer = std::make_unique<MenuFieldPeer>(parent, Identity(), Label(), fFixedSize);
  peer->SetDivider(fDivider);
  peer->SetMenu(fMenu->Snapshot(), ButtonText());
  return peer;
}

// Targets can be filled in only now, since the default target is the window itself.
void BMenuField::JoinedWindow() { fMenu->ResolveTargets(Window()); }

void BMenuField::PeerInvoked(BMessage* report) {
  int64 token = 0;
  if (report->FindInt64(kPeerItem, 0, &token) == B_OK) fMenu->PickItem(token);
}

std::string BMenuField::AccessibleName() const {
  std::string words = LabelWords(Label());
  return words.empty() ? LabelWords(fMenu->Name()) : words;
}

void BMenuField::MenuChanged() {
  // Snapshot and button text go together, because a changed mark or label can alter both.
  if (Peer()) Peer()->SetMenu(fMenu->Snapshot(), ButtonText());
}

// A mark names the button only in radio mode, where it stands for the whole choice. A radio menu
// "Size" with "Large" marked gives "Large"; with nothing marked it gives "Size".
std::string BMenuField::ButtonText() const {
  const BMenuItem* marked = fMenu->IsRadioMode() ? fMenu->FindMarked() : nullptr;
  return marked ? marked->Label() : fMenu->Name();
}

MenuFieldPeer* BMenuField::Peer() const { return static_cast<MenuFieldPeer*>(BView::Peer()); }
