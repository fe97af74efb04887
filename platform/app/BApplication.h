// SPDX-License-Identifier: MIT
// The application object: a looper with a signature that runs the program.
//
// There is one at a time, reachable as be_app. Run() runs its loop until
// the application quits: on a thread of its own while the display's event
// loop runs on the calling thread (see DisplayServer.h), or on the calling
// thread when there is no display. Before the loop starts it calls, on the
// application's thread and locked, ArgvReceived with the launch arguments
// (when there are more than the program name) and ReadyToRun. A
// B_ARGV_RECEIVED message posted to the application, with the strings of a
// later launch in "argv" (argv[0] first), reaches ArgvReceived the same way;
// when it also holds "be:activation_token" (the desktop's token for bringing a
// window forward, which that launch received), the token is kept for the
// next BWindow::Activate (TakeActivationToken) before ArgvReceived runs, in
// place of any that an earlier launch left unused.
//
// SIGTERM and SIGINT become a quit of the system: the constructor blocks
// them (every thread started afterwards inherits that), and while Run()
// runs a thread of the platform waits for them and posts a B_QUIT_REQUESTED
// that says so. Construct the application before any other thread starts.
// A quit of the system cuts the windows' sends and alerts short (see
// InterruptibleWaits), calls QuitRequested, and quits whatever it answers;
// it waits at most a second and a half for a window that stays busy, and
// then ends the process with status 0 once the program's destructor has
// run (the object's deletion in main).
//
// The default B_QUIT_REQUESTED handling asks every other running looper
// (the windows) to quit, each locked, through its QuitRequested and Quit;
// when all agree, the application quits. When the application's loop ends,
// for whatever reason, loopers still running are quit without asking and
// the display is stopped; Run() returns once every looper thread has
// ended. The object is not deleted: main does that. A second application
// object while one exists is a bug.
//
// A program whose launch attributes (LaunchAttributes.h) name this
// signature is known by them: the MIME database maps the signature to the
// attributes' desktop entry, and the display names the windows' class by
// the program (argv[0]) and their desktop entry. With B_SINGLE_LAUNCH it
// runs once per user: the constructor of a
// later launch hands its arguments to the running instance, whose
// ArgvReceived gets them, and ends the process with status 0 before the
// program has made any window. The hand-over counts as taken only when
// ArgvReceived ran before any quit request was queued for the
// application; from the moment one is, launches wait for the next
// instance instead (and it listens again if the quit is refused). A launch
// that can neither hand over nor become the instance within a few seconds
// prints why on standard error and ends with status 1; where single launch
// cannot work at all (no private folder holds the socket) it warns once and
// runs alone.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/BLooper.h"
#include "platform/app/BMessenger.h"

class BLaunchAttributes;
class SingleLaunch;

class BApplication : public BLooper {
 public:
  explicit BApplication(const char* signature);
  ~BApplication() override;

  // Returns B_OK when the application has quit, B_NOT_ALLOWED when called
  // again.
  status_t Run() override;
  // Ends the application's loop: at once on its own thread, else after the
  // messages already queued (releasing the caller's lock, not waiting).
  void Quit() override;
  // Asks each other running looper, locked, QuitRequested() and quits each
  // that agrees; false (the rest keep running) at the first refusal.
  bool QuitRequested() override;
  void MessageReceived(BMessage* message) override;
  void DispatchMessage(BMessage* message, BHandler* handler) override;

  // argv[0] is the program; the strings live as long as the call.
  virtual void ArgvReceived(int32 argc, char** argv);
  virtual void ReadyToRun();

  const char* Signature() const { return fSignature.String(); }
  // The launch arguments of this process, argv[0] included.
  const std::vector<std::string>& LaunchArguments() const { return fArguments; }
  // Replaces the launch arguments before Run (the platform reads them from
  // the process at construction): for tests, and for a launcher that
  // changed them (see CommandLine::ReadFiles).
  void SetLaunchArguments(std::vector<std::string> arguments);
  // The activation token of the latest later launch, if it handed one
  // over and it was not yet used, moved out to the caller (empty when
  // there is none). Any thread.
  std::string TakeActivationToken();

 protected:
  void LoopEnded() override;
  void QuitRequestQueued() override;

 private:
  // The application's loop, on the thread that runs it.
  void AppLoop();
  // Calls ArgvReceived when there is more than the program name; on the
  // application's thread, locked.
  void DeliverArguments(const std::vector<std::string>& arguments);
  // The program's launch attributes when they name this application's
  // signature, else null.
  const BLaunchAttributes* OwnAttributes() const;
  // Hands the program's signature and desktop entry, from its launch
  // attributes, to the MIME database's mapping.
  void HandOverIdentity();
  // For a single-launch program: hands the arguments to the instance that
  // runs and ends the process, or becomes that instance and listens.
  void JoinRunningInstance();
  // Quits every other running looper; with `ask`, only after its
  // QuitRequested agreed, stopping at the first refusal (then false).
  bool QuitLoopers(bool ask);
  // The quit of the system: on the application's thread.
  void SystemQuit();
  // Microseconds left of a system quit's wait, or -1 (no bound).
  int64 QuitWaitLeft() const;
  // Gives the launch behind `token` its answer (once).
  void Answer(int64 token, bool taken);

  using Clock = std::chrono::steady_clock;

  BString fSignature;
  std::vector<std::string> fArguments;
  std::unique_ptr<SingleLaunch> fSingleLaunch;
  std::atomic<bool> fQuitQueued{false};
  std::optional<Clock::time_point> fQuitDeadline;  // of a system quit; application thread only
  std::mutex fAnswersMutex;
  std::map<int64, std::function<void(bool)>> fAnswers;
  int64 fNextAnswer = 1;  // guarded by fAnswersMutex
  std::mutex fTokenMutex;
  std::string fActivationToken;  // guarded by fTokenMutex
};

extern BApplication* be_app;
extern BMessenger be_app_messenger;
