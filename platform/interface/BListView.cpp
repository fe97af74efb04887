// SPDX-License-Identifier: MIT
#include "platform/interface/BListView.h"

#include "platform/interface/BWindow.h"
#include "platform/interface/qt/ListViewPeer.h"
#include "platform/interface/qt/PeerMessages.h"

namespace {
// The platform's default: the plain face at size 12.
constexpr BFont kPlainFont(false, 12.0f);
}  // namespace

BListView::BListView(BRect frame, const char* name, list_view_type type, uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), fType(type), fFont(kPlainFont) {}

BListView::~BListView() {
  // An item taken out by RemoveItem is no longer in fItems, so it is not deleted here.
  for (BListItem* item : fItems) delete item;
}

bool BListView::AddItem(BListItem* item) {
  if (!item) return false;
  fItems.push_back(item);
  // The peer gets the text, not the item, so a later change to the item shows only after
  // InvalidateItem.
  if (Peer()) Peer()->AddRow(item->ShownText());
  return true;
}

BListItem* BListView::RemoveItem(int32 index) {
  BListItem* item = ItemAt(index);
  if (!item) return nullptr;
  fItems.erase(fItems.begin() + index);
  if (Peer()) Peer()->RemoveRow(index);
  return item;
}

BListItem* BListView::ItemAt(int32 index) const {
  if (index < 0 || index >= CountItems()) return nullptr;
  return fItems[size_t(index)];
}

void BListView::InvalidateItem(int32 index) {
  BListItem* item = ItemAt(index);
  if (item && Peer()) Peer()->SetRowText(index, item->ShownText());
}

int32 BListView::CurrentSelection(int32 index) const {
  if (!Peer() || index < 0) return -1;
  const std::vector<int32> selected = Peer()->SelectedRows();
  // With rows 2 and 5 selected, index 0 gives 2, index 1 gives 5 and index 2 gives -1.
  return size_t(index) < selected.size() ? selected[size_t(index)] : -1;
}

void BListView::SetFont(const BFont* font, uint32 mask) {
  if (!font) return;
  // A part that the mask leaves out keeps its present value: B_FONT_SIZE with a fixed font of size
  // 14 turns the plain 12 into plain 14.
  const bool fixed = (mask & B_FONT_FAMILY_AND_STYLE) ? font->IsFixed() : fFont.IsFixed();
  const float size = (mask & B_FONT_SIZE) ? font->Size() : fFont.Size();
  fFont = BFont(fixed, size);
  if (Peer()) Peer()->SetFont(fixed, size);
}

void BListView::SetRowButton(const char* label) {
  fRowButton = label ? label : "";
  if (Peer()) Peer()->SetRowButton(fRowButton);
}

std::unique_ptr<ViewPeer> BListView::MakePeer(ViewPeer* parent) {
  // Rows, font and row button set before the peer existed reach it here; afterwards each setter
  // passes its own change on.
  auto peer = std::make_unique<ListViewPeer>(parent, Identity(), fType == B_MULTIPLE_SELECTION_LIST, Rows());
  peer->SetFont(fFont.IsFixed(), fFont.Size());
  if (!fRowButton.empty()) peer->SetRowButton(fRowButton);
  return peer;
}

void BListView::JoinedWindow() { SetDefaultTarget(Window(), Window()); }

void BListView::PeerInvoked(BMessage* report) {
  const int32 action = report->FindInt32(kPeerAction);
  if (action == kPeerActionDelete || action == kPeerActionRow) {
    // A row's button reports its own row, whatever is selected. Delete takes the first selected
    // row only, even in a multiple selection list, and gets -1 when none is selected, which ItemAt
    // turns into null below.
    const int32 row = action == kPeerActionRow ? report->FindInt32(kPeerRow) : CurrentSelection();
    if (!fDeletion || !ItemAt(row)) return;
    // Each deletion sends a fresh copy, so "index" is added once per message and fDeletion stays
    // without one for the next.
    BMessage deletion(*fDeletion);
    deletion.AddInt32("index", row);
    Invoke(&deletion);
    return;
  }
  if (Message()) Invoke();
}

ListViewPeer* BListView::Peer() const { return static_cast<ListViewPeer*>(BView::Peer()); }

std::vector<std::string> BListView::Rows() const {
  std::vector<std::string> rows;
  for (const BListItem* item : fItems) rows.push_back(item->ShownText());
  return rows;
}
