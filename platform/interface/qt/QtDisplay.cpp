// SPDX-License-Identifier: MIT
#include "platform/interface/qt/QtDisplay.h"

#include <errno.h>
#include <fontconfig/fontconfig.h>

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/app/BApplication.h"
#include "platform/interface/qt/InstalledIcon.h"
#include "platform/interface/qt/WindowWidget.h"
#include "platform/launch/SessionBus.h"
#include "platform/mime/DesktopMapping.h"
#include "platform/support/Translation.h"

// One Call waiting for the GUI thread. `abandoned` keeps an operation that
// was given up (the loop ended) from running with a dead caller's frame.
struct QtDisplay::Pending {
  bool done = false;
  bool abandoned = false;
};

namespace {

// QApplication keeps argc and argv for its lifetime.
int gArgc = 1;
std::string gProgram;
char* gArgv[] = {nullptr, nullptr};

// The program's name for the window system (the window class, WM_CLASS):
// the application's argv[0] without its folder, else the process's name.
std::string ProgramName() {
  std::string program = program_invocation_short_name;
  if (be_app && !be_app->LaunchArguments().empty()) program = be_app->LaunchArguments()[0];
  return program.substr(program.rfind('/') + 1);
}

// The running program's desktop entry without ".desktop" (how Qt takes
// it), or "" when it has none.
QString DesktopFileName() {
  if (!be_app) return {};
  QString id = QString::fromStdString(DesktopMapping::DesktopIdFor(be_app->Signature()));
  if (id.endsWith(QLatin1String(".desktop"))) id.chop(8);
  return id;
}

// Reading the font configuration (its XML files and font caches) costs
// several milliseconds when the first text is laid out. fontconfig sets
// itself up once per process and safely across threads, so the reading
// is begun on a thread of its own while the QApplication connects to the
// window system; Qt's own call then finds it done, or in a race does it
// itself. Nothing waits for the thread, which touches no Qt.
void BeginReadingFontConfiguration() {
  std::thread([] { FcInit(); }).detach();
}

// How long the session bus may take to answer before the display starts
// without it.
constexpr std::chrono::milliseconds kBusBound{1000};

// The toolkit would wait for a silent session bus for ever (its
// accessibility bridge and its menu integration connect to it on the GUI
// thread); the program then starts without the bus, and says so.
void LeaveOutASilentBus() {
  if (!SessionBus::Silent(kBusBound)) return;
  SessionBus::Hide();
  fprintf(stderr,
          T("%s: the session bus (DBUS_SESSION_BUS_ADDRESS) does not answer; starting without it, so "
            "screen readers cannot read this program's windows\n"),
          gProgram.c_str());
}

}  // namespace

namespace {

// Qt's own words (a text's context menu, its standard dialogs) in the
// desktop's language, from Qt's catalogues where the system has them;
// English without them and under the C locale.
void TranslateQtsOwnWords() {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else delete translator;
}

}  // namespace

QtDisplay& QtDisplay::Get() {
  static QtDisplay* display = new QtDisplay;
  return *display;
}

QtDisplay::QtDisplay() : fGuiThread(std::this_thread::get_id()) {
  if (!QApplication::instance()) {
    gProgram = ProgramName();
    gArgv[0] = gProgram.data();
    LeaveOutASilentBus();
    BeginReadingFontConfiguration();
    new QApplication(gArgc, gArgv);
    QGuiApplication::setDesktopFileName(DesktopFileName());
    TranslateQtsOwnWords();
  }
  fIcon = std::make_unique<InstalledIcon>(gProgram.c_str());
  // Windows close when their loopers say so, never because the last one did.
  QApplication::setQuitOnLastWindowClosed(false);
  QAccessible::installFactory(&WindowWidget::Accessible);
  set_display_server(this);
}

void QtDisplay::PrepareToShow() {
  assert(IsGuiThread());
  if (!fIcon) return;
  QApplication::setWindowIcon(fIcon->Take());
  fIcon.reset();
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
  QMetaObject::invokeMethod(
      qApp, [] { QApplication::exit(0); }, Qt::QueuedConnection);
}

void QtDisplay::Sync() {
  // A round trip to the window system, then its events handled.
  Call([] { QGuiApplication::sync(); });
}

void QtDisplay::Post(std::function<void()> op) {
  if (IsGuiThread()) {
    op();
    return;
  }
  {
    const std::lock_guard lock(fLaneLock);
    if (!fLane.empty()) {
      fLane.push_back(std::move(op));
      return;
    }
  }
  QMetaObject::invokeMethod(qApp, std::move(op), Qt::QueuedConnection);
}

void QtDisplay::PostBatched(std::function<void()> op) {
  bool idle = false;
  {
    const std::lock_guard lock(fLaneLock);
    idle = fLane.empty();
    fLane.push_back(std::move(op));
  }
  if (idle)
    QMetaObject::invokeMethod(
        qApp, [this] { RunBatched(); }, Qt::QueuedConnection);
}

// The operation's place in the lane is left only after it ran: until
// then a Post joins the lane behind it rather than overtake it.
void QtDisplay::RunBatched() {
  std::function<void()> op;
  {
    const std::lock_guard lock(fLaneLock);
    if (fLane.empty()) return;
    op = std::move(fLane.front());
  }
  op();
  bool more = false;
  {
    const std::lock_guard lock(fLaneLock);
    fLane.pop_front();
    more = !fLane.empty();
  }
  // Posted from the GUI thread, it runs in the next pass, after what
  // this pass queued.
  if (more)
    QMetaObject::invokeMethod(
        qApp, [this] { RunBatched(); }, Qt::QueuedConnection);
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
