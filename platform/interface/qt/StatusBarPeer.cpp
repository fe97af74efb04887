// SPDX-License-Identifier: MIT
#include "platform/interface/qt/StatusBarPeer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <cmath>

#include "platform/interface/qt/PeerSlot.h"

namespace {
// The label is a direct child of the box and carries the part's name, which is how SetState finds
// it again through Part.
QLabel* AddText(QHBoxLayout* row, QWidget* box, const char* part) {
  auto* text = new QLabel(box);
  text->setObjectName(QLatin1String(part));
  // Without this QLabel guesses the format, and a text such as "<b>x</b>" would lose its tags and
  // show in bold.
  text->setTextFormat(Qt::PlainText);
  row->addWidget(text);
  return text;
}

// Rounds to the nearest step: 12.5 gives 1250, and 0.004 gives 0.
int Steps(float value) { return int(std::lround(value * StatusBarPeer::kSteps)); }
}  // namespace

StatusBarPeer::StatusBarPeer(ViewPeer* parent, const PeerIdentity& identity)
    : ViewPeer(parent, identity, [](PeerSlot& slot, PeerSlot* up) {
        auto* box = new QWidget(up->content);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(1);
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        AddText(row, box, "label");
        AddText(row, box, "text");
        // The stretch takes the spare width, keeping the first two texts at the left and the
        // trailing two at the right.
        row->addStretch(1);
        AddText(row, box, "trailingText");
        AddText(row, box, "trailingLabel");
        column->addLayout(row);
        auto* bar = new QProgressBar(box);
        bar->setObjectName(QStringLiteral("bar"));
        bar->setTextVisible(false);
        column->addWidget(bar, 1);
        slot.widget = box;
        // The box itself has no value to read out, so the bar stands for the view to a screen
        // reader.
        slot.spoken = bar;
      }) {}

void StatusBarPeer::SetState(const StatusBarState& state) {
  Post([state](PeerSlot& slot) {
    slot.Part<QLabel>("label")->setText(QString::fromStdString(state.label));
    slot.Part<QLabel>("text")->setText(QString::fromStdString(state.text));
    slot.Part<QLabel>("trailingText")->setText(QString::fromStdString(state.trailingText));
    slot.Part<QLabel>("trailingLabel")->setText(QString::fromStdString(state.trailingLabel));
    auto* bar = slot.Part<QProgressBar>("bar");
    // The range goes first because QProgressBar ignores a value outside its current range. Going
    // from a max of 100 to 200 with value 150, the 15000 steps would be refused while the range
    // still ended at 10000. A max that rounds to 0 steps gives the range 0 to 0, which Qt shows as
    // a busy indicator.
    bar->setRange(0, Steps(state.max));
    bar->setValue(Steps(state.value));
    // What a screen reader reads besides the bar's value.
    const std::string said =
        state.label + " " + state.text + " " + state.trailingText + " " + state.trailingLabel;
    // simplified() collapses the gaps that empty texts leave: "Copying", "", "" and "3 left" read
    // as "Copying 3 left".
    bar->setAccessibleDescription(QString::fromStdString(said).simplified());
  });
}

void StatusBarPeer::SetBarColor(rgb_color color) {
  Post([color](PeerSlot& slot) {
    auto* bar = slot.Part<QProgressBar>("bar");
    // Starts from the bar's present palette so that its other colours stay as they are.
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Highlight, ToQColor(color));
    bar->setPalette(palette);
  });
}
