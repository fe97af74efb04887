// SPDX-License-Identifier: MIT
#include "platform/app/BHandler.h"

#include "platform/app/BLooper.h"

// Ties a handler to its looper through a back pointer that the looper sets and clears, and passes
// messages it does not handle along the chain of next handlers until that ends.
BHandler::BHandler(const char* name) : fName(name) {}

BHandler::BHandler(BMessage* archive) : BArchivable(archive) {
  if (archive) fName.SetTo(archive->GetString("_name", nullptr));
}

BHandler::~BHandler() {
  BLooper* looper = fLooper;
  if (looper) looper->RemoveHandler(this);
}

status_t BHandler::Archive(BMessage* archive, bool deep) const {
  status_t status = BArchivable::Archive(archive, deep);
  if (status != B_OK) return status;
  status = archive->AddString("class", "BHandler");
  if (status == B_OK && !fName.IsEmpty()) status = archive->AddString("_name", fName);
  return status;
}

void BHandler::MessageReceived(BMessage* message) {
  if (fNextHandler) fNextHandler->MessageReceived(message);
}

bool BHandler::LockLooper() {
  BLooper* looper = fLooper;
  if (!looper) return false;
  looper->Lock();
  // The handler may have left or moved while this waited for the lock, so the pointer is compared
  // again.
  if (fLooper == looper) return true;
  looper->Unlock();
  return false;
}

void BHandler::UnlockLooper() {
  if (BLooper* looper = fLooper) looper->Unlock();
}
