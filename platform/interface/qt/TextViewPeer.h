// SPDX-License-Identifier: MIT
// The peer of a text view: a plain-text QTextEdit that wraps lines at a
// fixed pixel width (the text rectangle's) and holds at most a set number
// of bytes (see TextEdit). A drop of local files goes to the view as
// B_SIMPLE_DATA (FileDrop).
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/interface/qt/EditCount.h"
#include "platform/interface/qt/ViewPeer.h"

class TextViewPeer final : public ViewPeer {
 public:
  // `maxBytes`: the most bytes of UTF-8 the user may make the text; a paste,
  // drop or key that would pass it, or a paste or drop that TextEdit finds
  // too long to lay out, is refused and reported to the view's window as
  // kPeerInvoked with kPeerRefusedBytes (and kPeerRefusedRun).
  TextViewPeer(ViewPeer* parent, const PeerIdentity& identity, const char* text, int64 maxBytes);

  void SetText(const char* text);
  // The text as UTF-8; waits for the GUI thread. Empty when the widgets are gone.
  std::string Text() const;
  // Pixels from the text's left edge at which lines wrap. Widths set while
  // the display is busy are applied once, the last one: each costs a
  // layout of the whole text.
  void SetWrapWidth(float width);
  void SetEditable(bool editable);
  void SetMaxBytes(int64 maxBytes);
  // See TextEdit::SetSpelling.
  void SetSpelling(const std::string& language);
  // How many edits the user has made (see EditCount); never waits.
  uint64 Edits() const { return fEdits->Value(); }
  // When the text last took the keyboard focus (see EditCount); never waits.
  uint64 FocusOrder() const { return fEdits->FocusOrder(); }

 private:
  TextViewPeer(ViewPeer* parent, const PeerIdentity& identity, const char* text, int64 maxBytes,
               std::shared_ptr<EditCount> edits);

  std::shared_ptr<EditCount> fEdits;
  std::shared_ptr<std::atomic<int>> fWrapWidth;  // the last width set, in pixels
};
