// SPDX-License-Identifier: MIT
#include "platform/app/BApplication.h"

#include <unistd.h>

#include <strings.h>
#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/app/DisplayServer.h"
#include "platform/app/SignalWatcher.h"
#include "platform/launch/LaunchAttributes.h"
#include "platform/launch/SingleLaunch.h"
#include "platform/mime/DesktopMapping.h"

BApplication* be_app = nullptr;
BMessenger be_app_messenger;

namespace {

// Marks the quit request that a signal of the system (SIGTERM, SIGINT)
// makes, and how long such a quit waits for busy windows.
constexpr char kSystemQuitField[] = "be:system_quit";
constexpr auto kSystemQuitWait = std::chrono::milliseconds(1500);
// The hand-over answer that a B_ARGV_RECEIVED of a later launch carries.
constexpr char kAnswerField[] = "be:answer";
// The activation token that a later launch received from the desktop.
constexpr char kActivationTokenField[] = "be:activation_token";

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
  // A quit of the system that could not wait for every window: the
  // program's own destructor has saved what it keeps, and the process
  // ends here rather than under threads that still run.
  if (fQuitDeadline && CountRunningLoopers() > 0) {
    fflush(nullptr);
    _exit(0);
  }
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
    SignalWatcher signals([this] {
      BMessage quit(B_QUIT_REQUESTED);
      quit.AddBool(kSystemQuitField, true);
      PostMessage(&quit);
    });
    if (DisplayServer* display = display_server()) {
      std::thread loop(&BApplication::AppLoop, this);
      display->RunEventLoop();
      loop.join();
    } else {
      AppLoop();
    }
  }
  if (fQuitDeadline) {
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(*fQuitDeadline - Clock::now());
    WaitForAllLoopers(std::max<int64>(left.count(), 0));
  } else {
    WaitForAllLoopers();
  }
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
    BLooper* looper = LockLooperById(id, QuitWaitLeft());
    if (!looper) {
      // Busy past the bound of a system quit: it ends when it can.
      if (fQuitDeadline) QuitById(id);
      continue;
    }
    if (!looper->IsRunning()) {
      looper->Unlock();
      continue;
    }
    // A quit of the system asks, but does not take no for an answer.
    if (ask && !looper->QuitRequested() && !fQuitDeadline) {
      looper->Unlock();
      return false;
    }
    if (fQuitDeadline) {
      QuitById(id);
      looper->UnlockFully();
    } else {
      looper->Quit();
    }
  }
  return true;
}

int64 BApplication::QuitWaitLeft() const {
  if (!fQuitDeadline) return -1;
  auto left = std::chrono::duration_cast<std::chrono::microseconds>(*fQuitDeadline - Clock::now());
  return std::max<int64>(left.count(), 0);
}

void BApplication::SystemQuit() {
  fQuitDeadline = Clock::now() + kSystemQuitWait;
  // Sends and alerts of the windows end now, so that they can be asked.
  for (int64 id : LooperIds())
    if (id != Id()) InterruptById(id);
  QuitRequested();
  Quit();
}

void BApplication::QuitRequestQueued() {
  // From now on a launch's link could be lost with this instance: later
  // launches wait for the next one, and those not yet answered are refused.
  fQuitQueued = true;
  if (fSingleLaunch) fSingleLaunch->SetAccepting(false);
}

void BApplication::LoopEnded() {
  QuitLoopers(false);
  // A window that quit by itself may still be taking its widgets down; the
  // display must serve it until it has gone. Unlocked, so that its ending
  // can never wait for this looper; a quit of the system waits no longer
  // than its bound.
  UnlockFully();
  WaitForOtherLoopers(QuitWaitLeft());
  if (DisplayServer* display = display_server()) display->StopEventLoop();
}

void BApplication::MessageReceived(BMessage* message) { BLooper::MessageReceived(message); }

void BApplication::DispatchMessage(BMessage* message, BHandler* handler) {
  if (handler == this && message->what == B_QUIT_REQUESTED) {
    if (message->HasField(kSystemQuitField)) {
      SystemQuit();
    } else if (QuitRequested()) {
      Quit();
    } else {
      fQuitQueued = false;
      if (fSingleLaunch) fSingleLaunch->SetAccepting(true);
    }
    return;
  }
  if (message->what != B_ARGV_RECEIVED || handler != this) {
    BLooper::DispatchMessage(message, handler);
    return;
  }
  std::vector<std::string> arguments;
  const char* argument;
  for (int32 i = 0; message->FindString("argv", i, &argument) == B_OK; i++) arguments.emplace_back(argument);
  {
    // Only the latest launch's token counts: one it did not use is stale.
    std::lock_guard lock(fTokenMutex);
    fActivationToken = message->GetString(kActivationTokenField, "");
  }
  DeliverArguments(arguments);
  int64 token = 0;
  if (message->FindInt64(kAnswerField, 0, &token) == B_OK) Answer(token, !fQuitQueued);
}

std::string BApplication::TakeActivationToken() {
  std::lock_guard lock(fTokenMutex);
  return std::exchange(fActivationToken, std::string());
}

void BApplication::Answer(int64 token, bool taken) {
  SingleLaunch::Answer answer;
  {
    std::lock_guard lock(fAnswersMutex);
    auto it = fAnswers.find(token);
    if (it == fAnswers.end()) return;
    answer = std::move(it->second);
    fAnswers.erase(it);
  }
  answer(taken);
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
  auto receiver = [this](std::vector<std::string> arguments, std::string activation,
                         SingleLaunch::Answer answer) {
    BMessage handOver(B_ARGV_RECEIVED);
    for (const std::string& argument : arguments) handOver.AddString("argv", argument.c_str());
    if (!activation.empty()) handOver.AddString(kActivationTokenField, activation.c_str());
    int64 token;
    {
      std::lock_guard lock(fAnswersMutex);
      token = fNextAnswer++;
      fAnswers.emplace(token, std::move(answer));
    }
    handOver.AddInt64(kAnswerField, token);
    // Taken only once ArgvReceived has run before any quit request;
    // a post that finds the loop ended is no answer either, and the
    // launch then waits for the next instance.
    if (PostMessage(&handOver) != B_OK) Answer(token, false);
  };
  // The executable's launcher (ProgramLoader) has already tried: this
  // process is the instance, or runs alone.
  fSingleLaunch = SingleLaunch::TakeLeft();
  if (fSingleLaunch) {
    if (fSingleLaunch->IsOwner()) fSingleLaunch->SetReceiver(receiver);
    return;
  }
  fSingleLaunch = std::make_unique<SingleLaunch>(fSignature.String());
  fSingleLaunch->Conclude(fSingleLaunch->Start(fArguments, receiver));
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
