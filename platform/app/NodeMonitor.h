// SPDX-License-Identifier: MIT
// Watches one folder for changes of what it holds, on a thread of its own
// (inotify), and tells a handler with one message per burst of changes.
//
// A change is an entry created, removed or renamed in the folder, a file
// of it written and closed, or its attributes or mode changed; the folder
// itself made, removed or renamed in its parent counts too, so a folder
// that does not exist yet is watched from the moment it is made. The
// first change of a burst starts a wait; the message goes once no further
// change came for kSettle, and at the latest kMostDelay after the first,
// however many changes a burst holds (an export of ten thousand cards
// gives one message, or one every kMostDelay while it is written). A
// queue overflow of the system counts as a change.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "platform/app/BMessenger.h"

class NodeMonitor {
 public:
  static constexpr std::chrono::milliseconds kSettle{150};
  static constexpr std::chrono::milliseconds kMostDelay{500};

  // Starts watching `path` (passed through map_path; a trailing "/" is
  // allowed) and posts a message with code `what` to `target` after each
  // burst of changes (dropped when the target has gone). Nothing is
  // watched when the system gives no inotify descriptor (IsWatching is
  // then false).
  NodeMonitor(const char* path, BMessenger target, uint32 what);
  // Stops the thread and waits for it; nothing is posted afterwards.
  ~NodeMonitor();
  NodeMonitor(const NodeMonitor&) = delete;
  NodeMonitor& operator=(const NodeMonitor&) = delete;

  bool IsWatching() const { return fThread.joinable(); }

 private:
  void Watch();
  // Reads the events that wait; true when one of them is a change.
  bool ReadChanges();
  void WatchFolder();

  std::string fFolder;
  std::string fLeaf;  // the folder's name in its parent
  BMessenger fTarget;
  uint32 fWhat;
  int fInotify = -1;
  int fStop = -1;
  int fFolderWatch = -1;
  int fParentWatch = -1;
  std::thread fThread;
};
