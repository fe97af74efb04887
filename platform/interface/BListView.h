// SPDX-License-Identifier: MIT
// A list of rows (BListItem) that the user selects by clicking or with the
// arrow keys. Selecting sends nothing; invoking the selected row, by a
// double-click or Enter, sends the invocation message to the target (the
// window by default); Delete on a selected row sends the deletion message
// there, and so does the button of a row when rows have one, each with the
// row as "index" (int32).
//
// The list owns the items added to it and deletes them with itself;
// RemoveItem hands an item back to the caller. After changing an item,
// call InvalidateItem to show the change. While the list is in a window,
// the selection is what the user left on the screen (read from the widget).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/app/BInvoker.h"
#include "platform/interface/BFont.h"
#include "platform/interface/BListItem.h"
#include "platform/interface/BView.h"

class ListViewPeer;

enum list_view_type {
  B_SINGLE_SELECTION_LIST,
  B_MULTIPLE_SELECTION_LIST,
};

class BListView : public BView, public BInvoker {
 public:
  BListView(BRect frame, const char* name, list_view_type type = B_SINGLE_SELECTION_LIST,
            uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
            uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
  // Deletes the items.
  ~BListView() override;

  // Appends `item` (the list takes ownership); false for null.
  bool AddItem(BListItem* item);
  // Takes the item at `index` out (the caller owns it then); later rows
  // move up by one, and a selection of the row goes with it. Null when
  // there is no such row.
  BListItem* RemoveItem(int32 index);
  BListItem* ItemAt(int32 index) const;
  int32 CountItems() const { return int32(fItems.size()); }
  // Shows the item at `index` as it is now.
  void InvalidateItem(int32 index);

  // The `index`th selected row in row order, or -1 when fewer are
  // selected. Waits for the GUI thread while the list is in a window.
  int32 CurrentSelection(int32 index = 0) const;
  list_view_type ListType() const { return fType; }

  // Takes ownership of `message` (null: invoking sends nothing).
  void SetInvocationMessage(BMessage* message) { SetMessage(message); }
  BMessage* InvocationMessage() const { return Message(); }
  // Takes ownership of `message` (null: Delete sends nothing).
  void SetDeletionMessage(BMessage* message) { fDeletion.reset(message); }
  // Every row shows a button labelled `label` (copied) at its right end,
  // which sends the deletion message for its row.
  void SetRowButton(const char* label);

  // Takes the parts of `font` that `mask` names (B_FONT_ALL: every part).
  void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
  const BFont& Font() const { return fFont; }

 protected:
  std::unique_ptr<ViewPeer> MakePeer(ViewPeer* parent) override;
  void JoinedWindow() override;
  // The user invoked the selected row, or pressed Delete on it or a row's
  // button: sends the invocation or the deletion message.
  void PeerInvoked(BMessage* report) override;

 private:
  ListViewPeer* Peer() const;
  std::vector<std::string> Rows() const;

  list_view_type fType;
  std::vector<BListItem*> fItems;
  BFont fFont;
  std::unique_ptr<BMessage> fDeletion;
  std::string fRowButton;  // empty: none
};
