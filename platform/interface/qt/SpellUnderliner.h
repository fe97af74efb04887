// SPDX-License-Identifier: MIT
// The spell checking of a text edit: a red wavy line under each misspelt
// word, drawn as the edit's extra selections. The words are checked (see
// SpellLines) a short pause after the last change or scroll, and only in
// the lines on screen that were not checked before (a line is known by
// its text). Quoted lines, addresses, URLs and everything after a
// signature separator are not checked (see SpellScan).
#pragma once

#include <QObject>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <functional>
#include <string>

#include "platform/interface/qt/SpellLines.h"

class QMenu;
class QTextEdit;

class SpellUnderliner : public QObject {
 public:
  // Runs on the GUI thread to put `replacement` in place of the word that
  // `word` selects.
  using Replace = std::function<void(const QTextCursor& word, const QString& replacement)>;

  // Checks `edit`'s text with the dictionary of `language` (without one
  // nothing is underlined). `edit` outlives the underliner; destroying
  // the underliner removes the underlines.
  SpellUnderliner(QTextEdit* edit, const std::string& language);
  ~SpellUnderliner() override;

  // When the word at document `position` is underlined, puts at the top
  // of `menu` its suggestions, "Add to dictionary" and "Ignore" (see
  // SpellLines::AddActions); else nothing.
  void AddActions(QMenu* menu, int position, const Replace& replace);

 private:
  // The text or its view changed: underlines from what is known now, and
  // a check after the pause.
  void Changed();
  // Asks for the lines on screen and redraws.
  void CheckShown();
  void Redraw();
  // The first and last lines on screen.
  QTextBlock FirstShown() const;
  QTextBlock LastShown() const;
  // Whether `block` is below a signature separator (known at the last check).
  bool InSignature(const QTextBlock& block) const { return block.blockNumber() > fSeparator; }
  // The number of the first separator line up to `last`, or INT_MAX.
  int FindSeparator(const QTextBlock& last) const;

  QTextEdit* fEdit;
  QTimer fPause;
  int fSeparator;
  SpellLines fLines;  // last: its calls back reach the members above
};
