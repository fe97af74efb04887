// SPDX-License-Identifier: MIT
// The small window that asks for an account's password when none of
// msmtp's sources has it: a field that hides what is typed, a "Remember in
// the keyring" box, Cancel and OK (the default button).
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/interface/BWindow.h"
#include "platform/support/SecretText.h"

class BCheckBox;
class BTextControl;

class PasswordWindow : public BWindow {
 public:
  // Shows the window for `user` at `host` and blocks the calling thread
  // until OK, Cancel or the close box; call it from a looper thread other
  // than the window's (a send runs on its compose window's). True on OK,
  // with what was typed in `*password` and the box's state in
  // `*remember`; false otherwise, with both cleared. The window is gone
  // when it returns.
  static bool Ask(const std::string& user, const std::string& host, SecretText* password, bool* remember);

  // A window that goes without an answer (the program ends) answers
  // Cancel, so the waiting thread never waits for ever.
  ~PasswordWindow() override;

  void MessageReceived(BMessage* message) override;
  bool QuitRequested() override;

 private:
  // What the window hands back to the waiting thread.
  struct Answer {
    std::mutex lock;
    std::condition_variable done;
    bool answered = false;
    bool accepted = false;
    bool remember = false;
    SecretText password;
  };

  PasswordWindow(const std::string& user, const std::string& host, std::shared_ptr<Answer> answer);
  void Answered(bool accepted);

  std::shared_ptr<Answer> fAnswer;
  BTextControl* fField;
  BCheckBox* fRemember;
};
