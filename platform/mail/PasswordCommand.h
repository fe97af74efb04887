// SPDX-License-Identifier: MIT
// msmtp's "passwordeval": a shell command whose first output line is the
// password. It runs as `/bin/sh -c COMMAND`, in a session of its own, with
// no input, its errors going to ours, for a bounded time. Its output counts
// once the command itself has ended, not once the output is closed: a
// child that keeps it open (an agent it started, say) is not waited for.
// When the wait ends, whatever still runs in the command's process group
// is killed; a child that left it for a session of its own is not.
#pragma once

#include <chrono>
#include <string>

#include "platform/support/SecretText.h"
#include "platform/support/SupportDefs.h"

class PasswordCommand {
 public:
  using Milliseconds = std::chrono::milliseconds;
  static constexpr Milliseconds kTimeout = std::chrono::seconds(30);
  // The most of its output that is read: a password is a line.
  static constexpr size_t kMaxOutput = 64 * 1024;

  // Runs `command` (the caller keeps it) and stores its first output line,
  // without the line end, in `*password`: what it wrote up to its end, at
  // most kMaxOutput bytes of it. B_OK when it ended with status 0 (the
  // line may be empty); B_TIMED_OUT when it had not ended within the
  // timeout; B_ERROR when it could not start or ended otherwise.
  // `*password` is empty on failure.
  static status_t Run(const std::string& command, SecretText* password);

  // The bound of every later Run, for the whole process (tests shorten
  // it). Safe to call from any thread.
  static void SetTimeout(Milliseconds timeout);
};
