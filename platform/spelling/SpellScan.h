// SPDX-License-Identifier: MIT
// Which words of a message's text are checked, line by line: the words
// the user wrote, not quoted lines ("> "), addresses, URLs or the
// signature (every line after a "-- " line, which the caller follows
// since it knows the line order).
#pragma once

#include <string_view>
#include <vector>

class SpellChecker;

namespace SpellScan {

// A word of a line: where it starts and how long it is, in bytes.
struct Span {
  size_t offset;
  size_t length;
  bool operator==(const Span& other) const { return offset == other.offset && length == other.length; }
};

// Whether `line` (without its line break) is the separator above a
// signature: "-- ", or "--" as editors that trim blanks leave it.
bool IsSignatureSeparator(std::string_view line);
// Whether `line` is quoted from another message (starts with '>').
bool IsQuoted(std::string_view line);

// The words of `line` (UTF-8, without its line break) to check: runs of
// letters, with the apostrophes inside them, that hold no digit, outside
// blank-separated pieces that are addresses (holding '@') or URLs
// (holding "://" or starting "www."). None for a quoted line. Bytes that
// are not UTF-8 end a word.
std::vector<Span> Words(std::string_view line);

// The words of Words(line) that `checker` finds misspelt; none without a
// dictionary.
std::vector<Span> Misspelt(const SpellChecker& checker, std::string_view line);

}  // namespace SpellScan
