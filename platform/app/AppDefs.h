// SPDX-License-Identifier: MIT
// Command codes that the platform itself defines. The type codes of
// typed data have their own list, in platform/support/TypeCodes.h.
#pragma once

#include "platform/support/SupportDefs.h"

// System messages. The values are their four-character codes.
enum : uint32 {
  B_QUIT_REQUESTED = four_char_code("_QRQ"),
  B_ABOUT_REQUESTED = four_char_code("_ABR"),
  B_SIMPLE_DATA = four_char_code("DATA"),
  B_ARGV_RECEIVED = four_char_code("_ARG"),
  B_READY_TO_RUN = four_char_code("_RTR"),
  // Sent to a window's looper when the user moved or resized it; the
  // window turns them into FrameMoved and FrameResized.
  B_WINDOW_MOVED = four_char_code("_WMV"),
  B_WINDOW_RESIZED = four_char_code("_WRS"),
  B_MESSAGE_NOT_UNDERSTOOD = four_char_code("_NUN"),
};
