// SPDX-License-Identifier: MIT
// Something that handles messages. A handler belongs to at most one looper,
// which calls MessageReceived on its own thread with itself locked.
#pragma once

#include <atomic>

#include "platform/app/BArchivable.h"
#include "platform/support/BString.h"

class BLooper;

class BHandler : public BArchivable {
 public:
  explicit BHandler(const char* name = nullptr);
  // Rebuilds a handler from its archive ("_name").
  explicit BHandler(BMessage* archive);
  // A handler still in a looper removes itself (the looper must be locked).
  ~BHandler() override;

  // Adds "class" "BHandler" and the name as "_name".
  status_t Archive(BMessage* archive, bool deep = true) const override;

  // Default: hands the message to the next handler; a message that no
  // handler takes ends there (it is dropped).
  virtual void MessageReceived(BMessage* message);

  // The looper the handler was added to, or null. Readable from any thread.
  BLooper* Looper() const { return fLooper; }
  // The handler that gets what this one passes on (a view's parent, a
  // window). Not owned.
  void SetNextHandler(BHandler* handler) { fNextHandler = handler; }
  BHandler* NextHandler() const { return fNextHandler; }

  const char* Name() const { return fName.String(); }
  void SetName(const char* name) { fName.SetTo(name); }

  // Lock and unlock the handler's looper; false when it has none (or it was
  // taken out of the looper while this waited). The looper must stay alive
  // during the call.
  bool LockLooper();
  void UnlockLooper();

 private:
  friend class BLooper;
  BString fName;
  std::atomic<BLooper*> fLooper{nullptr};
  BHandler* fNextHandler = nullptr;
};
