// SPDX-License-Identifier: MIT
#include "platform/interface/qt/TextEdit.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBoundaryFinder>
#include <QTextDocumentFragment>
#include <algorithm>
#include <limits>

#include "platform/interface/BTextView.h"
#include "platform/interface/qt/SpellUnderliner.h"

namespace {

// The length of `text` in UTF-8, as QString::toUtf8 makes it (a lone
// surrogate becomes a three-byte replacement character).
qint64 Utf8Bytes(QStringView text) {
  // Counts without building the converted text. "aé€" gives 1 + 2 + 3 = 6; a surrogate pair gives
  // 4 and takes two units, hence the extra step of `i`.
  qint64 bytes = 0;
  for (qsizetype i = 0; i < text.size(); i++) {
    const char16_t unit = text[i].unicode();
    if (unit < 0x80) {
      bytes += 1;
    } else if (unit < 0x800) {
      bytes += 2;
    } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      bytes += 4;
      i++;
    } else {
      bytes += 3;
    }
  }
  return bytes;
}

// The longest stretch of `text` between two places where a line may
// break, without the blanks that end it, in UTF-16 units.
qint64 LongestUnbrokenRun(const QString& text) {
  QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
  qint64 longest = 0;
  // In "ab cde" the boundaries are 3 and 6: the first stretch "ab " counts 2 without its blank,
  // the second 3, so the result is 3. A stretch of blanks counts 0.
  for (qsizetype from = 0, to = 0; (to = breaks.toNextBoundary()) != -1; from = to) {
    qsizetype end = to;
    while (end > from && text[end - 1].isSpace()) end--;
    longest = std::max(longest, qint64(end - from));
  }
  return longest;
}

}  // namespace

TextEdit::TextEdit(QWidget* parent, Refused refused)
    : QTextEdit(parent), fRefused(std::move(refused)), fMaxBytes(std::numeric_limits<qint64>::max()) {
  setAcceptRichText(false);
  setTabChangesFocus(true);
}

// Defined here, where SpellUnderliner is a complete type, as the unique_ptr needs. The member goes
// before the QTextEdit base, so the underliner can still clear its underlines on this edit.
TextEdit::~TextEdit() = default;

void TextEdit::SetSpelling(const std::string& language) {
  // The old underliner goes first, as its destructor clears the edit's extra selections; two at
  // once would overwrite each other's.
  fSpelling.reset();
  if (!language.empty()) fSpelling = std::make_unique<SpellUnderliner>(this, language);
}

void TextEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier && !isReadOnly()) {
    if (Fits(QStringLiteral("\t"))) insertPlainText(QStringLiteral("\t"));
    event->accept();
    return;
  }
  // A key with Ctrl, Alt or Meta is a command (Ctrl+A, Ctrl+V), not text.
  const bool plain =
      !isReadOnly() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  // Backspace and similar keys carry no printable text, so they reach QTextEdit even when the text
  // is full. Shift is not among the command modifiers, so capitals are checked too.
  const bool types = plain && !event->text().isEmpty() && event->text().at(0).isPrint();
  const bool breaks = plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
  if ((types && !Fits(event->text())) || (breaks && !Fits(QStringLiteral("\n")))) {
    event->accept();
    return;
  }
  QTextEdit::keyPressEvent(event);
}

void TextEdit::insertFromMimeData(const QMimeData* source) {
  if (isReadOnly() || !source->hasText()) {
    QTextEdit::insertFromMimeData(source);
    return;
  }
  if (Fits(source->text(), true)) QTextEdit::insertFromMimeData(source);
}

void TextEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu(event->pos());
  // Without an underliner, or in a read-only text, the standard menu stays as it is.
  if (fSpelling && !isReadOnly()) {
    fSpelling->AddActions(
        menu, cursorForPosition(event->pos()).position(),
        [this](const QTextCursor& word, const QString& replacement) { Replace(word, replacement); });
  }
  // popup() returns while the menu is open, so the menu has to delete itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void TextEdit::Replace(const QTextCursor& word, const QString& replacement) {
  // Selecting the word first makes Fits count it as replaced and insertPlainText overwrite it.
  // When the replacement is refused, the word stays selected.
  setTextCursor(word);
  if (Fits(replacement)) insertPlainText(replacement);
}

bool TextEdit::Fits(const QString& inserted, bool pasted) const {
  const qint64 adding = Utf8Bytes(inserted);
  // A UTF-16 unit never takes more than three bytes of UTF-8, so most
  // texts fit without being counted.
  const qint64 most = 3 * qint64(document()->characterCount());
  // With 1,000 characters, a limit of 4,000 and 500 bytes to add, 3,000 <= 3,500 settles it. With
  // 1,500 to add, 3,000 <= 2,500 fails and BytesWith counts exactly. The selection is left out
  // here, which can only make the estimate too high. The first test keeps the difference from
  // going below zero.
  const bool surelyFits = adding <= fMaxBytes && most <= fMaxBytes - adding;
  if (!surelyFits && BytesWith(adding) > fMaxBytes) {
    fRefused(BytesWith(adding), 0);
    return false;
  }
  const qint64 unbroken = pasted ? LongestUnbrokenRun(inserted) : 0;
  if (unbroken <= B_MAX_UNBROKEN_RUN) return true;
  fRefused(BytesWith(adding), unbroken);
  return false;
}

qint64 TextEdit::BytesWith(qint64 adding) const {
  const QTextCursor cursor = textCursor();
  // The fragment's toPlainText() separates lines with "\n", one byte, as the whole text does.
  // QTextCursor::selectedText() would give U+2029, three bytes, and too much would be subtracted.
  const qint64 selected = cursor.hasSelection() ? Utf8Bytes(cursor.selection().toPlainText()) : 0;
  return Utf8Bytes(toPlainText()) - selected + adding;
}
