// SPDX-License-Identifier: MIT
// The peer of a list view: a ListWidget with one row per item. Rows are
// changed in the order the looper side posts them; the selection is read
// back from the widget.
#pragma once

#include <string>
#include <vector>

#include "platform/interface/qt/ViewPeer.h"

class ListViewPeer final : public ViewPeer {
 public:
  ListViewPeer(ViewPeer* parent, const PeerIdentity& identity, bool multiple, std::vector<std::string> rows);

  void AddRow(const std::string& text);
  // See ListWidget::SetRowButton.
  void SetRowButton(const std::string& label);
  void RemoveRow(int32 index);
  void SetRowText(int32 index, const std::string& text);
  // The selected rows in row order; waits for the GUI thread. Empty when
  // the widgets are gone.
  std::vector<int32> SelectedRows() const;
};
