// SPDX-License-Identifier: MIT
// The entries a text control completes from, as a list model for Qt's
// completer. It reads the looper side's list itself (shared, never
// changed), so a long list is neither copied nor converted until the
// completer looks at a row.
#pragma once

#include <QAbstractListModel>

#include <memory>
#include <string>
#include <vector>

class CompletionModel final : public QAbstractListModel {
 public:
  // `entries` (UTF-8) must not be null; the model shares it.
  CompletionModel(std::shared_ptr<const std::vector<std::string>> entries, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // The entry's text for the display and edit roles.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  std::shared_ptr<const std::vector<std::string>> fEntries;
};
