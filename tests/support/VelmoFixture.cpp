// SPDX-License-Identifier: MIT
#include "tests/support/VelmoFixture.h"

#include "compose/VelmoWindow.h"
#include "tests/support/TestDriver.h"

using TD = TestDriver;

VelmoFixture::VelmoFixture() {
  fHome.WriteFile(".config/msmtp/config",
                  std::string("account default\nhost ") + kSmtpHost + "\nfrom " + kSender + "\n");
}

VelmoFixture::~VelmoFixture() { End(); }

void VelmoFixture::WriteSettings(const BMessage& settings) const {
  fHome.WriteFile(kSettingsFile, settings.Flatten());
}

void VelmoFixture::Start() {
  fVelmo = new Velmo();
  // The launch arguments are the test program's own; none is a mail link,
  // but the tests of links set their own.
  fVelmo->SetLaunchArguments({"velmo"});
}

status_t VelmoFixture::Run(const std::function<void()>& steps) { return TD::RunApplication(fVelmo, steps); }

void VelmoFixture::End() {
  // Deleting null does nothing, so a test may call End itself and the destructor can call it
  // again.
  delete fVelmo;
  fVelmo = nullptr;
}

// Valid only between Start and End, since fVelmo is null outside them; View, Locked and WaitForEnd
// depend on the same.
VelmoWindow* VelmoFixture::Window() const { return fVelmo->MainWindow(); }

VelmoView* VelmoFixture::View() const { return Window()->fComposeView; }

void VelmoFixture::Locked(const std::function<void()>& work) const { InLooper(Window(), work); }

void VelmoFixture::InLooper(BLooper* looper, const std::function<void()>& work) {
  // A failed ASSERT returns from this function alone: work is skipped and the caller carries on.
  // One that fails inside work leaves just that lambda, so the Unlock below still runs.
  ASSERT_TRUE(TD::LockLooper(looper));
  work();
  looper->Unlock();
}

bool VelmoFixture::WaitLocked(BLooper* looper, const std::function<bool()>& check) {
  // The lock is taken anew for each poll and released in between, which lets the looper handle the
  // messages that make check true. A failed lock counts as not holding yet.
  return TD::WaitFor([&] {
    if (!TD::LockLooper(looper)) return false;
    const bool holds = check();
    looper->Unlock();
    return holds;
  });
}

bool VelmoFixture::WaitForText(const char* name, const std::string& text) {
  return TD::WaitFor([&] { return TD::Text(name) == text; });
}

bool VelmoFixture::WaitForEnd() const {
  return TD::WaitFor([this] { return !fVelmo->IsRunning(); });
}

BMessage VelmoFixture::StoredSettings() const {
  const std::string bytes = fHome.ReadFile(kSettingsFile);
  BMessage settings;
  settings.Unflatten(bytes.data(), ssize_t(bytes.size()));
  return settings;
}
