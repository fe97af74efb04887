// SPDX-License-Identifier: MIT
// A multi-line plain-text editor. Its text wraps at the width of its text
// rectangle. The text is UTF-8. Tab moves the keyboard focus on, as in
// every control; Ctrl+Tab types a tab.
#pragma once

#include "platform/interface/BView.h"

class TextViewPeer;
struct text_run_array;

// What a text view passes up its handler chain (its parent view, and on
// to the window) when it refuses text that the user pasted, dropped or
// typed because the text would pass MaxBytes. Fields: "bytes" (int64), the
// length the text would have had, and "max_bytes" (int32), the bound.
// A paste or drop holding a run of more than B_MAX_UNBROKEN_RUN characters
// with no place to break a line is refused too (such a run takes the
// display long to lay out), with "unbroken" (int64), that run's length.
constexpr int32 B_MAX_UNBROKEN_RUN = 1000;
constexpr uint32 B_TEXT_REFUSED = four_char_code("_TRF");

class BTextView : public BView {
 public:
  // `textRect` in the view's own coordinates: where the text goes.
  BTextView(BRect frame, const char* name, BRect textRect, uint32 resizingMode, uint32 flags);

  // `runs` are style runs; this plain-text view takes none (pass null).
  // A text longer than MaxBytes is cut there, at a character's end.
  void SetText(const char* text, const text_run_array* runs = nullptr);
  // The text as the user sees it now (read from the widget while the view
  // is in a window). The pointer stays valid until the next call of Text
  // or SetText.
  const char* Text() const;
  int32 TextLength() const;
  // How many edits the user has made to the text while it showed in a
  // window (typing, pasting, cutting, undoing; SetText counts none), read
  // without waiting for the display: a change of the number says the user
  // changed the text. 0 out of a window.
  uint64 UserEdits() const;
  // When the view last took the keyboard focus, read without waiting for
  // the display, in the order that BTextControl::FocusOrder counts: larger
  // for a later focus; 0 while it never had it (and out of a window).
  uint64 FocusOrder() const;

  // The text wraps anew at the new rectangle's width.
  void SetTextRect(BRect textRect);
  BRect TextRect() const { return fTextRect; }
  // The most bytes of UTF-8 the text may hold (no bound by default). The
  // user's paste, drop or key that would make it longer is refused whole,
  // leaving the text as it was, and B_TEXT_REFUSED goes up the handler
  // chain. A text held already is not cut.
  void SetMaxBytes(int32 maxBytes);
  int32 MaxBytes() const { return fMaxBytes; }
  void MakeEditable(bool editable = true);
  bool IsEditable() const { return fEditable; }
  // Underlines, while the view shows, the words that the dictionary of
  // `language` (a tag such as "en_US"; see SpellChecker) lacks, a moment
  // after the user stops typing, and offers corrections in the view's
  // context menu. Quoted lines, addresses, URLs and a signature are left
  // alone. Null or empty, or without such a dictionary: none (the default).
  // The language it checks in already changes nothing (what was checked
  // stays).
  void SetSpellChecking(const char* language);

 protected:
  std::unique_ptr<ViewPeer> MakePeer(ViewPeer* parent) override;
  // The peer refused the user's text.
  void PeerInvoked(BMessage* report) override;

 private:
  TextViewPeer* Peer() const;

  mutable BString fText;
  BRect fTextRect;
  bool fEditable = true;
  int32 fMaxBytes;
  BString fSpelling;  // the language, or empty
};
