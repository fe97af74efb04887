// SPDX-License-Identifier: MIT
// Velmo for one test: a temporary home with an msmtp account, the
// application object made there, its Run() on the test's main thread (the
// GUI thread), and the test's steps run on that thread inside Run(), where
// they drive the window through the test driver while the event loop lives.
// However the steps end (a failed assertion included), the program is
// asked to quit afterwards, so that every test ends with Run() returned,
// every thread joined and the application object deleted.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/Velmo.h"
#include "tests/support/TempHome.h"

class VelmoView;
class VelmoWindow;

class VelmoFixture : public ::testing::Test {
 protected:
  static constexpr char kSender[] = "me@example.org";
  static constexpr char kSmtpHost[] = "smtp.example.org";
  static constexpr char kSettingsFile[] = ".config/Velmo.cf";

  // Writes the msmtp account: `account default`, kSmtpHost, kSender.
  VelmoFixture();
  // Ends the program if a test left it made.
  ~VelmoFixture() override;

  // Writes the settings file that the next Start reads.
  void WriteSettings(const BMessage& settings) const;
  // Makes the application: settings loaded, main window shown.
  void Start();
  // Runs `steps` on the GUI thread inside the application's Run(), as
  // TestDriver::RunApplication does: afterwards any alert left open is
  // answered and the program asked to quit. Returns Run()'s status.
  status_t Run(const std::function<void()>& steps);
  // Deletes the application object, as main does after Run().
  void End();

  Velmo* App() const { return fVelmo; }
  VelmoWindow* Window() const;
  VelmoView* View() const;
  // Runs `work` with the main window locked, from the GUI thread.
  void Locked(const std::function<void()>& work) const;
  // Runs `work` with `looper` locked, from the GUI thread; a failed
  // assertion when it cannot be locked.
  static void InLooper(BLooper* looper, const std::function<void()>& work);
  // Waits until `check`, run with `looper` locked, holds.
  static bool WaitLocked(BLooper* looper, const std::function<bool()>& check);
  // Waits until the peer of view `name` shows `text`.
  static bool WaitForText(const char* name, const std::string& text);
  // Waits until the application's loop has ended.
  bool WaitForEnd() const;

  // The settings file as stored; what is empty when there is none.
  BMessage StoredSettings() const;

  TempHome fHome;

 private:
  Velmo* fVelmo = nullptr;
};
