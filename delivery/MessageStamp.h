// SPDX-License-Identifier: MIT
// When a message was written, and the unique left part of its Message-ID
// (RFC 5322 3.3 and 3.6.4).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class MessageStamp {
 public:
  // seconds: since the epoch; zoneOffset: the local zone's offset from
  // UTC in seconds (east positive); unique: dot-atom text (RFC 5322
  // 3.2.3), which Message-ID puts before its "@".
  MessageStamp(int64_t seconds, int32_t zoneOffset, std::string unique);

  // The present moment in the local zone, with a unique part made of the
  // time and 64 random bits; or the stamp given to Fix, while one is.
  static MessageStamp Now();
  // Makes Now() return stamp from now on, for the whole process (tests
  // that compare whole transcripts); nullopt ends that. Not thread-safe:
  // call it while no send runs.
  static void Fix(std::optional<MessageStamp> stamp);

  // "Tue, 22 Dec 2026 07:42:44 +0100" (RFC 5322 3.3).
  std::string DateText() const;
  const std::string& Unique() const { return fUnique; }

 private:
  int64_t fSeconds;
  int32_t fZoneOffset;
  std::string fUnique;
};
