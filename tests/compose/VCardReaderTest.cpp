// SPDX-License-Identifier: MIT
// vCard files as address books write them, and as they break: each case
// is the whole content of one file and the (label, address) items it must
// give, in order. The cards are written for these tests in the forms that
// common exports use (3.0 with grouped properties and labels, 4.0 with
// PREF and UID, 2.1 with quoted-printable).
#include "compose/VCardReader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "compose/PeopleList.h"

namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

// The text in what only names the case when a check fails. An address counts only if file yields
// it at the same place in items, so an extra or a missing one fails as well.
struct CardCase {
  const char* what;
  std::string file;
  Items items;
};

// Reads into a fresh PeopleList for each call, so no case sees the people of another. The nickname
// of a Person is the label that the tests compare, and the order is that of TakePeople.
Items Read(const std::string& file) {
  PeopleList people;
  VCardReader::Read(file, &people);
  Items items;
  for (const Person& person : people.TakePeople())
    items.emplace_back(person.nickname.String(), person.email.String());
  return items;
}

// The count is of repetitions, not of bytes: 130 times a two-byte character makes 260 bytes. A
// count of zero or less gives an empty string.
std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; i++) all += text;
  return all;
}

// A card of `lines`, each ended by CRLF.
std::string Card(const std::vector<std::string>& lines) {
  // BEGIN and END are added here, so a case passes only what stands between them. A line may start
  // with a blank or a tab to continue the one before it. Cases that need a card without its END,
  // or other line ends, spell out their bytes instead.
  std::string card = "BEGIN:VCARD\r\n";
  for (const std::string& line : lines) card += line + "\r\n";
  return card + "END:VCARD\r\n";
}

// With one address the label is the name alone; with several each label is "name <address>", so
// that they can be told apart. The bound for a label is 255 bytes, cut between characters: 130
// two-byte characters are 260 bytes, 128 would still be 256, so 127 of them (254 bytes) stay. In
// the last case 250 bytes of name leave room for the five bytes " <a@e", while the address itself
// stays whole.
TEST(VCardReaderTest, CardsAsAddressBooksExportThem) {
  const CardCase cases[] = {
      {"a 3.0 export with a grouped, labelled address and a second one",
       Card({"VERSION:3.0", "PRODID:-//Example Corp.//Contacts 14.0//EN", "N:Example;Ann;;;",
             "FN:Ann Example", "ORG:Example Ltd.;", "item1.EMAIL;type=INTERNET;type=pref:ann@example.org",
             "item1.X-ABLabel:_$!<Other>!$_", "EMAIL;type=INTERNET;type=WORK:ann.example@work.example",
             "TEL;type=CELL;type=VOICE;type=pref:+1 555 0100", "REV:2024-01-01T10:00:00Z"}),
       {{"Ann Example <ann@example.org>", "ann@example.org"},
        {"Ann Example <ann.example@work.example>", "ann.example@work.example"}}},
      {"two 3.0 cards in one file, a nickname, a folded note",
       Card({"VERSION:3.0", "FN:Bob Builder", "N:Builder;Bob;;;", "NICKNAME:Bobby",
             "EMAIL;TYPE=INTERNET;TYPE=HOME:bob@home.example", "EMAIL;TYPE=INTERNET:bob@work.example",
             "NOTE:A long note that goes on\\n and on\\, folded by", "  the exporter at 75 octets"}) +
           Card({"VERSION:3.0", "FN:Carol", "EMAIL;TYPE=INTERNET:carol@example.net"}),
       {{"Bobby <bob@home.example>", "bob@home.example"},
        {"Bobby <bob@work.example>", "bob@work.example"},
        {"Carol", "carol@example.net"}}},
      {"a 4.0 card whose UTF-8 name is folded inside a character",
       Card({"VERSION:4.0", "UID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1", "FN:J\xc3",
             " \xb6rg M\xc3\xbcller", "N:M\xc3\xbcller;J\xc3\xb6rg;;;",
             "EMAIL;PREF=1;TYPE=work:joerg@example.de", "EMAIL;TYPE=home:j\xc3\xb6rg@example.de",
             "REV:20240101T100000Z"}),
       {{"J\xc3\xb6rg M\xc3\xbcller <joerg@example.de>", "joerg@example.de"},
        {"J\xc3\xb6rg M\xc3\xbcller <j\xc3\xb6rg@example.de>", "j\xc3\xb6rg@example.de"}}},
      {"escaped text and a quoted parameter holding ; and :",
       Card({"VERSION:3.0", "FN:Doe\\, Jane\\; PhD \\\\ Esq.",
             "EMAIL;X-EVOLUTION-UI-SLOT=1;TYPE=\"work,pref;x:y\":jane@example.com"}),
       {{"Doe, Jane; PhD \\ Esq.", "jane@example.com"}}},
      {"the first of several nicknames, one with an escaped comma",
       Card({"VERSION:4.0", "FN:James Smith", "NICKNAME:Jim\\, Jr.,Jimmy", "EMAIL:jim@example.org"}),
       {{"Jim, Jr.", "jim@example.org"}}},
      {"an empty nickname gives way to the name, no name at all to the address",
       Card({"VERSION:3.0", "NICKNAME:", "FN:Dana", "EMAIL:dana@example.org"}) +
           Card({"VERSION:3.0", "N:;;;;", "EMAIL:plain@example.org"}),
       {{"Dana", "dana@example.org"}, {"plain@example.org", "plain@example.org"}}},
      {"lower-case names, LF line ends, a byte-order mark, tab folding, blanks around values",
       "\xEF\xBB\xBF"
       "begin:vcard\nversion:3.0\nfn:Erin\n\tRiver\nItem2.Email;Type=internet: erin@example.org "
       "\nend:vcard\n",
       {{"ErinRiver", "erin@example.org"}}},
      {"a newline in a name becomes a blank; a name past 255 bytes is cut between characters",
       Card({"VERSION:4.0", "FN:First\\nSecond", "EMAIL:fs@example.org"}) +
           Card({"VERSION:4.0", "FN:" + Repeated("\xc3\xb6", 130), "EMAIL:o@example.org"}),
       {{"First Second", "fs@example.org"}, {Repeated("\xc3\xb6", 127), "o@example.org"}}},
      {"a long name of a card with two addresses: each label is cut at 255 bytes too",
       Card({"VERSION:4.0", "FN:" + Repeated("n", 250), "EMAIL:a@example.org", "EMAIL:b@example.org"}),
       {{Repeated("n", 250) + " <a@e", "a@example.org"}, {Repeated("n", 250) + " <b@e", "b@example.org"}}},
  };
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The vectors are compared whole, so number and order count too. EXPECT lets the remaining
    // cases run after one has failed.
    EXPECT_EQ(Read(c.file), c.items);
  }
}

