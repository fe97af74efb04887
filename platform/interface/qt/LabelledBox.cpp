// SPDX-License-Identifier: MIT
#include "platform/interface/qt/LabelledBox.h"

#include <QLabel>
#include <algorithm>

#include "platform/interface/qt/FrameScale.h"

// Builds a row that begins with a caption, which the setters later find by its object name, so
// Make must come before them.
QHBoxLayout* LabelledBox::Make(PeerSlot& slot, QWidget* parent, const QString& label) {
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* caption = new QLabel(label, box);
  caption->setObjectName(QStringLiteral("label"));
  row->addWidget(caption);
  slot.widget = box;
  return row;
}

void LabelledBox::SetLabel(PeerSlot& slot, const QString& label) {
  slot.Part<QLabel>("label")->setText(label);
}

void LabelledBox::SetDivider(PeerSlot& slot, float position) {
  // The factor is that of the window the box is in at this moment; a negative position counts as
  // 0.
  const int width = std::max(0, FrameScale::Pixels(position, FrameScale::Of(slot.widget)));
  auto* caption = slot.Part<QLabel>("label");
  caption->setFixedWidth(width);
  caption->setVisible(width > 0);
}
