// SPDX-License-Identifier: MIT
#include "platform/app/BInvoker.h"

// Keeps one owned message and a messenger for the target, and sends that message, or one passed
// in, when invoked.
BInvoker::BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper) : fMessage(message) {
  SetTarget(handler, looper);
}

BInvoker::~BInvoker() = default;

status_t BInvoker::SetMessage(BMessage* message) {
  fMessage.reset(message);
  return B_OK;
}

status_t BInvoker::SetTarget(const BHandler* handler, const BLooper* looper) {
  // Null for both clears the target and lets a later SetDefaultTarget supply one; once either is
  // given, defaults are ignored, even if the messenger reported an error.
  fExplicitTarget = handler || looper;
  status_t status = B_OK;
  fMessenger = fExplicitTarget ? BMessenger(handler, looper, &status) : BMessenger();
  return status;
}

BHandler* BInvoker::Target(BLooper** looper) const { return fMessenger.Target(looper); }

status_t BInvoker::Invoke(BMessage* message) {
  const BMessage* toSend = message ? message : fMessage.get();
  if (!toSend) return B_BAD_VALUE;
  return fMessenger.SendMessage(toSend);
}

void BInvoker::SetDefaultTarget(const BHandler* handler, const BLooper* looper) {
  if (!fExplicitTarget) fMessenger = BMessenger(handler, looper);
}