// A card counts as a whole or not at all. The open card and the cut one have a complete or begun
// EMAIL line before they break, and still nothing of them may appear, so addresses can count only
// once the END of their card is reached. In the 2.1 case the first END:VCARD follows a soft line
// break and belongs to the note; the card goes on to the END that Card adds.
TEST(VCardReaderTest, OtherVersionsAndBrokenCardsGiveNothingAndTheCardsAroundThemStillCount) {
  // The good cards on both sides show that the reader finds its way back: the first must survive
  // what follows it, and the second must be read although the card before it was dropped.
  const std::string before = Card({"VERSION:3.0", "FN:Before", "EMAIL:before@example.org"});
  const std::string after = Card({"VERSION:4.0", "FN:After", "EMAIL:after@example.org"});
  const Items around = {{"Before", "before@example.org"}, {"After", "after@example.org"}};
  const CardCase cases[] = {
      {"a 2.1 card with quoted-printable values and soft line breaks",
       before +
           Card({"VERSION:2.1", "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen",
                 "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=BCrgen M=C3=BC=", "ller",
                 "NOTE;QUOTED-PRINTABLE:see you=0D=0A=", "END:VCARD",
                 "EMAIL;PREF;INTERNET:juergen@example.de"}) +
           after,
       around},
      {"a 2.1 card without quoted-printable",
       before + Card({"VERSION:2.1", "FN:Old", "EMAIL;INTERNET:old@example.org"}) + after, around},
      {"a card without a version", before + Card({"FN:Nobody", "EMAIL:nobody@example.org"}) + after, around},
      {"a line that is no property",
       before + Card({"VERSION:3.0", "FN:Broken", "this line has no colon", "EMAIL:broken@example.org"}) +
           after,
       around},
      {"a card whose END is missing before the next BEGIN",
       before + "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Open\r\nEMAIL:open@example.org\r\n" + after, around},
      {"a stray END between cards", before + "END:VCARD\r\n" + after, around},
      {"a file cut inside its last card",
       before + after + "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cut\r\nEMAIL:cut@exa", around},
      {"a 3.0 card with a quoted-printable note whose continuation looks like a property",
       before +
           Card({"VERSION:3.0", "FN:Quoted", "NOTE;ENCODING=QUOTED-PRINTABLE:call me=",
                 "EMAIL:not-an-address@example.org", "EMAIL:quoted@example.org"}) +
           after,
       {{"Before", "before@example.org"}, {"Quoted", "quoted@example.org"}, {"After", "after@example.org"}}},
  };
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Read(c.file), c.items);
  }
}

