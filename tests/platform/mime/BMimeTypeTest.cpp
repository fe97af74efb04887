// SPDX-License-Identifier: MIT
#include "platform/mime/BMimeType.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/mime/DesktopMapping.h"
#include "tests/support/DesktopHome.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kVelmo = "application/x-vnd.Velmo";
// Setting this signature removes the user's mailto line instead of writing one. A query answers it
// when the default is the system's othermail.desktop.
constexpr const char* kSystemMail = "application/x-vnd.Be-MAIL";

// A user whose mimeapps.list holds other associations and comments, with
// Velmo and another mail program installed; Velmo is the running program,
// as its application would hand in from its launch attributes.
class MimeHome : public DesktopHome {
 public:
  MimeHome() {
    DesktopMapping::SetProgram(kVelmo, "velmo.desktop");
    // The script comes before the desktop entry because the entry's Exec line is built from the
    // path WriteScript returns.
    fVelmo = WriteScript("bin/velmo", "#!/bin/sh\nexit 0\n");
    WriteFile(".local/share/applications/velmo.desktop",
              "[Desktop Entry]\nType=Application\nName=Velmo\nExec=" + fVelmo + " %u\n");
    std::string other = WriteScript("bin/othermail", "#!/bin/sh\nexit 0\n");
    WriteFile("system/share/applications/othermail.desktop",
              "[Desktop Entry]\nType=Application\nName=Other\nExec=" + other + " %u\n");
  }
  std::string MimeApps() const { return ReadFile(".config/mimeapps.list"); }
  void SetMimeApps(const std::string& text) const { WriteFile(".config/mimeapps.list", text); }
  // This goes to the system's list, not the user's, so a query reaches it only once the user's own
  // default is gone.
  void SetSystemDefault() const {
    WriteFile("system/xdg/mimeapps.list",
              "[Default Applications]\nx-scheme-handler/mailto=othermail.desktop\n");
  }

 private:
  std::string fVelmo;
};

// The preferred application's signature, or the error's text.
std::string Preferred(const char* type = "text/x-email") {
  std::array<char, B_MIME_TYPE_LENGTH> buffer;
  // The fill leaves no terminator in the buffer, so an empty string after a failed query proves
  // that GetPreferredApp wrote one itself.
  buffer.fill('x');
  status_t status = BMimeType(type).GetPreferredApp(buffer.data());
  if (status != B_OK) return std::string("error: ") + strerror_status(status) + " [" + buffer.data() + "]";
  return buffer.data();
}

// The mailto key stands in two groups on purpose: only the line under [Default Applications] may
// change, and the one under [Added Associations] has to survive both setting and removal.
const std::string kUserFile =
    "# my own associations\n"
    "[Default Applications]\n"
    "text/html=firefox.desktop\n"
    "x-scheme-handler/mailto=thunderbird.desktop;\n"
    "image/png=eog.desktop;\n"
    "\n"
    "[Added Associations]\n"
    "x-scheme-handler/mailto=thunderbird.desktop;mutt.desktop;\n"
    "  # indented comment\n";

TEST(BMimeType, SetPreferredAppRoundTripsAndKeepsEveryOtherLine) {
  MimeHome home;
  home.SetMimeApps(kUserFile);
  ASSERT_EQ(BMimeType("text/x-email").SetPreferredApp(kVelmo), B_OK);
  std::string withVelmo = kUserFile;
  // The search text includes the newline so that it cannot match the [Added Associations] line,
  // where mutt.desktop follows. The replaced length leaves the newline out, so the line break
  // stays.
  withVelmo.replace(withVelmo.find("thunderbird.desktop;\n"), strlen("thunderbird.desktop;"),
                    "velmo.desktop;");
  EXPECT_EQ(home.MimeApps(), withVelmo);
  EXPECT_EQ(Preferred(), kVelmo);

  ASSERT_EQ(BMimeType("text/x-email").SetPreferredApp(kSystemMail), B_OK);
  const std::string oldLine = "x-scheme-handler/mailto=thunderbird.desktop;\n";
  std::string without = kUserFile;
  without.erase(without.find(oldLine), oldLine.size());
  EXPECT_EQ(home.MimeApps(), without);
  // [Added Associations] still names thunderbird.desktop, but that group gives no default, so the
  // query finds nothing.
  EXPECT_EQ(Preferred(), "error: " + std::string(strerror_status(B_ENTRY_NOT_FOUND)) + " []")
      << "no system default: the query fails and the buffer is empty";
  home.SetSystemDefault();
  EXPECT_EQ(Preferred(), kSystemMail) << "the system's own default shows again";
}

