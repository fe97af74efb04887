// SPDX-License-Identifier: MIT
#include "platform/support/SupportDefs.h"
#include "platform/support/Translation.h"

// Turns a status code into a short text in the language of the desktop's messages, by a switch
// that hands one English literal per code to T(). The lookup happens on each call and nothing is
// stored here. The result belongs to gettext or is the literal itself, so callers must not free
// it.
const char* strerror_status(status_t status) {
  switch (status) {
    case B_OK:
      return T("no error");
    case B_ERROR:
      return T("general error");
    // The codes from here on count up by one from -0x7fff0000, so B_BAD_VALUE is -0x7ffeffff;
    // B_ERROR, at -1, stands apart.
    case B_NO_MEMORY:
      return T("out of memory");
    case B_BAD_VALUE:
      return T("bad value");
    case B_BAD_TYPE:
      return T("bad type");
    case B_BAD_INDEX:
      return T("index out of range");
    case B_NAME_NOT_FOUND:
      return T("name not found");
    case B_NAME_IN_USE:
      return T("name in use");
    case B_NO_INIT:
      return T("not initialised");
    case B_TIMED_OUT:
      return T("timed out");
    case B_INTERRUPTED:
      return T("interrupted");
    case B_WOULD_BLOCK:
      return T("would block");
    case B_BAD_DATA:
      return T("bad data");
    case B_MISMATCHED_VALUES:
      return T("mismatched values");
    case B_NOT_ALLOWED:
      return T("operation not allowed");
    case B_BAD_PORT_ID:
      return T("bad port");
    case B_ENTRY_NOT_FOUND:
      return T("entry not found");
    case B_FILE_ERROR:
      return T("file error");
    case B_FILE_EXISTS:
      return T("file exists");
    case B_PERMISSION_DENIED:
      return T("permission denied");
    case B_IO_ERROR:
      return T("input/output error");
    case B_DEVICE_FULL:
      return T("device full");
    case B_NOT_A_DIRECTORY:
      return T("not a directory");
    case B_IS_A_DIRECTORY:
      return T("is a directory");
    case B_LINK_LIMIT:
      return T("too many links");
    case B_BUFFER_OVERFLOW:
      return T("buffer overflow");
    case B_UNSUPPORTED:
      return T("unsupported");
    case B_CONNECTION_CLOSED:
      return T("connection closed");
    default:
      // Positive values and numbers outside the enum end here, and so does a newly added code
      // until it gets its own case.
      return T("unknown error");
  }
}
