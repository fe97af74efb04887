// SPDX-License-Identifier: MIT
#include "platform/interface/qt/FieldUnderliner.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>

namespace {

// How long typing rests before the text is checked.
constexpr int kPauseMs = 400;
// The wave's half period and height, in pixels.
constexpr qreal kWaveStep = 2;
constexpr qreal kWaveHeight = 2;
// What a line edit leaves between its cursor rectangle's left edge and
// the place the cursor stands (Qt draws the rectangle a few pixels wider
// than the cursor, so that no blink leaves a trace).
constexpr int kCursorRectLead = 5;

// Where the edit draws its cursor, as input methods are told.
QRect CursorRect(const QLineEdit* edit) { return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect(); }

// A wave from `left` to `right` whose top is at `top`.
QPainterPath Wave(qreal left, qreal right, qreal top) {
  QPainterPath path(QPointF(left, top + kWaveHeight));
  bool up = true;
  for (qreal x = left + kWaveStep; x < right + kWaveStep; x += kWaveStep, up = !up)
    path.lineTo(std::min(x, right), up ? top : top + kWaveHeight);
  return path;
}

}  // namespace

FieldUnderliner::FieldUnderliner(QLineEdit* edit, const std::string& language)
    : QWidget(edit), fEdit(edit), fLines(language, [this] { Check(); }) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(edit->rect());
  fPause.setSingleShot(true);
  fPause.setInterval(kPauseMs);
  connect(&fPause, &QTimer::timeout, this, &FieldUnderliner::Check);
  connect(edit, &QLineEdit::textChanged, this, &FieldUnderliner::Changed);
  // The text scrolls inside the edit with its cursor.
  connect(edit, &QLineEdit::cursorPositionChanged, this, qOverload<>(&QWidget::update));
  edit->installEventFilter(this);
  show();
}

void FieldUnderliner::Changed() {
  if (!fLines.HasDictionary()) return;
  update();
  fPause.start();
}

void FieldUnderliner::Check() {
  fLines.Ask({fEdit->text()});
  update();
}

qreal FieldUnderliner::XOf(int at) const {
  QTextLayout layout(fEdit->text(), fEdit->font());
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  const qreal cursorX = CursorRect(fEdit).left() + kCursorRectLead;
  return cursorX - qRound(line.cursorToX(fEdit->cursorPosition())) + line.cursorToX(at);
}

void FieldUnderliner::paintEvent(QPaintEvent*) {
  const SpellLines::Spans* spans = fLines.Find(fEdit->text());
  if (spans == nullptr || spans->isEmpty() || fEdit->echoMode() != QLineEdit::Normal) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(Qt::red, 1));
  painter.setClipRect(fEdit->contentsRect());
  const qreal top = CursorRect(fEdit).top() + fEdit->fontMetrics().ascent() + 1;
  for (const auto& span : *spans) painter.drawPath(Wave(XOf(span.first), XOf(span.first + span.second), top));
}

bool FieldUnderliner::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fEdit && event->type() == QEvent::Resize) setGeometry(fEdit->rect());
  if (watched != fEdit || event->type() != QEvent::ContextMenu || fEdit->isReadOnly()) return false;
  const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
  OpenMenu(menuEvent->pos(), menuEvent->globalPos());
  return true;
}

void FieldUnderliner::OpenMenu(const QPoint& where, const QPoint& globalWhere) {
  QMenu* menu = fEdit->createStandardContextMenu();
  fLines.AddActions(menu, fEdit->text(), fEdit->cursorPositionAt(where),
                    [edit = fEdit](int start, int length, const QString& replacement) {
                      edit->setSelection(start, length);
                      edit->insert(replacement);
                    });
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(globalWhere);
}
