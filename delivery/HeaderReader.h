// SPDX-License-Identifier: MIT
// Reads the fields of a stored message's header block (RFC 5322 2.2) back
// into text a person reads: a field's lines unfolded, and its
// encoded-words (RFC 2047) decoded into UTF-8 where their character set is
// one of those Velmo writes (delivery/Encodings.h) or US-ASCII. An
// encoded-word of another set, or one that does not decode, stays as it
// stands, so nothing of the value is lost.
#pragma once

#include <string>
#include <string_view>

class HeaderReader {
 public:
  // header: the header block (CR LF or LF line ends), or a whole message,
  // whose first empty line ends the block; the caller keeps it while the
  // reader lives.
  explicit HeaderReader(std::string_view header);

  // The decoded value of the first field called `name` (any letter case),
  // without the blanks around it; "" when there is none.
  std::string Text(std::string_view name) const;

 private:
  std::string_view fHeader;
};
