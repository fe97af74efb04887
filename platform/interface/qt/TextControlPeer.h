// SPDX-License-Identifier: MIT
// The peer of a text control: a label part ("label") left of the divider
// and a QLineEdit ("edit") right of it. A drop of local files goes to the
// view as B_SIMPLE_DATA (FileDrop).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/interface/InterfaceDefs.h"
#include "platform/interface/qt/EditCount.h"
#include "platform/interface/qt/ViewPeer.h"

class TextControlPeer final : public ViewPeer {
 public:
  TextControlPeer(ViewPeer* parent, const PeerIdentity& identity, const char* label, const char* text);

  void SetLabel(const char* label);
  void SetText(const char* text);
  // The edit box's text as UTF-8; waits for the GUI thread. Empty when
  // the widgets are gone.
  std::string Text() const;
  void SetDivider(float position);
  // Password echo (a mark per character) or normal echo.
  void HideTyping(bool hide);
  void SetAlignment(alignment label, alignment text);
  // Completes the typed text from `entries` (shared, never changed); null
  // for no completion.
  void SetCompletions(std::shared_ptr<const std::vector<std::string>> entries);
  // Underlines misspelt words with the dictionary of `language` (a tag
  // such as "en_US"), offering corrections in the context menu; empty:
  // no spell checking (the default). See FieldUnderliner.
  void SetSpelling(const std::string& language);
  // How many edits the user has made (see EditCount); never waits.
  uint64 Edits() const { return fEdits->Value(); }
  // When the edit box last took the focus (see EditCount); never waits.
  uint64 FocusOrder() const { return fEdits->FocusOrder(); }

 private:
  TextControlPeer(ViewPeer* parent, const PeerIdentity& identity, const char* label, const char* text,
                  std::shared_ptr<EditCount> edits);

  std::shared_ptr<EditCount> fEdits;
};
