// SPDX-License-Identifier: MIT
#include "platform/app/DisplayServer.h"

#include <atomic>

namespace {
// Keeps one process-wide pointer in an atomic, so one thread may install the server while others
// read it.
std::atomic<DisplayServer*> gDisplayServer{nullptr};
}

DisplayServer* display_server() { return gDisplayServer; }

void set_display_server(DisplayServer* server) { gDisplayServer = server; }