TEST(VCardReaderTest, OnlyAddressesThatCanGoIntoToAsTheyStandAreTaken) {
  // The address is 243 letters and the 12 bytes of "@example.org". The one below is a single byte
  // longer and must be refused, not shortened, since a shortened address would be another one.
  const std::string longest = std::string(243, 'a') + "@example.org";  // 255 bytes
  const std::string tooLong = "a" + longest;
  const Items items =
      Read(Card({"VERSION:4.0", "FN:Many", "EMAIL:", "EMAIL:   ", "EMAIL:two\\nlines@example.org",
                 "EMAIL:tab\tinside@example.org",
                 "EMAIL;ENCODING=b:YUBleGFtcGxlLm9yZw==", "EMAIL;CHARSET=ISO-8859-1:latin@example.org",
                 "EMAIL:" + tooLong, "EMAIL:" + longest, "EMAIL;CHARSET=\"utf-8\":kept@example.org"}));
  // Of the nine EMAIL lines two are left. The label "Many <", address and ">" would be 262 bytes;
  // cut to 255 it holds only the first 249 bytes of the address, while the address beside it is
  // complete.
  EXPECT_EQ(items, (Items{{("Many <" + longest + ">").substr(0, 255), longest},
                          {"Many <kept@example.org>", "kept@example.org"}}));
}

TEST(VCardReaderTest, BytesWithoutACardGiveNothing) {
  // The string of null bytes is built with its length, because a plain literal would end at the
  // first null and repeat the empty case. The EMAIL line in the plain text stands outside a card,
  // so it must not count.
  for (const std::string& file :
       {std::string(), std::string("\r\n\r\n"), std::string("just some text\nEMAIL:x@example.org\n"),
        std::string("BEGIN:VCARD"), std::string(1000, '\n'), std::string("\0\0\0", 3)}) {
    EXPECT_TRUE(Read(file).empty()) << file;
  }
}

// Files at the size bound that are one logical line pieced together from
// millions of soft line breaks or folds: read in one pass, never a hang
// (the suite's time-out would catch a pass per piece).
TEST(VCardReaderTest, AFileAtTheSizeBoundOfMillionsOfPiecesIsReadInOnePass) {
  // Each piece is two bytes, "=" with a line end or a line end with a blank, so half the bound in
  // pieces fills the bound. The texts around them make the strings slightly longer, and Read must
  // still take them.
  const size_t pieces = PeopleFolder::kMaxCardFileBytes / 2;
  std::string softBreaks = "BEGIN:VCARD\nVERSION:3.0\nNOTE;ENCODING=QUOTED-PRINTABLE:";
  // The encoding name stands here without a colon anywhere in the joined line, so the reader has
  // to go through all the pieces before it can tell that the line is no property.
  std::string noColon = "BEGIN:VCARD\nVERSION:3.0\nQUOTED-PRINTABLE";
  std::string folds = "BEGIN:VCARD\nVERSION:3.0\nFN:";
  for (size_t i = 0; i < pieces; i++) {
    softBreaks += "=\n";
    noColon += "=\n";
    folds += "\n ";
  }
  // The leading newline ends the long line. After the last "=\n" it leaves an empty continuation;
  // without it the EMAIL line would be joined to the note and the address lost.
  const std::string end = "\nEMAIL:end@example.org\nEND:VCARD\n";
  EXPECT_EQ(Read(softBreaks + end), (Items{{"end@example.org", "end@example.org"}}));
  EXPECT_TRUE(Read(noColon + end).empty()) << "a line without a colon breaks its card";
  // The folds add nothing to the value, so after millions of them the name is just the "x" behind
  // the last one.
  EXPECT_EQ(Read(folds + "x" + end), (Items{{"x", "end@example.org"}}));
}

}  // namespace
