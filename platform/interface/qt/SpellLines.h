// SPDX-License-Identifier: MIT
// What a spell underliner knows of its lines: a dictionary opened on a
// thread of the lines' own, lines checked there when asked for, and the
// misspelt words found in each remembered by the line's text, so that the
// GUI thread only looks them up. Also the context menu's spelling part.
// Lives on the GUI thread.
#pragma once

#include <QHash>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QThread>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

class QMenu;
class SpellChecker;

class SpellLines : public QObject {
 public:
  // Where the misspelt words of a line are: start and length in UTF-16 units.
  using Spans = QVector<QPair<int, int>>;
  // Runs on the GUI thread to put `replacement` in place of the `length`
  // units at `start` of the line that the menu was made for.
  using Replace = std::function<void(int start, int length, const QString& replacement)>;

  // Opens the dictionary of `language` on the thread (without one nothing
  // is ever misspelt). `changed` runs on the GUI thread once it is open,
  // whenever results come and when every line must be asked for again:
  // the owner asks for its lines and redraws.
  SpellLines(const std::string& language, std::function<void()> changed);
  // Waits for the line being checked, if any.
  ~SpellLines() override;

  // Whether the dictionary is open and there.
  bool HasDictionary() const;
  // The misspelt words of `line`; null while it was not checked.
  const Spans* Find(const QString& line) const;
  // Checks those of `lines` that are not known nor being checked.
  void Ask(const QStringList& lines);
  // Whether `line` needs asking for.
  bool Unknown(const QString& line) const { return !fChecked.contains(line) && !fAsked.contains(line); }

  // When UTF-16 unit `at` of `line` is in or at the end of a misspelt
  // word, puts at the top of `menu` its suggestions (at most eight, each
  // given to `replace`), "Add to dictionary" and "Ignore", then a
  // separator; else nothing.
  void AddActions(QMenu* menu, const QString& line, int at, const Replace& replace);

 private:
  void Opened(std::shared_ptr<SpellChecker> checker);
  void Checked(const QHash<QString, Spans>& results);
  // The word lists changed: every line is checked again.
  void Forget();

  std::function<void()> fChanged;
  QThread fThread;
  QObject* fWorker;  // lives on fThread; deleted when it finishes
  std::shared_ptr<std::atomic<bool>> fStop;
  std::shared_ptr<SpellChecker> fChecker;  // null until opened
  QHash<QString, Spans> fChecked;          // line text to its misspelt words
  QSet<QString> fAsked;                    // lines on the thread now
};
