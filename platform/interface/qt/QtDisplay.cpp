#include "platform/interface/qt/QtDisplay.h"

#include <QAccessible>
#include <QApplication>
#include <memory>

#include "platform/interface/qt/WindowWidget.h"

// One Call waiting for the GUI thread. `abandoned` keeps an operation that
// was given up (the loop ended) from running with a dead caller's frame.
struct QtDisplay::Pending {
  bool done = false;
  bool abandoned = false;
};

namespace {
int gArgc = 1;
char gProgram[] = "velmo";
char* gArgv[] = {gProgram, nullptr};
}  // namespace

QtDisplay& QtDisplay::Get() {
  static QtDisplay* display = new QtDisplay;
  return *display;
}

QtDisplay::QtDisplay() : fGuiThread(std::this_thread::get_id()) {
  if (!QApplication::instance()) {
    new QApplication(gArgc, gArgv);
  }
  // Windows close when their loopers say so, never because the last one did.
  QApplication::setQuitOnLastWindowClosed(false);
  QAccessible::installFactory(&WindowWidget::Accessible);
  set_display_server(this);
}

void QtDisplay::RunEventLoop() {
  {
    std::lock_guard lock(fMutex);
    fEnded = false;
  }
  QApplication::exec();
  std::lock_guard lock(fMutex);
  fEnded = true;
  fDone.notify_all();
}

void QtDisplay::StopEventLoop() {
  // Queued, so that a stop made before the loop started ends it as it starts.
  QMetaObject::invokeMethod(qApp, [] { QApplication::exit(0); }, Qt::QueuedConnection);
}

void QtDisplay::Post(std::function<void()> op) {
  if (IsGuiThread()) {
    op();
    return;
  }
  QMetaObject::invokeMethod(qApp, std::move(op), Qt::QueuedConnection);
}

bool QtDisplay::Call(const std::function<void()>& op) {
  if (IsGuiThread()) {
    op();
    return true;
  }
  auto pending = std::make_shared<Pending>();
  Post([this, pending, &op] {
    {
      std::lock_guard lock(fMutex);
      if (pending->abandoned) return;
    }
    op();
    std::lock_guard lock(fMutex);
    pending->done = true;
    fDone.notify_all();
  });
  std::unique_lock lock(fMutex);
  fDone.wait(lock, [&] { return pending->done || fEnded; });
  pending->abandoned = !pending->done;
  return pending->done;
}
