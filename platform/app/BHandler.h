// Something that handles messages. A handler belongs to at most one looper,
// which calls MessageReceived on its own thread with itself locked.
#pragma once

#include "platform/app/BArchivable.h"
#include "platform/support/BString.h"

class BLooper;

class BHandler : public BArchivable {
 public:
  explicit BHandler(const char* name = nullptr);
  explicit BHandler(BMessage* archive);
  ~BHandler() override;

  // Default: hands the message to the next handler; a message that no
  // handler takes ends there.
  virtual void MessageReceived(BMessage* message);

  BLooper* Looper() const { return fLooper; }
  // The handler that gets what this one passes on (a view's parent, a
  // window). Not owned.
  void SetNextHandler(BHandler* handler) { fNextHandler = handler; }
  BHandler* NextHandler() const { return fNextHandler; }

  const char* Name() const { return fName.String(); }
  void SetName(const char* name) { fName.SetTo(name); }

  // Lock and unlock the handler's looper; false when it has none.
  bool LockLooper();
  void UnlockLooper();

 private:
  friend class BLooper;
  BString fName;
  BLooper* fLooper = nullptr;
  BHandler* fNextHandler = nullptr;
};
