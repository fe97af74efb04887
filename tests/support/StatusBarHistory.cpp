// SPDX-License-Identifier: MIT
#include "tests/support/StatusBarHistory.h"

#include <QApplication>
#include <QEvent>
#include <string>

namespace {
// The floats may be compared exactly: they come from whole bar positions divided by the same
// constant, so equal positions give equal values.
bool SameState(const StatusBarReading& a, const StatusBarReading& b) {
  return a.label == b.label && a.text == b.text && a.trailingText == b.trailingText &&
         a.trailingLabel == b.trailingLabel && a.value == b.value && a.max == b.max && a.color == b.color;
}
}  // namespace

// Sees every event the application delivers; the display's operations are
// queued calls on the application object.
class StatusBarHistory::Filter : public QObject {
 public:
  explicit Filter(const char* name) : fName(name) { qApp->installEventFilter(this); }
  ~Filter() override { qApp->removeEventFilter(this); }

  void Record() {
    StatusBarReading now;
    // While no such bar exists, nothing is recorded and the earlier entries stay.
    if (!TestDriver::ReadStatusBar(fName.c_str(), &now)) return;
    // Only the last entry is compared, so a state that comes back is listed again: A, B, A gives
    // three entries.
    if (fStates.empty() || !SameState(fStates.back(), now)) fStates.push_back(now);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == qApp && event->type() == QEvent::MetaCall) Record();
    // False lets the event go on to its receiver.
    return false;
  }

  std::vector<StatusBarReading> fStates;

 private:
  std::string fName;
};

StatusBarHistory::StatusBarHistory(const char* name) : fFilter(std::make_unique<Filter>(name)) {
  fFilter->Record();
}

// Defined here, where Filter is complete, because unique_ptr needs that to delete it.
StatusBarHistory::~StatusBarHistory() = default;

std::vector<StatusBarReading> StatusBarHistory::States() {
  // No event need follow the last operation, so its result is read here.
  fFilter->Record();
  return fFilter->fStates;
}
