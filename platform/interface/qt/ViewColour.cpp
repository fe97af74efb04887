// SPDX-License-Identifier: MIT
#include "platform/interface/qt/ViewColour.h"

#include <QApplication>
#include <QEvent>
#include <algorithm>

#include "platform/interface/qt/PeerSlot.h"

namespace {

// The platform's own panel grey, which the program's colours were chosen beside.
constexpr int kPanelGrey = 216;

// Keeps one widget's fill in step with the application's palette; a child
// of the widget, so it goes with it.
class Refill : public QObject {
 public:
  Refill(QWidget* widget, rgb_color colour) : QObject(widget), fColour(colour) {}
  void SetColour(rgb_color colour) { fColour = colour; }
  void Apply(QWidget* widget) {
    fApplying = true;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ViewColour::Shown(fColour, QApplication::palette(widget)));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    fApplying = false;
  }

 protected:
  // A new application palette reaches the widget as a change of its own
  // palette (the roles it inherits); the fill's own change is left alone.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange) && !fApplying)
      Apply(static_cast<QWidget*>(watched));
    return false;
  }

 private:
  rgb_color fColour;
  bool fApplying = false;
};

int Shifted(int desktop, uint8 program) { return std::clamp(desktop + int(program) - kPanelGrey, 0, 255); }

}  // namespace

void ViewColour::Fill(QWidget* widget, rgb_color colour) {
  Refill* refill = nullptr;
  for (QObject* child : widget->children()) {
    if ((refill = dynamic_cast<Refill*>(child))) break;
  }
  if (refill) {
    refill->SetColour(colour);
  } else {
    refill = new Refill(widget, colour);
    widget->installEventFilter(refill);
  }
  refill->Apply(widget);
}

QColor ViewColour::Shown(rgb_color colour, const QPalette& desktop) {
  const QColor panel = desktop.color(QPalette::Window);
  if (desktop.color(QPalette::WindowText).lightnessF() <= panel.lightnessF()) return ToQColor(colour);
  return QColor(Shifted(panel.red(), colour.red), Shifted(panel.green(), colour.green),
                Shifted(panel.blue(), colour.blue));
}
