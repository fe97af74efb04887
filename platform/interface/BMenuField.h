// SPDX-License-Identifier: MIT
// A label and a button that pops up a menu. The button shows the marked
// item's label when the menu is in radio mode and has one marked, and
// the menu's name otherwise. With `fixedSize` the button fills the field
// right of the divider; without it the button is as wide as its text
// needs, within the field.
#pragma once

#include "platform/interface/BView.h"

class BMenu;
class MenuFieldPeer;

class BMenuField : public BView {
 public:
  // Takes ownership of `menu`; `label` may be null (none).
  BMenuField(BRect frame, const char* name, const char* label, BMenu* menu,
             uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
  BMenuField(BRect frame, const char* name, const char* label, BMenu* menu, bool fixedSize,
             uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
  // Deletes the menu.
  ~BMenuField() override;

  BMenu* Menu() const { return fMenu; }
  const char* Label() const { return fLabel.String(); }
  void SetLabel(const char* label);
  // In the field's own coordinates: where the label ends and the button begins.
  void SetDivider(float position);
  float Divider() const { return fDivider; }
  bool IsFixedSize() const { return fFixedSize; }

 protected:
  std::unique_ptr<ViewPeer> MakePeer(ViewPeer* parent) override;
  void JoinedWindow() override;
  void PeerInvoked(BMessage* report) override;
  // The label's words, or the menu's name.
  std::string AccessibleName() const override;

 private:
  friend class BMenu;

  void MenuChanged();
  std::string ButtonText() const;
  MenuFieldPeer* Peer() const;

  BMenu* fMenu;
  BString fLabel;
  float fDivider;
  bool fFixedSize;
};
