// SPDX-License-Identifier: MIT
#include "platform/interface/qt/SpellUnderliner.h"

#include <QMenu>
#include <QScrollBar>
#include <QTextEdit>
#include <climits>

#include "platform/spelling/SpellScan.h"

namespace {

// How long typing or scrolling rests before the lines on screen are checked.
constexpr int kPauseMs = 400;

QTextCursor Selecting(const QTextBlock& block, int start, int length) {
  QTextCursor cursor(block);
  cursor.setPosition(block.position() + start);
  cursor.setPosition(block.position() + start + length, QTextCursor::KeepAnchor);
  return cursor;
}

}  // namespace

SpellUnderliner::SpellUnderliner(QTextEdit* edit, const std::string& language)
    : fEdit(edit), fSeparator(INT_MAX), fLines(language, [this] { CheckShown(); }) {
  fPause.setSingleShot(true);
  fPause.setInterval(kPauseMs);
  connect(&fPause, &QTimer::timeout, this, &SpellUnderliner::CheckShown);
  connect(edit->document(), &QTextDocument::contentsChanged, this, &SpellUnderliner::Changed);
  connect(edit->verticalScrollBar(), &QScrollBar::valueChanged, this, &SpellUnderliner::Changed);
}

SpellUnderliner::~SpellUnderliner() { fEdit->setExtraSelections({}); }

void SpellUnderliner::Changed() {
  if (!fLines.HasDictionary()) return;
  Redraw();
  fPause.start();
}

void SpellUnderliner::CheckShown() {
  if (!fLines.HasDictionary()) return;
  const QTextBlock last = LastShown();
  fSeparator = FindSeparator(last);
  QStringList lines;
  for (QTextBlock block = FirstShown(); block.isValid() && !InSignature(block); block = block.next()) {
    const QString text = block.text();
    if (fLines.Unknown(text)) lines.append(text);
    if (block == last) break;
  }
  Redraw();
  fLines.Ask(lines);
}

void SpellUnderliner::Redraw() {
  QTextCharFormat underline;
  underline.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
  underline.setUnderlineColor(Qt::red);
  QList<QTextEdit::ExtraSelection> selections;
  const QTextBlock last = LastShown();
  for (QTextBlock block = FirstShown(); block.isValid() && !InSignature(block); block = block.next()) {
    if (const SpellLines::Spans* spans = fLines.Find(block.text())) {
      for (const auto& span : *spans)
        selections.append({Selecting(block, span.first, span.second), underline});
    }
    if (block == last) break;
  }
  fEdit->setExtraSelections(selections);
}

void SpellUnderliner::AddActions(QMenu* menu, int position, const Replace& replace) {
  const QTextBlock block = fEdit->document()->findBlock(position);
  if (!block.isValid() || InSignature(block)) return;
  fLines.AddActions(menu, block.text(), position - block.position(),
                    [block, replace](int start, int length, const QString& replacement) {
                      replace(Selecting(block, start, length), replacement);
                    });
}

QTextBlock SpellUnderliner::FirstShown() const { return fEdit->cursorForPosition(QPoint(0, 0)).block(); }

QTextBlock SpellUnderliner::LastShown() const {
  const QRect view = fEdit->viewport()->rect();
  return fEdit->cursorForPosition(view.bottomRight()).block();
}

int SpellUnderliner::FindSeparator(const QTextBlock& last) const {
  for (QTextBlock block = fEdit->document()->begin(); block.isValid(); block = block.next()) {
    // A separator is at most three characters and the block's end.
    if (block.length() <= 4 && SpellScan::IsSignatureSeparator(block.text().toStdString()))
      return block.blockNumber();
    if (block == last) break;
  }
  return INT_MAX;
}
