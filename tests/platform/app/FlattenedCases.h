// SPDX-License-Identifier: MIT
// Messages built by the calls a program makes, each named after the file
// in tests/platform/app/flattened/ that holds its flattened bytes as the
// earlier store (one string per value) wrote them: the store that keeps a
// field's values end to end must read those files and write them again
// byte for byte.
#pragma once

#include <string>
#include <vector>

#include "platform/app/BMessage.h"

struct FlattenedCase {
  const char* file;
  BMessage (*build)();
};

// Five hundred servers (the most the configuration window keeps) as the
// window adds them, three parallel lists, between the other settings.
inline BMessage ManyServers() {
  BMessage settings(110);
  settings.AddRect("WindowFrame", BRect(30, 40, 495, 538));
  for (int i = 0; i < 500; i++) {
    settings.AddString("ServerNick", ("Server number " + std::to_string(i)).c_str());
    settings.AddString("ServerHost", ("smtp" + std::to_string(i) + ".mail.example.org").c_str());
    settings.AddInt32("ServerPort", 25 + i);
  }
  settings.AddInt32("encoding", 10);
  settings.AddBool("KeepSentCopy", true);
  return settings;
}

// Every type, several values of each, empty values, bytes with NULs and a
// nested message of its own nesting.
inline BMessage MixedTypes() {
  BMessage inner(four_char_code("innr"));
  inner.AddString("deep", "inside");
  inner.AddString("deep", "");
  BMessage nested(110);
  nested.AddRect("WindowFrame", BRect(1, 2, 3, 4));
  nested.AddMessage("inner", &inner);
  BMessage message(four_char_code("SAVE"));
  message.AddString("text", "");
  message.AddString("text", "a longer text than a short string holds in place");
  message.AddString("text", "\xc3\xa9t\xc3\xa9");
  message.AddInt32("int32", -7);
  message.AddInt32("int32", 2147483647);
  message.AddInt64("int64", -(int64(1) << 40));
  message.AddBool("bool", true);
  message.AddBool("bool", false);
  message.AddFloat("float", 12.5f);
  message.AddRect("rect", BRect());
  message.AddPoint("point", BPoint(-3.5f, 9));
  message.AddPoint("point", BPoint(0, 0));
  message.AddMessage("message", &nested);
  message.AddMessage("message", &inner);
  message.AddData("raw", B_RAW_TYPE, "\0\1\0\3", 4);
  message.AddData("raw", B_RAW_TYPE, nullptr, 0);
  message.AddData("raw", B_RAW_TYPE, "\0", 1);
  message.AddData("custom", four_char_code("XYZW"), "any bytes", 9);
  return message;
}

// Long runs: thousands of values of one name, of a fixed size and of
// none, many of them empty.
inline BMessage LongRuns() {
  BMessage message(1);
  for (int i = 0; i < 1000; i++) {
    message.AddInt32("n", i * 7919);
    message.AddString("s", i % 3 == 0 ? "" : std::string(size_t(i % 40), char('a' + i % 26)).c_str());
    message.AddBool("b", i % 2 == 0);
  }
  return message;
}

// Values replaced (longer, shorter, the same size) and removed (the first,
// one in the middle, the last) in the middle of long lists, a field
// removed whole and added again: what the configuration window does.
inline BMessage Edited() {
  BMessage message = ManyServers();
  message.ReplaceString("ServerNick", 0, "a much longer name for the first server of them all");
  message.ReplaceString("ServerNick", 250, "");
  message.ReplaceString("ServerHost", 499, "smtp499.mail.example.orx");
  message.ReplaceInt32("ServerPort", 100, 587);
  message.RemoveData("ServerNick", 0);
  message.RemoveData("ServerHost", 0);
  message.RemoveData("ServerPort", 0);
  message.RemoveData("ServerNick", 200);
  message.RemoveData("ServerHost", 200);
  message.RemoveData("ServerPort", 200);
  message.RemoveData("ServerNick", 497);
  message.RemoveData("ServerHost", 497);
  message.RemoveData("ServerPort", 497);
  message.RemoveName("encoding");
  message.AddInt32("encoding", 3);
  message.ReplaceRect("WindowFrame", BRect(10, 20, 300, 400));
  return message;
}

inline const std::vector<FlattenedCase>& FlattenedCases() {
  static const std::vector<FlattenedCase> cases = {
      {"many-servers.msg", ManyServers},
      {"mixed-types.msg", MixedTypes},
      {"long-runs.msg", LongRuns},
      {"edited.msg", Edited},
  };
  return cases;
}
