// SPDX-License-Identifier: MIT
// The spell checking of a text edit: a red wavy line under each misspelt
// word, drawn as the edit's extra selections. The words are checked on a
// thread of the underliner's own, a short pause after the last change or
// scroll, and only in the lines on screen that were not checked before
// (a line is known by its text); the GUI thread only looks results up.
// Quoted lines, addresses, URLs and everything after a signature
// separator are not checked (see SpellScan).
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
#include <QTimer>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

class QMenu;
class QTextEdit;
class SpellChecker;

class SpellUnderliner : public QObject {
 public:
  // Runs on the GUI thread to put `replacement` in place of the word that
  // `word` selects.
  using Replace = std::function<void(const QTextCursor& word, const QString& replacement)>;

  // Checks `edit`'s text with the dictionary of `language` (opened on the
  // underliner's thread; without one nothing is underlined). `edit`
  // outlives the underliner; destroying the underliner removes the
  // underlines.
  SpellUnderliner(QTextEdit* edit, const std::string& language);
  ~SpellUnderliner() override;

  // When the word at document `position` is underlined, puts at the top
  // of `menu` its suggestions (at most eight, each given to `replace`),
  // "Add to dictionary" and "Ignore", then a separator; else nothing.
  void AddActions(QMenu* menu, int position, const Replace& replace);

 private:
  // Where the misspelt words of a line are: start and length in UTF-16 units.
  using Spans = QVector<QPair<int, int>>;

  void Opened(std::shared_ptr<SpellChecker> checker);
  // The text or its view changed: underlines from what is known now, and
  // a check after the pause.
  void Changed();
  void CheckShown();
  void Checked(const QHash<QString, Spans>& results);
  // The word lists changed: every line is checked again.
  void Forget();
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
  QThread fThread;
  QObject* fWorker;  // lives on fThread; deleted when it finishes
  std::shared_ptr<std::atomic<bool>> fStop;
  std::shared_ptr<SpellChecker> fChecker;  // null until opened
  QHash<QString, Spans> fChecked;          // line text to its misspelt words
  QSet<QString> fAsked;                    // lines on the thread now
  int fSeparator;
};
