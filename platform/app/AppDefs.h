// Command codes and field type codes that the platform itself defines.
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

// Field types of a BMessage.
enum : type_code {
  B_ANY_TYPE = four_char_code("ANYT"),
  B_STRING_TYPE = four_char_code("CSTR"),
  B_INT32_TYPE = four_char_code("LONG"),
  B_INT64_TYPE = four_char_code("LLNG"),
  B_BOOL_TYPE = four_char_code("BOOL"),
  B_FLOAT_TYPE = four_char_code("FLOT"),
  B_RECT_TYPE = four_char_code("RECT"),
  B_POINT_TYPE = four_char_code("BPNT"),
  B_MESSAGE_TYPE = four_char_code("MSGG"),
  B_RAW_TYPE = four_char_code("RAWT"),
  B_MIME_TYPE = four_char_code("MIME"),
};
