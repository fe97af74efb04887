// SPDX-License-Identifier: MIT
// The type codes of typed data: the fields of a BMessage and the
// attributes of a file. The values are their four-character codes.
#pragma once

#include "platform/support/SupportDefs.h"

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
