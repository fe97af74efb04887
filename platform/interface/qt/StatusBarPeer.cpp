// SPDX-License-Identifier: MIT
#include "platform/interface/qt/StatusBarPeer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <cmath>

#include "platform/interface/qt/PeerSlot.h"

namespace {
// `part` becomes the object name, by which Show later asks the slot for the label. Plain text
// keeps Qt from reading a text that looks like markup as rich text.
QLabel* AddText(QHBoxLayout* row, QWidget* box, const char* part) {
  auto* text = new QLabel(box);
  text->setObjectName(QLatin1String(part));
  text->setTextFormat(Qt::PlainText);
  row->addWidget(text);
  return text;
}

// With kSteps at 100, a value of 12.5 becomes 1250 in a range up to 10000 for a max of 100.
int Steps(float value) { return int(std::lround(value * StatusBarPeer::kSteps)); }

// Sets the part's text where it differs from `shown` (null: nothing shown yet).
void SetText(PeerSlot& slot, const char* part, const std::string& text, const std::string* shown) {
  if (!shown || *shown != text) slot.Part<QLabel>(part)->setText(QString::fromStdString(text));
}
}  // namespace

StatusBarPeer::StatusBarPeer(ViewPeer* parent, const PeerIdentity& identity, const StatusBarState& first)
    : ViewPeer(parent, identity, [](PeerSlot& slot, PeerSlot* up) {
        auto* box = new QWidget(up->content);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(1);
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        AddText(row, box, "label");
        AddText(row, box, "text");
        // The stretch takes the spare width, which pushes the two trailing texts to the right
        // edge.
        row->addStretch(1);
        AddText(row, box, "trailingText");
        AddText(row, box, "trailingLabel");
        column->addLayout(row);
        auto* bar = new QProgressBar(box);
        bar->setObjectName(QStringLiteral("bar"));
        bar->setTextVisible(false);
        column->addWidget(bar, 1);
        slot.widget = box;
        slot.spoken = bar;
      }) {
  // With the widgets, never a pass later.
  Post([first, shown = fShown](PeerSlot& slot) { Show(slot, first, shown.get()); });
}

void StatusBarPeer::SetState(const StatusBarState& state) {
  PostBatched([state, shown = fShown](PeerSlot& slot) { Show(slot, state, shown.get()); });
}

void StatusBarPeer::Show(PeerSlot& slot, const StatusBarState& state, std::optional<StatusBarState>* shown) {
  // Points into `*shown`, so `*shown` may be overwritten only after the last comparison with
  // `was`. It is null for the first state, which makes SetText and the colour test below set
  // everything.
  const StatusBarState* was = *shown ? &**shown : nullptr;
  SetText(slot, "label", state.label, was ? &was->label : nullptr);
  SetText(slot, "text", state.text, was ? &was->text : nullptr);
  SetText(slot, "trailingText", state.trailingText, was ? &was->trailingText : nullptr);
  SetText(slot, "trailingLabel", state.trailingLabel, was ? &was->trailingLabel : nullptr);
  auto* bar = slot.Part<QProgressBar>("bar");
  // The range goes first: QProgressBar ignores a value outside its present range, so a value above
  // the old maximum would be lost.
  bar->setRange(0, Steps(state.max));
  bar->setValue(Steps(state.value));
  if (!was || was->color != state.color) {
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Highlight, ToQColor(state.color));
    bar->setPalette(palette);
  }
  // What a screen reader reads besides the bar's value.
  const std::string said =
      state.label + " " + state.text + " " + state.trailingText + " " + state.trailingLabel;
  // Empty texts leave double blanks, which simplified() folds: "Send", "", "3" and "" are joined
  // as "Send  3 " and read as "Send 3".
  bar->setAccessibleDescription(QString::fromStdString(said).simplified());
  *shown = state;
  // Drawn now: the lane's next state comes in the next pass, before the
  // toolkit's own (later) drawing of this one would.
  if (QLayout* layout = slot.widget->layout()) layout->activate();
  // repaint() draws before it returns, where update() would only schedule the drawing. The layout
  // is activated before it so that labels whose text changed length already have their new places.
  slot.widget->repaint();
}
