// SPDX-License-Identifier: MIT
// A labelled one-line text field. The label sits left of the divider, the
// edit box right of it; a divider of 0 leaves no room for the label. The
// message, when there is one, is sent when the user ends an edit (Return
// or leaving the field after a change). The text is UTF-8.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/interface/BControl.h"

class TextControlPeer;

class BTextControl : public BControl {
 public:
  // `label` and `text` may be null (empty); takes ownership of `message`
  // (may be null).
  BTextControl(BRect frame, const char* name, const char* label, const char* text, BMessage* message,
               uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

  void SetText(const char* text);
  // The text as the user sees it now (read from the widget while the
  // control is in a window). The pointer stays valid until the next call
  // of Text or SetText.
  const char* Text() const;
  // How many edits the user has made to the text while it showed in a
  // window (typing, pasting, cutting, undoing; SetText counts none), read
  // without waiting for the display: a change of the number says the user
  // changed the text. 0 out of a window.
  uint64 UserEdits() const;
  // When the field last took the keyboard focus, read without waiting for
  // the display: a place in the order in which the fields of the process
  // take it, larger for a later one; 0 while it never had it (and out of a
  // window).
  uint64 FocusOrder() const;

  // True shows a mark for each character typed instead of the text, for a
  // password. Text() still returns what was typed.
  void HideTyping(bool hide);
  bool IsTypingHidden() const { return fTypingHidden; }

  void SetLabel(const char* label) override;
  // In the control's own coordinates.
  void SetDivider(float position);
  float Divider() const { return fDivider; }
  void SetAlignment(alignment label, alignment text);
  // While the user types, offers the entries that begin with the typed
  // text (letter case ignored) to complete it; in a text holding commas,
  // the text after the last of them (blanks skipped), which a chosen entry
  // replaces, so that each member of a list of addresses completes.
  // `entries` (UTF-8) is shared with the display and must not change;
  // null or empty offers none.
  void SetCompletions(std::shared_ptr<const std::vector<std::string>> entries);
  void GetAlignment(alignment* label, alignment* text) const;
  // Underlines, while the field shows, the words that the dictionary of
  // `language` (a tag such as "en_US"; see SpellChecker) lacks, a moment
  // after the user stops typing, and offers corrections in the field's
  // context menu. Addresses and URLs are left alone, and so is a field
  // that hides its typing. Null or empty, or without such a dictionary:
  // none (the default). The language it checks in already changes
  // nothing (what was checked stays).
  void SetSpellChecking(const char* language);

 protected:
  std::unique_ptr<ViewPeer> MakePeer(ViewPeer* parent) override;
  // Sends the message only when there is one.
  void PeerInvoked(BMessage* report) override;

 private:
  TextControlPeer* Peer() const;

  mutable BString fText;
  float fDivider;
  alignment fLabelAlignment = B_ALIGN_LEFT;
  alignment fTextAlignment = B_ALIGN_LEFT;
  bool fTypingHidden = false;
  std::shared_ptr<const std::vector<std::string>> fCompletions;
  BString fSpelling;  // the language, or empty
};
