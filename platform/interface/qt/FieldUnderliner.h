// SPDX-License-Identifier: MIT
// The spell checking of a one-line edit: a red wavy line under each
// misspelt word, drawn by a see-through widget laid over the edit (a line
// edit draws no extra selections), a short pause after the last change.
// Its context menu, over a misspelt word, starts with the corrections
// (see SpellLines::AddActions). Addresses and URLs are not checked (see
// SpellScan). Nothing is drawn while the edit hides what is typed.
#pragma once

#include <QTimer>
#include <QWidget>
#include <string>

#include "platform/interface/qt/SpellLines.h"

class QLineEdit;

class FieldUnderliner : public QWidget {
 public:
  // Checks `edit`'s text with the dictionary of `language` (without one
  // nothing is underlined). The underliner is a child of `edit`, which
  // deletes it; deleting it earlier removes the underlines.
  FieldUnderliner(QLineEdit* edit, const std::string& language);

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Follows the edit's size, and opens its context menu.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The text changed: underlines from what is known now, a check after the pause.
  void Changed();
  void Check();
  // Where UTF-16 unit `at` of the text is drawn, in the edit's coordinates.
  qreal XOf(int at) const;
  void OpenMenu(const QPoint& where, const QPoint& globalWhere);

  QLineEdit* fEdit;
  QTimer fPause;
  SpellLines fLines;  // last: its calls back reach the members above
};
