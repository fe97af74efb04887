// SPDX-License-Identifier: MIT
#include "platform/support/SupportDefs.h"

// Maps a status code to fixed English text through one switch, with no lookup table and no state.
// Each case returns a string literal, so the pointer stays valid for the life of the program,
// needs no freeing and can be fetched from several threads at once. A code added to the enum needs
// its own case here, or it gets the default text.
const char* strerror_status(status_t status) {
  switch (status) {
    case B_OK:
      return "no error";
    case B_ERROR:
      return "general error";
    case B_NO_MEMORY:
      return "out of memory";
    case B_BAD_VALUE:
      return "bad value";
    case B_BAD_TYPE:
      return "bad type";
    case B_BAD_INDEX:
      return "index out of range";
    case B_NAME_NOT_FOUND:
      return "name not found";
    case B_NAME_IN_USE:
      return "name in use";
    case B_NO_INIT:
      return "not initialised";
    case B_TIMED_OUT:
      return "timed out";
    case B_INTERRUPTED:
      return "interrupted";
    case B_WOULD_BLOCK:
      return "would block";
    case B_BAD_DATA:
      return "bad data";
    case B_MISMATCHED_VALUES:
      return "mismatched values";
    case B_NOT_ALLOWED:
      return "operation not allowed";
    case B_BAD_PORT_ID:
      return "bad port";
    case B_ENTRY_NOT_FOUND:
      return "entry not found";
    case B_FILE_ERROR:
      return "file error";
    case B_FILE_EXISTS:
      return "file exists";
    case B_PERMISSION_DENIED:
      return "permission denied";
    case B_IO_ERROR:
      return "input/output error";
    case B_DEVICE_FULL:
      return "device full";
    case B_NOT_A_DIRECTORY:
      return "not a directory";
    case B_IS_A_DIRECTORY:
      return "is a directory";
    case B_LINK_LIMIT:
      return "too many links";
    case B_BUFFER_OVERFLOW:
      return "buffer overflow";
    case B_UNSUPPORTED:
      return "unsupported";
    case B_CONNECTION_CLOSED:
      return "connection closed";
    // Taken by every value without a case, positive numbers included, so the result is never null:
    // 1 ends here, while -1 is B_ERROR.
    default:
      return "unknown error";
  }
}
