// The application object: a looper with a signature that runs the program.
//
// There is one at a time, reachable as be_app. Run() runs its loop until
// the application quits: on a thread of its own while the display's event
// loop runs on the calling thread (see DisplayServer.h), or on the calling
// thread when there is no display. Before the loop starts it calls, on the
// application's thread and locked, ArgvReceived with the launch arguments
// (when there are more than the program name) and ReadyToRun. A
// B_ARGV_RECEIVED message posted to the application, with the strings of a
// later launch in "argv" (argv[0] first), reaches ArgvReceived the same way.
//
// SIGTERM and SIGINT become B_QUIT_REQUESTED: the constructor blocks them
// (every thread started afterwards inherits that), and while Run() runs a
// thread of the platform waits for them and posts the quit. Construct the
// application before any other thread starts.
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
// program has made any window.
#pragma once

#include <memory>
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
  // Replaces the launch arguments (tests; the platform reads them from the
  // process at construction).
  void SetLaunchArguments(std::vector<std::string> arguments);

 protected:
  void LoopEnded() override;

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

  BString fSignature;
  std::vector<std::string> fArguments;
  std::unique_ptr<SingleLaunch> fSingleLaunch;
};

extern BApplication* be_app;
extern BMessenger be_app_messenger;
