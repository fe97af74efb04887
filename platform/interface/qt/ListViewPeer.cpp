// SPDX-License-Identifier: MIT
#include "platform/interface/qt/ListViewPeer.h"

#include <algorithm>

#include "platform/interface/qt/FrameScale.h"
#include "platform/interface/qt/ListWidget.h"

namespace {
// Carries a list view's row changes to its widget. Changes are posted with copies of their
// arguments, since they may run after the caller has returned, while the selection is read through
// Call, which fills a local of the caller. The cast relies on the constructor below putting a
// ListWidget in the slot.
ListWidget* List(PeerSlot& slot) { return static_cast<ListWidget*>(slot.widget.data()); }
}  // namespace

ListViewPeer::ListViewPeer(ViewPeer* parent, const PeerIdentity& identity, bool multiple,
                           std::vector<std::string> rows)
    : ViewPeer(parent, identity, [multiple, rows = std::move(rows)](PeerSlot& slot, PeerSlot* up) {
        auto* list = new ListWidget(up->content, slot.address);
        list->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::SingleSelection);
        for (const std::string& row : rows) list->AddRow(FromUtf8(row));
        slot.widget = list;
        slot.focus = list;
      }) {}

void ListViewPeer::AddRow(const std::string& text) {
  Post([row = text](PeerSlot& slot) { List(slot)->AddRow(FromUtf8(row)); });
}

void ListViewPeer::SetRowButton(const std::string& label) {
  Post([label](PeerSlot& slot) { List(slot)->SetRowButton(FromUtf8(label)); });
}

void ListViewPeer::RemoveRow(int32 index) {
  Post([index](PeerSlot& slot) {
    // Qt hands the selection of a removed row on to its neighbour; the
    // platform's lists keep only what the user selected.
    ListWidget* list = List(slot);
    // Must be read before takeItem, which can move the selection to a neighbour.
    QList<QListWidgetItem*> kept = list->selectedItems();
    QListWidgetItem* removed = list->takeItem(index);
    // The item leaves the kept ones before it is deleted, or the loop below would use freed
    // memory. With rows 1 and 3 selected, removing 1 leaves the old row 3, now row 2, selected.
    kept.removeAll(removed);
    delete removed;
    list->clearSelection();
    for (QListWidgetItem* item : kept) item->setSelected(true);
  });
}

void ListViewPeer::SetRowText(int32 index, const std::string& text) {
  Post([index, row = text](PeerSlot& slot) {
    // An index outside the rows gives a null item, and nothing changes.
    if (QListWidgetItem* item = List(slot)->item(index)) item->setText(FromUtf8(row));
  });
}

std::vector<int32> ListViewPeer::SelectedRows() const {
  std::vector<int32> rows;
  Call([&rows](PeerSlot& slot) {
    for (const QModelIndex& index : List(slot)->selectionModel()->selectedRows()) rows.push_back(index.row());
  });
  // The selection model promises no row order.
  std::sort(rows.begin(), rows.end());
  return rows;
}
