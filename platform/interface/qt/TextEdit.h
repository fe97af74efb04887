// SPDX-License-Identifier: MIT
// The widget of a text view: a plain-text editor in which Tab and
// Shift+Tab move the focus on and back, as in every other control, so the
// keyboard reaches the controls after it; Ctrl+Tab types a tab.
#pragma once

#include <QTextEdit>

class TextEdit : public QTextEdit {
 public:
  explicit TextEdit(QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
