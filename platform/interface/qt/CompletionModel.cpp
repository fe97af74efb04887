// SPDX-License-Identifier: MIT
#include "platform/interface/qt/CompletionModel.h"

// Serves a shared list of strings to Qt row by row, converting an entry from UTF-8 only when data
// is asked for it.
CompletionModel::CompletionModel(std::shared_ptr<const std::vector<std::string>> entries, QObject* parent)
    : QAbstractListModel(parent), fEntries(std::move(entries)) {}

int CompletionModel::rowCount(const QModelIndex& parent) const {
  // A flat list has rows only under the invalid root index; an entry has no children.
  return parent.isValid() ? 0 : int(fEntries->size());
}

QVariant CompletionModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole))
    return {};
  const std::string& entry = (*fEntries)[size_t(index.row())];
  return QString::fromUtf8(entry.data(), qsizetype(entry.size()));
}
