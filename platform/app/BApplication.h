// The application object: a looper with a signature that runs the program.
//
// There is one at a time, reachable as be_app. Run() runs its loop until
// the application quits: on a thread of its own while the display's event
// loop runs on the calling thread (see DisplayServer.h), or on the calling
// thread when there is no display. Before the loop starts it calls
// ArgvReceived with the launch arguments (when there are more than the
// program name) and ReadyToRun. SIGTERM and SIGINT become B_QUIT_REQUESTED.
//
// The default B_QUIT_REQUESTED handling asks every other running looper
// (the windows) to quit, each locked, through its QuitRequested and Quit;
// when all agree, the application quits, and Run() returns once every
// looper thread has ended. The object is not deleted: main does that.
#pragma once

#include <string>
#include <vector>

#include "platform/app/BLooper.h"
#include "platform/app/BMessenger.h"

class BApplication : public BLooper {
 public:
  explicit BApplication(const char* signature);
  ~BApplication() override;

  status_t Run() override;
  void Quit() override;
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
  void DeliverArguments(const std::vector<std::string>& arguments);

  BString fSignature;
  std::vector<std::string> fArguments;
};

extern BApplication* be_app;
extern BMessenger be_app_messenger;
