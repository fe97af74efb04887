// SPDX-License-Identifier: MIT
// The completer of a text control that holds a list separated by commas
// (addresses: "ann@example.org, bo"): what it completes is the member
// after the last comma, blanks before it skipped, and a chosen entry
// replaces that member alone, keeping what comes before. A text without a
// comma completes whole, as Qt's own completer does.
#pragma once

#include <QCompleter>

class ListCompleter final : public QCompleter {
 public:
  explicit ListCompleter(QObject* parent) : QCompleter(parent) {}

  // The last member of `path`: what is matched against the entries (an
  // empty one after a comma matches none).
  QStringList splitPath(const QString& path) const override;
  // The widget's text with its last member replaced by the entry at
  // `index`, after ", " where members come before it.
  QString pathFromIndex(const QModelIndex& index) const override;

  // The text up to and with the last comma of `text` (empty without
  // one), and the member after it without the blanks before it.
  static QString Head(const QString& text);
  static QString LastMember(const QString& text);
};
