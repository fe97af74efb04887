// SPDX-License-Identifier: MIT
#include "platform/interface/qt/ListCompleter.h"

#include <QLineEdit>

QString ListCompleter::Head(const QString& text) { return text.left(text.lastIndexOf(u',') + 1); }

QString ListCompleter::LastMember(const QString& text) {
  QString member = text.mid(text.lastIndexOf(u',') + 1);
  qsizetype blanks = 0;
  while (blanks < member.size() && member[blanks].isSpace()) blanks++;
  return member.mid(blanks);
}

// An empty member after a comma matches nothing (a NUL, which no entry
// holds), as an empty text offers nothing: "ann@example.org, " lists no
// one until a letter is typed.
QStringList ListCompleter::splitPath(const QString& path) const {
  const QString member = LastMember(path);
  return {member.isEmpty() && !path.isEmpty() ? QString(QChar(u'\0')) : member};
}

QString ListCompleter::pathFromIndex(const QModelIndex& index) const {
  const QString entry = QCompleter::pathFromIndex(index);
  const auto* edit = qobject_cast<const QLineEdit*>(widget());
  const QString head = edit ? Head(edit->text()) : QString();
  return head.isEmpty() ? entry : head + u' ' + entry;
}
