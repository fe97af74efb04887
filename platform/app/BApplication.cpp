#include "platform/app/BApplication.h"

#include <cassert>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <strings.h>

#include "platform/app/DisplayServer.h"
#include "platform/launch/LaunchAttributes.h"
#include "platform/app/SignalWatcher.h"
#include "platform/launch/SingleLaunch.h"
#include "platform/mime/DesktopMapping.h"

BApplication* be_app = nullptr;
BMessenger be_app_messenger;

namespace {

// The arguments the process was started with, from /proc/self/cmdline
// (NUL-separated); empty when it cannot be read.
std::vector<std::string> ReadCommandLine() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    arguments.emplace_back(bytes, start, end - start);
    start = end + 1;
  }
  return arguments;
}

}  // namespace

BApplication::BApplication(const char* signature)
    : BLooper("application"), fSignature(signature), fArguments(ReadCommandLine()) {
  assert(!be_app && "only one application object at a time");
  SignalWatcher::BlockSignals();
  be_app = this;
  be_app_messenger = BMessenger(this);
  HandOverIdentity();
  JoinRunningInstance();
}

BApplication::~BApplication() {
  // The listener's thread posts to this looper: end it first.
  fSingleLaunch.reset();
  be_app_messenger = BMessenger();
  be_app = nullptr;
}

status_t BApplication::Run() {
  if (fStarted.exchange(true)) return B_NOT_ALLOWED;
  fRunning = true;
  CountLoopStart();
  {
    SignalWatcher signals([this] { PostMessage(B_QUIT_REQUESTED); });
    if (DisplayServer* display = display_server()) {
      std::thread loop(&BApplication::AppLoop, this);
      display->RunEventLoop();
      loop.join();
    } else {
      AppLoop();
    }
  }
  WaitForAllLoopers();
  return B_OK;
}

void BApplication::AppLoop() {
  fThreadId = std::this_thread::get_id();
  Lock();
  DeliverArguments(fArguments);
  ReadyToRun();
  Unlock();
  Loop();
  fRunning = false;
  UnlockFully();
  CountLoopEnd();
}

void BApplication::Quit() {
  if (IsLoopThread()) {
    fQuitting = true;
    return;
  }
  Enqueue(nullptr, nullptr, true);
  UnlockFully();
}

bool BApplication::QuitRequested() { return QuitLoopers(true); }

bool BApplication::QuitLoopers(bool ask) {
  for (int64 id : LooperIds()) {
    if (id == Id()) continue;
    BLooper* looper = LockLooperById(id);
    if (!looper) continue;
    if (!looper->IsRunning()) {
      looper->Unlock();
      continue;
    }
    if (ask && !looper->QuitRequested()) {
      looper->Unlock();
      return false;
    }
    looper->Quit();
  }
  return true;
}

void BApplication::LoopEnded() {
  QuitLoopers(false);
  // A window that quit by itself may still be taking its widgets down; the
  // display must serve it until it has gone. Unlocked, so that its ending
  // can never wait for this looper.
  UnlockFully();
  WaitForOtherLoopers();
  if (DisplayServer* display = display_server()) display->StopEventLoop();
}

void BApplication::MessageReceived(BMessage* message) { BLooper::MessageReceived(message); }

void BApplication::DispatchMessage(BMessage* message, BHandler* handler) {
  if (message->what != B_ARGV_RECEIVED || handler != this) {
    BLooper::DispatchMessage(message, handler);
    return;
  }
  std::vector<std::string> arguments;
  const char* argument;
  for (int32 i = 0; message->FindString("argv", i, &argument) == B_OK; i++)
    arguments.emplace_back(argument);
  DeliverArguments(arguments);
}

const BLaunchAttributes* BApplication::OwnAttributes() const {
  const BLaunchAttributes* attributes = BLaunchAttributes::OfProgram();
  if (!attributes || strcasecmp(attributes->Signature(), fSignature.String()) != 0) return nullptr;
  return attributes;
}

void BApplication::HandOverIdentity() {
  if (const BLaunchAttributes* attributes = OwnAttributes())
    DesktopMapping::SetProgram(attributes->Signature(), attributes->DesktopId());
}

void BApplication::JoinRunningInstance() {
  const BLaunchAttributes* attributes = OwnAttributes();
  if (!attributes || attributes->LaunchMode() != B_SINGLE_LAUNCH) return;
  auto receiver = [this](std::vector<std::string> arguments) {
    BMessage handOver(B_ARGV_RECEIVED);
    for (const std::string& argument : arguments) handOver.AddString("argv", argument.c_str());
    PostMessage(&handOver);
  };
  // The executable's launcher (ProgramLoader) has already tried: this
  // process is the instance, or runs alone.
  fSingleLaunch = SingleLaunch::TakeLeft();
  if (fSingleLaunch) {
    if (fSingleLaunch->IsOwner()) fSingleLaunch->SetReceiver(receiver);
    return;
  }
  fSingleLaunch = std::make_unique<SingleLaunch>(fSignature.String());
  const SingleLaunch::Outcome outcome = fSingleLaunch->Start(fArguments, receiver);
  // The running instance has the arguments; this launch ends here, before
  // the program has made a window or touched its settings.
  if (outcome == SingleLaunch::Outcome::kHandedOver) std::exit(0);
}

void BApplication::ArgvReceived(int32, char**) {}

void BApplication::ReadyToRun() {}

void BApplication::SetLaunchArguments(std::vector<std::string> arguments) {
  fArguments = std::move(arguments);
}

void BApplication::DeliverArguments(const std::vector<std::string>& arguments) {
  if (arguments.size() <= 1) return;
  std::vector<std::string> copies(arguments);
  std::vector<char*> argv;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  ArgvReceived(int32(copies.size()), argv.data());
}
