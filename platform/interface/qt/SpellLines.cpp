// SPDX-License-Identifier: MIT
#include "platform/interface/qt/SpellLines.h"

#include <QMenu>

#include "platform/spelling/SpellChecker.h"
#include "platform/spelling/SpellScan.h"
#include "platform/support/Translation.h"

namespace {

// The most line texts remembered; past it the memory starts again.
constexpr int kMostRemembered = 20000;

// The UTF-16 units of `utf8` (well-formed, as QString::toUtf8 makes it).
int Utf16Units(std::string_view utf8) {
  int units = 0;
  for (const char c : utf8) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // A continuation byte (10xxxxxx) adds nothing, so each character counts once, at its lead
    // byte. Lead bytes from 0xF0 start four-byte sequences, which UTF-16 holds as a surrogate
    // pair: "é" gives 1, an emoji 2.
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

// The misspelt words of `line`, in UTF-16 units.
SpellLines::Spans MisspeltIn(const SpellChecker& checker, const QString& line) {
  const QByteArray bytes = line.toUtf8();
  const std::string_view utf8(bytes.constData(), size_t(bytes.size()));
  SpellLines::Spans spans;
  size_t counted = 0;
  int units = 0;
  for (const SpellScan::Span& word : SpellScan::Misspelt(checker, utf8)) {
    // Counts just the bytes since the previous word, so the line is walked once. This needs the
    // words in ascending order without overlap, else the subtraction wraps. In "é teh" the word
    // starts at byte 3 but at unit 2, giving the span {2, 3}.
    units += Utf16Units(utf8.substr(counted, word.offset - counted));
    const int length = Utf16Units(utf8.substr(word.offset, word.length));
    spans.append({units, length});
    units += length;
    counted = word.offset + word.length;
  }
  return spans;
}

}  // namespace

// The worker has no parent, because Qt moves no object that has one to another thread. Calls
// invoked on it run on fThread, and calls invoked on this object come back to the GUI thread, so
// fChecker stays null until Opened runs there.
SpellLines::SpellLines(const std::string& language, std::function<void()> changed)
    : fChanged(std::move(changed)), fWorker(new QObject), fStop(std::make_shared<std::atomic<bool>>(false)) {
  fWorker->moveToThread(&fThread);
  connect(&fThread, &QThread::finished, fWorker, &QObject::deleteLater);
  fThread.start();
  QMetaObject::invokeMethod(fWorker, [this, language] {
    auto checker = std::make_shared<SpellChecker>(language);
    QMetaObject::invokeMethod(this, [this, checker] { Opened(checker); });
  });
}

SpellLines::~SpellLines() {
  // The thread's calls back are posted to this object, so they end here:
  // none is queued after the thread has stopped.
  fStop->store(true);
  fThread.quit();
  fThread.wait();
}

bool SpellLines::HasDictionary() const { return fChecker && fChecker->HasDictionary(); }

// The pointer leads into fChecked, so use it before Checked or Forget next changes the table.
const SpellLines::Spans* SpellLines::Find(const QString& line) const {
  const auto found = fChecked.constFind(line);
  return found != fChecked.constEnd() ? &*found : nullptr;
}

void SpellLines::Ask(const QStringList& lines) {
  if (!HasDictionary()) return;
  QStringList asking;
  for (const QString& line : lines) {
    if (!Unknown(line)) continue;
    // Marked at once, so a text that occurs twice in `lines` is checked once.
    fAsked.insert(line);
    asking.append(line);
  }
  if (asking.isEmpty()) return;
  // The whole batch comes back in one call, so the owner is told once, not once per line.
  QMetaObject::invokeMethod(fWorker, [this, asking, checker = fChecker, stop = fStop] {
    QHash<QString, Spans> results;
    for (const QString& line : asking) {
      if (stop->load()) return;
      results.insert(line, MisspeltIn(*checker, line));
    }
    QMetaObject::invokeMethod(this, [this, results] { Checked(results); });
  });
}

void SpellLines::Opened(std::shared_ptr<SpellChecker> checker) {
  fChecker = std::move(checker);
  if (fChecker->HasDictionary()) fChanged();
}

void SpellLines::Checked(const QHash<QString, Spans>& results) {
  // With 19,990 remembered, a batch of 20 empties the table first and leaves 20. Forgotten lines
  // count as unknown again, so the owner's next Ask checks them anew.
  if (fChecked.size() + results.size() > kMostRemembered) fChecked.clear();
  for (auto result = results.begin(); result != results.end(); ++result) {
    fChecked.insert(result.key(), result.value());
    fAsked.remove(result.key());
  }
  fChanged();
}

void SpellLines::Forget() {
  fChecked.clear();
  fChanged();
}

void SpellLines::AddActions(QMenu* menu, const QString& line, int at, const Replace& replace) {
  const Spans* spans = HasDictionary() ? Find(line) : nullptr;
  if (spans == nullptr) return;
  for (const auto& span : *spans) {
    // Both ends count: a word at 4 of length 3 matches from 4 to 7, so a cursor just behind it
    // still finds it.
    if (at < span.first || at > span.first + span.second) continue;
    const std::string spelt = line.mid(span.first, span.second).toStdString();
    // Everything goes in before this action, which keeps the suggestions in order; in an empty
    // menu it is null and insertAction appends.
    QAction* first = menu->actions().value(0);
    for (const std::string& suggestion : fChecker->Suggestions(spelt)) {
      const QString replacement = QString::fromStdString(suggestion);
      QAction* action = new QAction(replacement, menu);
      connect(action, &QAction::triggered, this,
              [span, replacement, replace] { replace(span.first, span.second, replacement); });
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
