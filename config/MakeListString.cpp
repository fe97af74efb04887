// SPDX-License-Identifier: MIT
#include "config/MakeListString.h"

namespace {

// Formats one row, padding or cutting the nickname so that hosts start in the same column.
constexpr int32 kNicknameColumn = 10;
constexpr int32 kCutNickname = 8;

}  // namespace

BString MakeListString(const BString* nickname, const BString* host, int32 port) {
  BString line(*nickname);
  const int32 chars = line.CountChars();
  // Eight characters plus ".." fill the column: "Charlottenburg" becomes "Charlott..".
  if (chars > kNicknameColumn) line.TruncateChars(kCutNickname).Append("..");
  else line.Append(' ', kNicknameColumn - chars);
  line << "  " << *host << ':' << port;
  return line;
}
