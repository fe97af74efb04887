// SPDX-License-Identifier: MIT
// The blanks of text formats (RFC 5234's WSP: space and horizontal tab)
// taken off the ends of a text. A CR or LF is not a blank: a caller that
// must see a stray line end still does.
#pragma once

#include <string_view>

// The part of `text` between its leading and trailing blanks, as a view
// into the caller's text; empty when text is all blanks.
inline std::string_view trim_blanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}
