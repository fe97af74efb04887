// SPDX-License-Identifier: MIT
// The shared shape of labelled controls (text control, menu field): a box
// with a label part ("label") as wide as the divider, then the control.
#pragma once

#include <QHBoxLayout>
#include <QString>

#include "platform/interface/qt/PeerSlot.h"

class LabelledBox {
 public:
  // Makes the box as slot.widget under `parent` with the label in it;
  // the caller adds the control to the returned row.
  static QHBoxLayout* Make(PeerSlot& slot, QWidget* parent, const QString& label);
  static void SetLabel(PeerSlot& slot, const QString& label);
  // The label's width; 0 hides it.
  static void SetDivider(PeerSlot& slot, float position);
};
