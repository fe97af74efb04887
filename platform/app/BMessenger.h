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
  explicit BMessenger(const BHandler* handler, const BLooper* looper = nullptr,
                      status_t* result = nullptr);

  bool IsValid() const;
  // Posts a copy; never blocks. replyTo may be null.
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