TEST(BMimeType, SetPreferredAppWritesWhereverTheFileStands) {
  struct Case {
    const char* what;
    // No value means that the file does not exist, while an empty string means a file without
    // content.
    std::optional<std::string> before;
    const char* signature;
    std::string after;
  };
  const std::string line = "x-scheme-handler/mailto=velmo.desktop;\n";
  // A new entry goes after the last non-blank line of its group, so the two blank lines before
  // [Other] stay below it. With duplicates, the new line takes the place of the first (a.desktop),
  // the copies b and c go too, even from the second group, and both headers stay. The written line
  // ends in a plain newline even among CRLF lines, which keep their own endings.
  const std::vector<Case> cases = {
      {"no file", std::nullopt, kVelmo, "[Default Applications]\n" + line},
      {"no such group", "[Added Associations]\ntext/plain=gedit.desktop\n", kVelmo,
       "[Added Associations]\ntext/plain=gedit.desktop\n\n[Default Applications]\n" + line},
      {"group ends in blank lines", "[Default Applications]\ntext/plain=gedit.desktop\n\n\n[Other]\na=b\n",
       kVelmo, "[Default Applications]\ntext/plain=gedit.desktop\n" + line + "\n\n[Other]\na=b\n"},
      {"duplicate keys and groups",
       "[Default Applications]\nx-scheme-handler/mailto=a.desktop\nx-scheme-handler/mailto=b\n"
       "[Default Applications]\nx-scheme-handler/mailto = c\n",
       kVelmo, "[Default Applications]\n" + line + "[Default Applications]\n"},
      {"signature in another case", "", "APPLICATION/X-VND.VELMO", "[Default Applications]\n" + line},
      {"removal keeps the group", "[Default Applications]\n" + line, "application/x-vnd.be-mail",
       "[Default Applications]\n"},
      {"removal without file", std::nullopt, kSystemMail, ""},
      {"mailto key with CRLF",
       "[Default Applications]\r\nx-scheme-handler/mailto=a.desktop\r\ntext/plain=b\r\n", kVelmo,
       "[Default Applications]\r\n" + line + "text/plain=b\r\n"},
  };
  for (const Case& c : cases) {
    // Each case gets its own home, so no file from the case before can stand in for a missing one.
    MimeHome home;
    if (c.before) home.SetMimeApps(*c.before);
    EXPECT_EQ(BMimeType("text/x-email").SetPreferredApp(c.signature), B_OK) << c.what;
    EXPECT_EQ(home.MimeApps(), c.after) << c.what;
  }
}

TEST(BMimeType, MalformedFileIsReadAsFarAsItCanBeAndKeptOnWrite) {
  MimeHome home;
  // The junk mixes bytes that are not UTF-8, an entry with no key, an entry before any group and
  // headers that never close. None of it may hide the real group that follows or be tidied away by
  // a write.
  std::string junk =
      std::string("\x01\xff garbage without equals\n=no key\nstray=before any group\n[unclosed\n") +
      "[Default Applications]\nnot a line\nx-scheme-handler/mailto=;;velmo.desktop;\n" +
      std::string(300, '[') + "\n";
  home.SetMimeApps(junk);
  // The value starts with two empty items. They are skipped, which makes velmo.desktop the first
  // candidate.
  EXPECT_EQ(Preferred(), kVelmo);
  ASSERT_EQ(BMimeType("text/x-email").SetPreferredApp(kSystemMail), B_OK);
  std::string expected = junk;
  const std::string velmoLine = "x-scheme-handler/mailto=;;velmo.desktop;\n";
  expected.erase(expected.find(velmoLine), velmoLine.size());
  EXPECT_EQ(home.MimeApps(), expected);
}

TEST(BMimeType, WriteIsAtomicAndLeavesNoTemporaryFile) {
  MimeHome home;
  home.SetMimeApps(kUserFile);
  std::string path = home.ConfigDir() + "/mimeapps.list";
  // 0640 differs from the 0600 a newly created file gets, so finding it again afterwards shows
  // that the old file's mode was carried over.
  chmod(path.c_str(), 0640);
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  ASSERT_EQ(BMimeType("text/x-email").SetPreferredApp(kVelmo), B_OK);
  struct stat after;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "replaced by rename, not rewritten in place";
  EXPECT_EQ(after.st_mode & 0777, 0640u);
  // The iterator also lists dot files, so a temporary file left beside mimeapps.list would make
  // the count 2.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(home.ConfigDir())) files++;
  EXPECT_EQ(files, 1u);
}

