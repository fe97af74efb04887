// SPDX-License-Identifier: MIT
// The seam between the application's loop and the display. The interface
// family installs a display server when the first window is made; the
// application then runs the display's event loop on the thread that called
// Run() (the GUI thread) while its own loop runs on a thread of its own.
// Without a display server the application loop runs on the calling thread,
// which is how windowless programs and tests run.
#pragma once

class DisplayServer {
 public:
  virtual ~DisplayServer() = default;
  // Runs the display's event loop on the calling thread until Stop().
  virtual void RunEventLoop() = 0;
  // Ends RunEventLoop; callable from any thread, also before it started.
  virtual void StopEventLoop() = 0;
  // Waits until the display has taken in and handled every event the
  // window system sent before the call (a move, a resize); returns at once
  // when the event loop has ended. Callable from any thread but the ones
  // the GUI thread may wait for.
  virtual void Sync() = 0;
};

// The installed display server, or null. Not owned by the caller.
DisplayServer* display_server();
// Installs (or with null removes) the display server; the caller keeps ownership.
void set_display_server(DisplayServer* server);
