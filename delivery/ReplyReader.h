// SPDX-License-Identifier: MIT
// Finds the end of one SMTP reply in bytes that arrive in pieces.
//
// A reply is one or more lines; every line but the last has a hyphen right
// after its three-character code, and the last has a space there or ends
// with the code (RFC 5321 4.2.1). A line ends at LF (a CR before it stays
// part of the bytes kept). Any line whose fourth byte is not a hyphen ends
// the reply, so garbage cannot keep a reply open by accident.
//
// The reader keeps the first kMaxKept bytes of the reply and discards the
// rest while it goes on looking for the end, and it takes no more than
// kMaxLength bytes in all, so a server can make the client neither hold
// nor read an unbounded reply. (RFC 5321 4.5.3.1.5 bounds a reply line at
// 512 octets; the bounds here leave room for servers that exceed it.)
#pragma once

#include <cstddef>
#include <string>

#include "platform/support/SupportDefs.h"

class ReplyReader {
 public:
  static constexpr size_t kMaxKept = 64 * 1024;
  static constexpr size_t kMaxLength = 1024 * 1024;
  // The most bytes ReadFrom asks one Peek for, and so the most that one
  // Skip takes.
  static constexpr size_t kPeekSize = 512;

  // Where the bytes of replies come from (the connection's endpoint; in
  // tests, memory).
  class Source {
   public:
    virtual ~Source() = default;
    // Waits, within the source's own bound, until bytes have arrived, and
    // copies at most `size` of them to `buffer` without taking them: their
    // count, 0 at the end of the stream, or a negative status.
    virtual int32 Peek(char* buffer, size_t size) = 0;
    // Takes the first `size` bytes of what Peek just showed.
    virtual void Skip(size_t size) = 0;
  };

  // Takes one whole reply from `source`, leaving whatever follows it
  // there. Returns the last Peek result: positive once the reply is
  // complete, else 0 or the negative status that ended it;
  // B_BUFFER_OVERFLOW once kMaxLength bytes were taken without its end.
  int32 ReadFrom(Source& source);

  // Takes bytes of the reply from data (size bytes; the caller keeps
  // them): all of them while the reply goes on, and those up to and
  // including the LF of its last line once that arrives, but never more
  // than kMaxLength in all. Returns how many it took; after the end, or
  // once it is too long, it takes none.
  size_t Take(const char* data, size_t size);

  bool IsComplete() const { return fComplete; }
  // True when kMaxLength bytes were taken and the reply has not ended.
  bool IsTooLong() const { return !fComplete && fTaken == kMaxLength; }
  // The first kMaxKept bytes taken.
  const std::string& Kept() const { return fKept; }
  // Every byte taken, kept or not.
  size_t Taken() const { return fTaken; }

 private:
  // Takes bytes of the current line from data (size > 0 of them), up to
  // and including its LF; returns how many.
  size_t TakeLinePart(const char* data, size_t size);

  std::string fKept;
  size_t fTaken = 0;
  size_t fLinePosition = 0;  // bytes of the current line taken so far
  bool fLineContinues = false;
  bool fComplete = false;
};
