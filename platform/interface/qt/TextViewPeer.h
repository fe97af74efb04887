// SPDX-License-Identifier: MIT
// The peer of a text view: a plain-text QTextEdit that wraps lines at a
// fixed pixel width (the text rectangle's).
#pragma once

#include <memory>
#include <string>

#include "platform/interface/qt/EditCount.h"
#include "platform/interface/qt/ViewPeer.h"

class TextViewPeer final : public ViewPeer {
 public:
  TextViewPeer(ViewPeer* parent, const PeerIdentity& identity, const char* text);

  void SetText(const char* text);
  // The text as UTF-8; waits for the GUI thread. Empty when the widgets are gone.
  std::string Text() const;
  // Pixels from the text's left edge at which lines wrap.
  void SetWrapWidth(float width);
  void SetEditable(bool editable);
  // How many edits the user has made (see EditCount); never waits.
  uint64 Edits() const { return fEdits->Value(); }

 private:
  TextViewPeer(ViewPeer* parent, const PeerIdentity& identity, const char* text,
               std::shared_ptr<EditCount> edits);

  std::shared_ptr<EditCount> fEdits;
};
