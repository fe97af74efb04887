// SPDX-License-Identifier: MIT
#include "tests/support/RecordingWindow.h"

// Turns what happens to a window into entries in the test's Inbox. Ordinary messages are stored
// themselves, while the move, resize and quit hooks are packed into messages with their own codes,
// the first two with the window's frame at that time.
RecordingWindow::RecordingWindow(BRect frame, const char* title, Inbox* inbox, uint32 flags)
    : BWindow(frame, title, B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, flags), fInbox(inbox) {}

void RecordingWindow::MessageReceived(BMessage* message) {
  // Runs before the recording, so once a test finds the message in the inbox this work is done.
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
  // Recorded whether or not the quit is then allowed, so a refused request shows up too.
  fInbox->Add(BMessage(kQuitRequestedHook), IsLoopThread());
  return allowQuit;
}
