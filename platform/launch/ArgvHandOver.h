// SPDX-License-Identifier: MIT
// The bytes a later launch sends to the running instance: its whole
// argument list, argv[0] included, and the activation token the launch
// received from the desktop, if any (XDG_ACTIVATION_TOKEN on Wayland,
// DESKTOP_STARTUP_ID on X11), with which the instance may bring its
// window forward.
//
// Format (ours, version 1; integers little-endian):
//   magic "VARG" (4 bytes), argument count (uint32), then per argument:
//   length (uint32) and that many bytes (no NUL, none inside); then, only
//   where there is a token, magic "TOKN", its length (uint32) and bytes.
// Decode trusts nothing: it checks the magic, every length against the
// bytes that remain and against the bounds below, and refuses trailing
// bytes, so a malformed or oversized hand-over fails cleanly.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/support/SupportDefs.h"

class ArgvHandOver {
 public:
  // Bounds of one hand-over, checked by Encode and Decode alike.
  static constexpr size_t kMaxArguments = 1024;
  static constexpr size_t kMaxBytes = 256 * 1024;
  // The longest activation token; the desktops' are some tens of bytes.
  static constexpr size_t kMaxTokenBytes = 4096;
  // The smallest hand-over (no argument at all).
  static constexpr size_t kHeaderBytes = 8;

  // The bytes for `arguments` and `token` (empty: none), appended to `out`
  // (cleared first). B_BAD_VALUE when an argument or the token holds a
  // NUL byte, B_BUFFER_OVERFLOW when the list or the token is over the
  // bounds; `out` is then empty.
  static status_t Encode(const std::vector<std::string>& arguments, std::string& out,
                         const std::string& token = std::string());

  // Reads a whole hand-over of `size` bytes at `data` into `arguments`
  // and, when given, `token` (both replaced; the token is empty when the
  // hand-over holds none). B_BAD_DATA for anything malformed,
  // B_BUFFER_OVERFLOW for a list or token over the bounds; `arguments`
  // and `token` are then empty.
  static status_t Decode(const void* data, size_t size, std::vector<std::string>& arguments,
                         std::string* token = nullptr);

  // The activation token this process was started with, from its
  // environment; empty when it has none, or one over kMaxTokenBytes.
  static std::string LaunchToken();
};
