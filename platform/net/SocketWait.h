// SPDX-License-Identifier: MIT
// The one bounded wait of the network code: until a socket is ready for
// poll(2) events, or a deadline passes. Signals that interrupt the wait
// do not lengthen it.
#pragma once

#include <chrono>

#include "platform/support/SupportDefs.h"

// B_OK when `socket` is ready for `events` (POLLIN, POLLOUT; an error or
// hang-up also counts as ready, so the next call sees it), B_TIMED_OUT
// once `deadline` has passed, B_ERROR or B_NO_MEMORY when poll fails.
//
// With a `wake` descriptor (an eventfd the caller owns), a quit request
// for the looper of the calling thread (InterruptibleWaits) sets it and
// the wait ends with B_INTERRUPTED; the wake stays set, so every later
// wait on it ends at once too.
status_t wait_for_socket(int socket, short events, std::chrono::steady_clock::time_point deadline,
                         int wake = -1);
