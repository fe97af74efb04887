// SPDX-License-Identifier: MIT
// A thing that sends a message to a target when it is used: buttons, menu
// items, check boxes, list views. It owns its message.
#pragma once

#include <memory>

#include "platform/app/BMessenger.h"

class BInvoker {
 public:
  BInvoker() = default;
  // Takes ownership of message (may be null).
  BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper = nullptr);
  virtual ~BInvoker();

  // Takes ownership of message; the old one is deleted.
  virtual status_t SetMessage(BMessage* message);
  BMessage* Message() const { return fMessage.get(); }
  uint32 Command() const { return fMessage ? fMessage->what : 0; }

  // Null handler and looper mean "the window that holds me" (resolved by
  // the control when it is attached; see Messenger()). Returns the result
  // of the BMessenger constructor; on failure there is no target.
  virtual status_t SetTarget(const BHandler* handler, const BLooper* looper = nullptr);
  BHandler* Target(BLooper** looper = nullptr) const;
  bool HasExplicitTarget() const { return fExplicitTarget; }
  BMessenger Messenger() const { return fMessenger; }

  // Posts a copy of `message` (or of the invoker's own message when null)
  // to the target; B_BAD_VALUE when there is no message, B_BAD_PORT_ID when
  // there is no target.
  virtual status_t Invoke(BMessage* message = nullptr);

 protected:
  // For controls: the default target once the control knows its window.
  void SetDefaultTarget(const BHandler* handler, const BLooper* looper);

 private:
  std::unique_ptr<BMessage> fMessage;
  BMessenger fMessenger;
  bool fExplicitTarget = false;
};
