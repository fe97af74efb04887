/*
 * Keeps a copy of what reaches a view or window, with a note of whether it came on the looper's
 * own thread, so that a test can check it from another thread. The window's move, resize and quit
 * hooks are turned into messages and go into the same Inbox, whose mutex guards both of its lists.
 */
#include "Recorders.h"

void Inbox::Add(const BMessage& message, bool onLoopThread) {
  std::lock_guard lock(fMutex);
  fMessages.push_back(message);
  fOnLoopThread.push_back(onLoopThread);
}

size_t Inbox::Count() const {
  std::lock_guard lock(fMutex);
  return fMessages.size();
}

bool Inbox::Last(uint32 what, BMessage* message, bool* onLoopThread) const {
  std::lock_guard lock(fMutex);
  // Goes from the newest to the oldest; the test before the decrement also ends the loop at once
  // when the inbox is empty.
  for (size_t i = fMessages.size(); i-- > 0;) {
    if (fMessages[i].what != what) continue;
    if (message) *message = fMessages[i];
    if (onLoopThread) *onLoopThread = fOnLoopThread[i];
    return true;
  }
  return false;
}

void RecordingView::MessageReceived(BMessage* message) {
  // A view without a looper counts as not being on the loop thread.
  inbox.Add(*message, Looper() && Looper()->IsLoopThread());
}

RecordingWindow::RecordingWindow(BRect frame, const char* title, Inbox* inbox, uint32 flags)
    : BWindow(frame, title, B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, flags), fInbox(inbox) {}

void RecordingWindow::MessageReceived(BMessage* message) {
  // Runs before the message is recorded, so a kWork found in the inbox has finished its work.
  if (onMessage) onMessage(message);
  fInbox->Add(*message, IsLoopThread());
}

void RecordingWindow::FrameMoved(BPoint where) {
  BMessage hook(kFrameMovedHook);
  hook.AddPoint("where", where);
  hook.AddRect("frame", Frame());
  fInbox->Add(hook, IsLoopThread());
}

void RecordingWindow::FrameResized(float width, float height) {
  BMessage hook(kFrameResizedHook);
  hook.AddFloat("width", width);
  hook.AddFloat("height", height);
  hook.AddRect("frame", Frame());
  fInbox->Add(hook, IsLoopThread());
}

bool RecordingWindow::QuitRequested() {
  // The request is recorded even when allowQuit then refuses it.
  fInbox->Add(BMessage(kQuitRequestedHook), IsLoopThread());
  return allowQuit;
}
