// SPDX-License-Identifier: MIT
// The widget of a text view: a plain-text editor in which Tab and
// Shift+Tab move the focus on and back, as in every other control, so the
// keyboard reaches the controls after it; Ctrl+Tab types a tab.
//
// It holds at most a set number of bytes of UTF-8: a paste, a drop or a
// key that would make the text longer is refused whole, the text stays as
// it was, and the widget says so through its `refused` function. A paste
// or drop that holds a run of more than B_MAX_UNBROKEN_RUN characters with no
// place to break a line is refused the same way: Qt lays out such a run
// in time that grows with its length times the text's.
#pragma once

#include <QTextEdit>
#include <functional>
#include <memory>
#include <string>

class SpellUnderliner;

class TextEdit : public QTextEdit {
 public:
  // Runs on the GUI thread when text is refused, with the length in bytes
  // the text would have had and, when a run without a line break was the
  // reason, that run's length in UTF-16 units (else 0).
  using Refused = std::function<void(qint64 bytes, qint64 unbroken)>;

  TextEdit(QWidget* parent, Refused refused);
  ~TextEdit() override;

  // The most bytes of UTF-8 the text may hold; what it holds already stays.
  void SetMaxBytes(qint64 maxBytes) { fMaxBytes = maxBytes; }
  // Underlines misspelt words with the dictionary of `language` (a tag
  // such as "en_US"), offering corrections in the context menu; empty:
  // no spell checking (the default).
  void SetSpelling(const std::string& language);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Paste and drop.
  void insertFromMimeData(const QMimeData* source) override;
  // The standard menu, under a misspelt word with its corrections first;
  // it opens without waiting for it to close.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // Whether `inserted`, put in place of the selection, keeps the text
  // within the bounds (its runs are checked when `pasted`); says so
  // through fRefused when it does not.
  bool Fits(const QString& inserted, bool pasted = false) const;
  // The length in bytes the text would have with `adding` bytes in place
  // of the selection.
  qint64 BytesWith(qint64 adding) const;
  // Puts `replacement` in place of what `word` selects, as typing it would.
  void Replace(const QTextCursor& word, const QString& replacement);

  Refused fRefused;
  qint64 fMaxBytes;
  std::unique_ptr<SpellUnderliner> fSpelling;  // null without spell checking
};