TEST(BMimeType, ALinkedFileLendsNoModeAndAKilledWritesFileGoes) {
  // mimeapps.list as a link to a file anyone may write, and the temporary
  // file of a write that was killed beside it.
  MimeHome home;
  home.WriteFile("dotfiles/mimeapps.list", kUserFile);
  const std::string shared = home.Home() + "/dotfiles/mimeapps.list";
  chmod(shared.c_str(), 0666);
  const std::string path = home.ConfigDir() + "/mimeapps.list";
  fs::create_symlink(shared, path);
  // The name is the target's with a leading dot and a six-character suffix, the pattern of
  // mkstemp. Nothing holds a lock on this file, so the next write may take it for abandoned.
  home.WriteFile(".config/.mimeapps.list.k1LLed", "half a file");
  ASSERT_EQ(BMimeType("text/x-email").SetPreferredApp(kVelmo), B_OK);
  struct stat info;
  // lstat looks at the path itself. stat would follow a link and report a regular file even if the
  // link were still there.
  ASSERT_EQ(lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  // The new file must not take 0666 from the link's target, or anyone could write the user's
  // associations.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_NE(home.MimeApps().find("x-scheme-handler/mailto=velmo.desktop;"), std::string::npos);
  EXPECT_EQ(home.ReadFile("dotfiles/mimeapps.list"), kUserFile);
  EXPECT_FALSE(fs::exists(home.ConfigDir() + "/.mimeapps.list.k1LLed"));
}

TEST(BMimeType, RefusesWhatItCannotMap) {
  MimeHome home;
  home.SetMimeApps(kUserFile);
  EXPECT_EQ(BMimeType("text/x-email").SetPreferredApp("application/x-vnd.Someone-Else"), B_BAD_VALUE);
  EXPECT_EQ(BMimeType("text/x-email").SetPreferredApp(nullptr), B_BAD_VALUE);
  EXPECT_EQ(BMimeType("text/x-email").SetPreferredApp(kVelmo, app_verb(7)), B_BAD_VALUE);
  // All three refusals come before any write, so the file still matches byte for byte.
  EXPECT_EQ(home.MimeApps(), kUserFile);
  // A usable type needs exactly one slash, text on both sides of it and no space. The element type
  // is spelled out so that nullptr can stand in the same list as the strings.
  for (const char* bad :
       std::vector<const char*>{"", "text", "/x", "text/", "a/b/c", "text/x email", nullptr}) {
    BMimeType type(bad);
    EXPECT_EQ(type.InitCheck(), B_NO_INIT) << (bad ? bad : "null");
    // The buffer starts non-empty, so the check below shows that it is cleared even when the type
    // itself is unusable.
    char buffer[B_MIME_TYPE_LENGTH] = "x";
    EXPECT_EQ(type.GetPreferredApp(buffer), B_NO_INIT);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(type.SetPreferredApp(kVelmo), B_NO_INIT);
  }
  EXPECT_EQ(BMimeType("text/x-email").GetPreferredApp(nullptr), B_BAD_VALUE);
}

// Writing under one type name and reading under the other shows that both lead to the same mailto
// key in the file.
TEST(BMimeType, ApplicationMailtoIsTheSameLinkType) {
  MimeHome home;
  ASSERT_EQ(BMimeType("application/mailto").SetPreferredApp(kVelmo), B_OK);
  EXPECT_EQ(Preferred("text/x-email"), kVelmo);
}

// What Debian's xdg-mime names as the mail-link handler, with its
// diagnostics; the environment is the test's temporary home.
std::string XdgMimeDefault() {
  FILE* query = popen("xdg-mime query default x-scheme-handler/mailto 2>&1", "r");
  if (query == nullptr) return "popen failed";
  std::string answer;
  char buffer[256];
  // fread adds no terminator, so each block is appended by its length. A result of 0, at the end
  // or on an error, stops the loop.
  for (size_t length; (length = fread(buffer, 1, sizeof(buffer), query)) > 0;) answer.append(buffer, length);
  // pclose waits for the command and gives its wait status, not the bare exit code: on Linux, an
  // exit code of 1 shows as 256 in the text.
  int status = pclose(query);
  return status == 0 ? answer : answer + " (exit " + std::to_string(status) + ")";
}

TEST(BMimeType, XdgMimeNamesVelmoAfterSetPreferredApp) {
  if (!fs::exists("/usr/bin/xdg-mime")) GTEST_SKIP() << "xdg-utils is not installed";
  MimeHome home;
  home.SetMimeApps(kUserFile);
  // With both lists filled, the first query has to prefer the user's entry, and the second has to
  // fall through to the system's once that entry is removed.
  home.SetSystemDefault();
  ASSERT_EQ(BMimeType("text/x-email").SetPreferredApp(kVelmo), B_OK);
  EXPECT_EQ(XdgMimeDefault(), "velmo.desktop\n");
  ASSERT_EQ(BMimeType("text/x-email").SetPreferredApp(kSystemMail), B_OK);
  EXPECT_EQ(XdgMimeDefault(), "othermail.desktop\n");
}

}  // namespace
