// SPDX-License-Identifier: MIT
// An address of a handler in a looper that stays safe to use after the
// looper has gone: sending to a looper that no longer exists fails with
// B_BAD_PORT_ID instead of touching freed memory.
#pragma once

#include "platform/app/BMessage.h"

class BHandler;
class BLooper;

class BMessenger {
 public:
  BMessenger() = default;
  // Targets `handler` in its looper, or `looper` itself when handler is null.
  // `result` (may be null) gets B_OK; B_BAD_VALUE when there is no looper
  // (both null, or a handler in none); B_MISMATCHED_VALUES when handler is
  // in another looper than `looper`. On failure the messenger is invalid.
  explicit BMessenger(const BHandler* handler, const BLooper* looper = nullptr, status_t* result = nullptr);

  // True while the target looper exists.
  bool IsValid() const;
  // Posts a copy; never blocks, and is safe from any thread, the GUI
  // thread included. B_BAD_PORT_ID when the looper has gone (or there is
  // none); a message for a handler that left the looper is dropped there.
  // replyTo is accepted and not used (no replies on this platform).
  status_t SendMessage(uint32 command) const;
  status_t SendMessage(const BMessage* message, BHandler* replyTo = nullptr) const;

  // The target as it was given; pointers, not checked for life.
  BHandler* Target(BLooper** looper) const;

  bool operator==(const BMessenger&) const = default;

 private:
  int64 fLooperId = -1;
  BHandler* fHandler = nullptr;
  BLooper* fLooper = nullptr;
};
