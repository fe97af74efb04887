// SPDX-License-Identifier: MIT
// Reading a stored header back into text: what HeaderWriter wrote, in each
// of the character sets, comes back as it was typed, and fields written by
// other programs read as RFC 5322 and RFC 2047 say.
#include "delivery/HeaderReader.h"

#include <gtest/gtest.h>

#include <string>

#include "delivery/Encodings.h"
#include "delivery/HeaderWriter.h"

namespace {

TEST(HeaderReader, ReadsBackWhatTheWriterWroteInEverySet) {
  struct Case {
    int32 row;
    const char* subject;
    const char* to;
  };
  const std::string longSubject(300, 'x');
  const Case cases[] = {
      {kNoConversionIndex, "Grüße aus Köln, 東京 too", "Jörg Müller <joerg@example.de>, you@example.net"},
      {kNoConversionIndex, "=?not-a-word?= plain", "you@example.net"},
      {0, "Café crème", "Zoë <zoe@example.fr>"},
      {1, "Łódź", "you@example.net"},
      {5, "مرحبا", "you@example.net"},
      {11, "Café", "you@example.net"},
      {12, "こんにちは", "太郎 <taro@example.jp>"},
      {13, "こんにちは", "you@example.net"},
      {kNoConversionIndex, longSubject.c_str(), "you@example.net"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EncodingMimeName[c.row]);
    HeaderWriter writer(c.row);
    writer.AddAddresses("To", c.to, true);
    writer.AddText("Subject", c.subject);
    const std::string block = writer.Block() + "the body\r\n";
    const HeaderReader reader(block);
    EXPECT_EQ(reader.Text("Subject"), c.subject) << block;
    EXPECT_EQ(reader.Text("to"), c.to) << block;
  }
}

TEST(HeaderReader, ReadsFieldsAsOtherProgramsWriteThem) {
  struct Case {
    const char* header;
    const char* subject;  // as read
  };
  const Case cases[] = {
      {"Subject: Hello\r\n\r\n", "Hello"},
      {"SUBJECT:   spaced   \r\n\r\n", "spaced"},
      {"Subject: folded\r\n  over\r\n\tlines\r\n\r\n", "folded  over\tlines"},
      {"Subject: line feeds\n only\n\n", "line feeds only"},
      {"Subject: =?iso-8859-1?q?caf=E9_cr=e8me?=\r\n\r\n", "café crème"},
      {"Subject: =?UTF-8?B?R3LDvMOfZQ==?= =?UTF-8?Q?_dir?=\r\n\r\n", "Grüße dir"},
      {"Subject: a =?UTF-8?B?R3LDvMOfZQ==?= b\r\n\r\n", "a Grüße b"},
      {"Subject: =?US-ASCII*EN?Q?plain?=\r\n\r\n", "plain"},
      // What does not decode stays as it stands.
      {"Subject: =?KOI8-R?B?8NLJ18XU?=\r\n\r\n", "=?KOI8-R?B?8NLJ18XU?="},
      {"Subject: =?UTF-8?B?not base64?=\r\n\r\n", "=?UTF-8?B?not base64?="},
      {"Subject: =?UTF-8?Q?bad=4?= =?UTF-8?X?x?=\r\n\r\n", "=?UTF-8?Q?bad=4?= =?UTF-8?X?x?="},
      // The first field of the name; none after the header's end.
      {"Subject: first\r\nSubject: second\r\n\r\n", "first"},
      {"From: me\r\n\r\nSubject: in the body\r\n", ""},
      {"Subjects: other\r\nSubject:\r\n\r\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(HeaderReader(c.header).Text("Subject"), c.subject);
  }
}

}  // namespace
