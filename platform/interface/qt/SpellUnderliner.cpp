// SPDX-License-Identifier: MIT
#include "platform/interface/qt/SpellUnderliner.h"

#include <QMenu>
#include <QScrollBar>
#include <QTextEdit>
#include <climits>

#include "platform/spelling/SpellChecker.h"
#include "platform/spelling/SpellScan.h"
#include "platform/support/Translation.h"

namespace {

// How long typing or scrolling rests before the lines on screen are checked.
constexpr int kPauseMs = 400;
// The most line texts remembered; past it the memory starts again.
constexpr int kMostRemembered = 20000;

// The UTF-16 units of `utf8` (well-formed, as QString::toUtf8 makes it).
int Utf16Units(std::string_view utf8) {
  // Continuation bytes (10xxxxxx) count nothing, so the lead byte alone stands for its character.
  // A lead byte from 0xF0 up starts a four-byte character, which UTF-16 holds as a surrogate pair:
  // "é" (two bytes) gives 1, an emoji of four bytes gives 2.
  int units = 0;
  for (const char c : utf8) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

// The misspelt words of `line`, in UTF-16 units.
QVector<QPair<int, int>> MisspeltIn(const SpellChecker& checker, const QString& line) {
  const QByteArray bytes = line.toUtf8();
  const std::string_view utf8(bytes.constData(), size_t(bytes.size()));
  QVector<QPair<int, int>> spans;
  // `counted` is the byte up to which `units` is known, so a word adds just the gap before it and
  // its own length instead of counting from the line's start again. This needs the words in
  // ascending order without overlap. For "é teh" the word is at byte 3; the gap "é " is 2 units,
  // so the span is {2, 3}.
  size_t counted = 0;
  int units = 0;
  for (const SpellScan::Span& word : SpellScan::Misspelt(checker, utf8)) {
    units += Utf16Units(utf8.substr(counted, word.offset - counted));
    const int length = Utf16Units(utf8.substr(word.offset, word.length));
    spans.append({units, length});
    units += length;
    counted = word.offset + word.length;
  }
  return spans;
}

// Document positions count UTF-16 units, as the spans do, so a span's start is added to the
// block's position as it is. The span must come from the block's present text.
QTextCursor Selecting(const QTextBlock& block, const QPair<int, int>& span) {
  QTextCursor cursor(block);
  cursor.setPosition(block.position() + span.first);
  cursor.setPosition(block.position() + span.first + span.second, QTextCursor::KeepAnchor);
  return cursor;
}

}  // namespace

// The checker is made on the worker thread and handed back through Opened on the GUI thread. Until
// then fChecker is null and Changed and CheckShown do nothing. The separator starts at INT_MAX,
// which puts no line in a signature.
SpellUnderliner::SpellUnderliner(QTextEdit* edit, const std::string& language)
    : fEdit(edit),
      fWorker(new QObject),
      fStop(std::make_shared<std::atomic<bool>>(false)),
      fSeparator(INT_MAX) {
  fPause.setSingleShot(true);
  fPause.setInterval(kPauseMs);
  connect(&fPause, &QTimer::timeout, this, &SpellUnderliner::CheckShown);
  connect(edit->document(), &QTextDocument::contentsChanged, this, &SpellUnderliner::Changed);
  connect(edit->verticalScrollBar(), &QScrollBar::valueChanged, this, &SpellUnderliner::Changed);
  // The worker has no parent, since Qt does not move an object with a parent to another thread.
  // The thread's end deletes it.
  fWorker->moveToThread(&fThread);
  connect(&fThread, &QThread::finished, fWorker, &QObject::deleteLater);
  fThread.start();
  QMetaObject::invokeMethod(fWorker, [this, language] {
    auto checker = std::make_shared<SpellChecker>(language);
    QMetaObject::invokeMethod(this, [this, checker] { Opened(checker); });
  });
}

SpellUnderliner::~SpellUnderliner() {
  // The thread's calls back to this underliner are posted to it, so they
  // end here: none is queued after the thread has stopped.
  fStop->store(true);
  // quit() ends the event loop after the function now running, so the stop flag is set first: a
  // running check gives up at its next line and wait() is short. Waiting also keeps `this` valid
  // for the functions on the thread that capture it.
  fThread.quit();
  fThread.wait();
  fEdit->setExtraSelections({});
}

void SpellUnderliner::Opened(std::shared_ptr<SpellChecker> checker) {
  fChecker = std::move(checker);
  // Changes made before the checker arrived were ignored, so the lines on screen are checked here
  // without waiting for one.
  if (fChecker->HasDictionary()) CheckShown();
}

void SpellUnderliner::Changed() {
  if (!fChecker || !fChecker->HasDictionary()) return;
  // Results are kept by line text, so lines that merely moved get their underlines back at once,
  // while an edited line has none until its new text is checked.
  Redraw();
  // Starting a running timer restarts it, so a stretch of typing leads to one check, kPauseMs
  // after the last change.
  fPause.start();
}

void SpellUnderliner::CheckShown() {
  if (!fChecker || !fChecker->HasDictionary()) return;
  const QTextBlock last = LastShown();
  // Comes before the loop and Redraw, since both ask InSignature, which compares with this number.
  fSeparator = FindSeparator(last);
  QStringList lines;
  for (QTextBlock block = FirstShown(); block.isValid() && !InSignature(block); block = block.next()) {
    const QString text = block.text();
    // fAsked holds the texts that are with the worker. It keeps a second check from sending them
    // again, and a text that stands on several lines is sent once.
    if (!fChecked.contains(text) && !fAsked.contains(text)) {
      fAsked.insert(text);
      lines.append(text);
    }
    if (block == last) break;
  }
  Redraw();
  if (lines.isEmpty()) return;
  // The worker gets its own copy of the texts and shares of the checker and the stop flag; it does
  // not touch the edit or the document, which belong to the GUI thread. The results go back as one
  // batch to Checked.
  QMetaObject::invokeMethod(fWorker, [this, lines, checker = fChecker, stop = fStop] {
    QHash<QString, Spans> results;
    for (const QString& line : lines) {
      if (stop->load()) return;
      results.insert(line, MisspeltIn(*checker, line));
    }
    QMetaObject::invokeMethod(this, [this, results] { Checked(results); });
  });
}

void SpellUnderliner::Checked(const QHash<QString, Spans>& results) {
  // The room is judged before the batch goes in. With 19,990 texts remembered and 30 arriving, the
  // memory is emptied and then holds those 30.
  if (fChecked.size() + results.size() > kMostRemembered) fChecked.clear();
  for (auto result = results.begin(); result != results.end(); ++result) {
    fChecked.insert(result.key(), result.value());
    fAsked.remove(result.key());
  }
  Redraw();
}

void SpellUnderliner::Forget() {
  // A new personal or ignored word can change the result of any remembered line, so the lines on
  // screen are asked for again.
  fChecked.clear();
  CheckShown();
}

void SpellUnderliner::Redraw() {
  QTextCharFormat underline;
  underline.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
  underline.setUnderlineColor(Qt::red);
  QList<QTextEdit::ExtraSelection> selections;
  const QTextBlock last = LastShown();
  for (QTextBlock block = FirstShown(); block.isValid() && !InSignature(block); block = block.next()) {
    // A line with no entry is not checked yet and is left plain; a line with an empty list was
    // checked and has no misspelt word.
    const auto found = fChecked.constFind(block.text());
    if (found != fChecked.constEnd()) {
      for (const auto& span : *found) selections.append({Selecting(block, span), underline});
    }
    if (block == last) break;
  }
  // Replaces the whole former set, so underlines that no longer apply go without being removed one
  // by one. Extra selections are not part of the document: they change no text and leave the undo
  // history alone.
  fEdit->setExtraSelections(selections);
}

void SpellUnderliner::AddActions(QMenu* menu, int position, const Replace& replace) {
  const QTextBlock block = fEdit->document()->findBlock(position);
  if (!fChecker || !block.isValid() || InSignature(block)) return;
  const auto found = fChecked.constFind(block.text());
  if (found == fChecked.constEnd()) return;
  // Both ends count as inside the word: for the span {2, 3} the positions 2 to 5 match, so a click
  // just behind the last letter still finds it.
  const int at = position - block.position();
  for (const auto& span : *found) {
    if (at < span.first || at > span.first + span.second) continue;
    const QTextCursor word = Selecting(block, span);
    const std::string spelt = word.selectedText().toStdString();
    // The action that headed the menu before; inserting before it keeps the new entries in the
    // order they are added. It is null for an empty menu, and insertAction then appends.
    QAction* first = menu->actions().value(0);
    for (const std::string& suggestion : fChecker->Suggestions(spelt)) {
      const QString replacement = QString::fromStdString(suggestion);
      QAction* action = new QAction(replacement, menu);
      // `this` as the context ends the connection with the underliner, which may be replaced while
      // the menu is still open. The cursor is captured by value and follows edits of the document
      // until the action is chosen.
      connect(action, &QAction::triggered, this,
              [word, replacement, replace] { replace(word, replacement); });
      menu->insertAction(first, action);
    }
    QAction* add = new QAction(QString::fromUtf8(T("Add to dictionary")), menu);
    connect(add, &QAction::triggered, this, [this, spelt] {
      fChecker->AddToPersonal(spelt);
      Forget();
    });
    QAction* ignore = new QAction(QString::fromUtf8(T("Ignore")), menu);
    connect(ignore, &QAction::triggered, this, [this, spelt] {
      fChecker->Ignore(spelt);
      Forget();
    });
    menu->insertAction(first, add);
    menu->insertAction(first, ignore);
    menu->insertSeparator(first);
    return;
  }
}

QTextBlock SpellUnderliner::FirstShown() const { return fEdit->cursorForPosition(QPoint(0, 0)).block(); }

QTextBlock SpellUnderliner::LastShown() const {
  // cursorForPosition takes viewport coordinates, and for a point below the text it gives the
  // nearest position, so a short document ends at its last line.
  const QRect view = fEdit->viewport()->rect();
  return fEdit->cursorForPosition(view.bottomRight()).block();
}

int SpellUnderliner::FindSeparator(const QTextBlock& last) const {
  // Starts at the document's beginning and not at the first line on screen, because the separator
  // may be scrolled out above the view.
  for (QTextBlock block = fEdit->document()->begin(); block.isValid(); block = block.next()) {
    // A separator is at most three characters and the block's end.
    if (block.length() <= 4 && SpellScan::IsSignatureSeparator(block.text().toStdString()))
      return block.blockNumber();
    if (block == last) break;
  }
  return INT_MAX;
}
