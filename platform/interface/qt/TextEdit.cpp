// SPDX-License-Identifier: MIT
#include "platform/interface/qt/TextEdit.h"

#include <QKeyEvent>

// Drops the formatting of pasted text and gives Tab to focus movement, so keyPressEvent takes
// Ctrl+Tab for typing a tab.
TextEdit::TextEdit(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  setTabChangesFocus(true);
}

void TextEdit::keyPressEvent(QKeyEvent* event) {
  // The match is exact: with a further modifier, or in a read-only box, the key goes on to
  // QTextEdit.
  if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier && !isReadOnly()) {
    insertPlainText(QStringLiteral("\t"));
    event->accept();
    return;
  }
  QTextEdit::keyPressEvent(event);
}
