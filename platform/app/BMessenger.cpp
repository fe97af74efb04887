// SPDX-License-Identifier: MIT
#include "platform/app/BMessenger.h"

#include "platform/app/BLooper.h"

// Resolves a handler or a looper to a looper id once and afterwards sends by that id, so this code
// does not follow the stored pointers again. A construction that fails leaves the defaults in
// place, and their id of -1 is what IsValid and SendMessage turn away.
BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result) {
  status_t status = B_OK;
  const BLooper* target = handler ? handler->Looper() : looper;
  if (!target) status = B_BAD_VALUE;
  else if (handler && looper && looper != target) status = B_MISMATCHED_VALUES;
  if (status == B_OK) {
    fLooper = const_cast<BLooper*>(target);
    // With no handler given, the looper itself is the handler, so a valid messenger has a non-null
    // target.
    fHandler = const_cast<BHandler*>(handler ? handler : target);
    fLooperId = target->Id();
  }
  if (result) *result = status;
}

bool BMessenger::IsValid() const { return fLooperId >= 0 && BLooper::IsRegistered(fLooperId); }

status_t BMessenger::SendMessage(uint32 command) const {
  BMessage message(command);
  return SendMessage(&message);
}

status_t BMessenger::SendMessage(const BMessage* message, BHandler*) const {
  if (fLooperId < 0) return B_BAD_PORT_ID;
  return BLooper::PostById(fLooperId, message, fHandler);
}

BHandler* BMessenger::Target(BLooper** looper) const {
  if (looper) *looper = fLooper;
  return fHandler;
}
