// SPDX-License-Identifier: MIT
// The draft files on real disk in a temporary home: where they go and with
// which modes, the order of the newest, and the files that are skipped
// and left in place.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "compose/DraftIndex.h"
#include "compose/DraftStore.h"
#include "platform/app/BMessage.h"
#include "tests/support/TempHome.h"
#include "tests/support/UnwritableFolder.h"

namespace {

namespace fs = std::filesystem;

// Writes, loads, lists and removes draft files in a temporary home and compares the results with
// the bytes, modes and times on disk. Every call goes to a new DraftStore object, so nothing but
// the files carries a draft from one step to the next. TempHome comes first in each test because
// the store's folder lies below the home. Files the store would not write itself are put beside
// real ones to see that Load refuses them and Newest passes over them.
constexpr char kFolder[] = ".local/state/velmo/drafts";

// Only builds the draft; nothing is on disk until Keep. Each call takes a new id, so two drafts of
// one test do not share a file.
Draft MakeDraft(const char* subject, const char* text = "Some words of the text") {
  Draft draft;
  draft.id = DraftStore::NewId();
  draft.to = "ann@example.org";
  draft.subject = subject;
  draft.text = text;
  return draft;
}

// lstat looks at the entry itself and not at a link's target. The mask drops the file type bits,
// so a regular file's 0100600 compares as 0600.
mode_t ModeOf(const std::string& path) {
  struct stat info;
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

TEST(DraftStore, KeepsAFormInPrivateFoldersAndLoadsItBack) {
  TempHome home;
  const Draft draft = MakeDraft("Café menu", "Line 1\nLine 2");
  ASSERT_EQ(DraftStore().Keep(draft), B_OK);
  EXPECT_EQ(DraftStore().Folder(), home.Home() + "/" + kFolder);
  for (const char* folder : {".local", ".local/state", ".local/state/velmo", kFolder})
    EXPECT_EQ(ModeOf(home.Home() + "/" + folder), 0700u) << folder;
  EXPECT_EQ(ModeOf(home.Home() + "/" + kFolder + "/" + draft.id.String() + ".draft"), 0600u);

  Draft loaded;
  ASSERT_EQ(DraftStore().Load(draft.id.String(), &loaded), B_OK);
  EXPECT_TRUE(loaded.SameForm(draft));
  EXPECT_EQ(loaded.id, draft.id);
  // MakeDraft leaves `saved` alone, so a value above 0 has come from the store.
  EXPECT_GT(loaded.saved, 0);

  ASSERT_EQ(DraftStore().Remove(draft.id.String()), B_OK);
  EXPECT_EQ(DraftStore().Load(draft.id.String(), &loaded), B_ENTRY_NOT_FOUND);
  EXPECT_EQ(DraftStore().Remove(draft.id.String()), B_OK) << "already gone";
}

// Cc and Bcc come back from the disk, and a file written before the form
// had them (no "cc", no "bcc") reads as a form with empty ones.
TEST(DraftStore, KeepsCcAndBccAndReadsOlderFilesWithout) {
  TempHome home;
  Draft draft = MakeDraft("Copies");
  draft.cc = "Bo <bo@example.org>, cy@example.org";
  draft.bcc = "hidden@example.org";
  ASSERT_EQ(DraftStore().Keep(draft), B_OK);
  Draft loaded;
  ASSERT_EQ(DraftStore().Load(draft.id.String(), &loaded), B_OK);
  EXPECT_EQ(loaded.cc, draft.cc);
  EXPECT_EQ(loaded.bcc, draft.bcc);
  EXPECT_TRUE(loaded.SameForm(draft));
  loaded.bcc = "";
  EXPECT_FALSE(loaded.SameForm(draft)) << "a Bcc of its own makes another form";

  Draft onlyBcc;
  onlyBcc.bcc = "b@x.org";
  EXPECT_FALSE(onlyBcc.IsEmpty());

  BMessage older(DraftStore::kDraftCode);
  older.AddInt32("version", 1);
  older.AddString("to", "ann@example.org");
  older.AddString("subject", "Old");
  older.AddString("text", "Written before Cc");
  older.AddInt64("saved", 1797925364);
  older.AddBool("replicant", false);
  const BString id = DraftStore::NewId();
  home.WriteFile(std::string(kFolder) + "/" + id.String() + ".draft", older.Flatten());
  Draft old;
  ASSERT_EQ(DraftStore().Load(id.String(), &old), B_OK);
  EXPECT_EQ(old.subject, "Old");
  EXPECT_EQ(old.cc, "");
  EXPECT_EQ(old.bcc, "");
  EXPECT_TRUE(old.attachments.empty()) << "written before attachments";
}

// Each attached file comes back with its path, size and change time, in
// order; one that lacks a field makes the file unreadable as a draft.
TEST(DraftStore, KeepsEachAttachmentAsItWasAttached) {
  TempHome home;
  Draft draft = MakeDraft("Files");
  draft.attachments = {{"/home/me/a.pdf", 340 * 1024, 1797925364123456789}, {"/tmp/b c.txt", 0, 1}};
  ASSERT_EQ(DraftStore().Keep(draft), B_OK);
  Draft loaded;
  ASSERT_EQ(DraftStore().Load(draft.id.String(), &loaded), B_OK);
  EXPECT_EQ(loaded.attachments, draft.attachments);
  EXPECT_TRUE(loaded.SameForm(draft));
  loaded.attachments[1].changed = 2;
  EXPECT_FALSE(loaded.SameForm(draft)) << "a file changed since makes another form";

  Draft onlyFile;
  onlyFile.attachments = {{"/tmp/x", 1, 1}};
  EXPECT_FALSE(onlyFile.IsEmpty());

  BMessage bytes;
  ASSERT_EQ(bytes.Unflatten(DraftStore::Encode(draft).data(), ssize_t(DraftStore::Encode(draft).size())),
            B_OK);
  BMessage partial;
  partial.AddString("path", "/tmp/no-size");
  bytes.AddMessage("attachment", &partial);
  Draft damaged;
  EXPECT_EQ(DraftStore::Decode(bytes.Flatten(), &damaged), B_BAD_DATA);
}

TEST(DraftStore, OnlyIdsItMadeNameFiles) {
  TempHome home;
  EXPECT_TRUE(DraftStore::IsId(DraftStore::NewId().String()));
  EXPECT_NE(DraftStore::NewId(), DraftStore::NewId());
  Draft draft = MakeDraft("Escape");
  // An id becomes part of a path, so Keep and Load refuse a malformed one before looking for a
  // file. The cases are no characters, a path upwards, capital digits, 15 digits, 17 digits, and a
  // slash among 16 characters.
  for (const char* id : {"", "../../../../etc/x", "0123456789ABCDEF", "0123456789abcde", "0123456789abcdef0",
                         "0123456789abc/ef"}) {
    draft.id = id;
    EXPECT_EQ(DraftStore().Keep(draft), B_BAD_VALUE) << id;
    EXPECT_EQ(DraftStore().Load(id, &draft), B_BAD_VALUE) << id;
  }
}

TEST(DraftStore, NewestComeFirstBoundedAndWithoutReplicants) {
  TempHome home;
  std::vector<Draft> kept;
  for (int i = 0; i < 4; i++) {
    Draft draft = MakeDraft(("Draft " + std::to_string(i)).c_str());
    // The replicant's draft is the last and so the newest. With times of 0, 10, 20 and 30 seconds
    // from now, Newest(2) has to pass over "Draft 3" and still return two, "Draft 2" and "Draft
    // 1"; the one left out does not use up a place.
    draft.replicant = i == 3;
    ASSERT_EQ(DraftStore().Keep(draft), B_OK);
    // The order comes from the files' times; give each its own second.
    const std::string path = DraftStore().Folder() + "/" + draft.id.String() + ".draft";
    fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(10 * i));
    kept.push_back(draft);
  }
  const std::vector<Draft> newest = DraftStore().Newest(2);
  ASSERT_EQ(newest.size(), 2u);
  EXPECT_EQ(newest[0].subject, "Draft 2") << "the replicant's draft is left out";
  EXPECT_EQ(newest[1].subject, "Draft 1");
  EXPECT_EQ(DraftStore().Newest(20).size(), 3u);
}

// Each bad file is skipped by Load and Newest, and stays on disk as it was.
TEST(DraftStore, DamagedOversizedForeignAndLinkedFilesAreSkippedAndLeft) {
  TempHome home;
  const Draft good = MakeDraft("Good");
  ASSERT_EQ(DraftStore().Keep(good), B_OK);
  const std::string folder = DraftStore().Folder();
  // The bytes of a real draft, halved for the damaged case and used whole for the link's target.
  const std::string goodBytes = home.ReadFile(std::string(kFolder) + "/" + good.id.String() + ".draft");

  BMessage foreign(four_char_code("ABCD"));
  foreign.AddString("to", "x");
  BMessage newer(DraftStore::kDraftCode);
  // The message carries the draft code, so it gets past the check that turns "ABCD" away and is
  // refused for what it holds.
  newer.AddInt32("version", 2);
  const struct {
    const char* what;
    std::string bytes;
  } kCases[] = {
      {"damaged", goodBytes.substr(0, goodBytes.size() / 2)},
      {"garbage", "not a draft at all"},
      {"oversized", std::string(DraftStore::kMaxBytes + 1, 'x')},
      {"foreign", foreign.Flatten()},
      {"another version", newer.Flatten()},
  };
  for (const auto& c : kCases) {
    // A valid new id, so that the refusal comes from the content and not from the name.
    const BString id = DraftStore::NewId();
    const std::string relative = std::string(kFolder) + "/" + id.String() + ".draft";
    home.WriteFile(relative, c.bytes);
    Draft loaded;
    EXPECT_EQ(DraftStore().Load(id.String(), &loaded), B_BAD_DATA) << c.what;
    EXPECT_EQ(home.ReadFile(relative), c.bytes) << c.what << " left in place";
  }
  // A link to a good draft elsewhere.
  const BString linked = DraftStore::NewId();
  // The target holds good bytes, which leaves being a link as the reason for B_BAD_DATA.
  home.WriteFile("elsewhere.draft", goodBytes);
  const std::string link = folder + "/" + linked.String() + ".draft";
  ASSERT_EQ(symlink((home.Home() + "/elsewhere.draft").c_str(), link.c_str()), 0);
  Draft loaded;
  EXPECT_EQ(DraftStore().Load(linked.String(), &loaded), B_BAD_DATA);
  EXPECT_TRUE(fs::is_symlink(link));

  const std::vector<Draft> newest = DraftStore().Newest(20);
  // The folder now holds five bad files, one link and one good draft.
  ASSERT_EQ(newest.size(), 1u) << "only the good draft";
  EXPECT_EQ(newest[0].id, good.id);
}

TEST(DraftStore, AnUnwritableFolderFailsAndKeepsTheOldFile) {
  TempHome home;
  const Draft draft = MakeDraft("First");
  ASSERT_EQ(DraftStore().Keep(draft), B_OK);
  // Locked after the first Keep, so there is an old file to lose. Being declared after `home`,
  // this object is destroyed before it.
  UnwritableFolder locked(DraftStore().Folder());
  if (!locked.Effective()) GTEST_SKIP() << "the folder cannot be made unwritable here";
  Draft changed = draft;
  changed.subject = "Second";
  // The same id means the same file. A failed Keep must not have emptied or half written it, which
  // loading "First" below confirms.
  EXPECT_NE(DraftStore().Keep(changed), B_OK);
  Draft loaded;
  ASSERT_EQ(DraftStore().Load(draft.id.String(), &loaded), B_OK);
  EXPECT_EQ(loaded.subject, "First");
}

// Each way the state folders can fail to be the user's own: the drafts
// there (a foreign folder's, reached through a link) are neither read nor
// removed, nothing is written there, and the status text names the folder.
TEST(DraftStore, StateFoldersThatAreNotTheUsersOwnTurnDraftsOff) {
  const struct {
    const char* what;
    const char* level;  // the folder at fault, below the home
    std::function<void(const TempHome&)> spoil;
  } kCases[] = {
      {"drafts a link", kFolder,
       [](const TempHome& home) {
         fs::rename(home.Home() + "/" + kFolder, home.Home() + "/foreign");
         fs::create_directory_symlink(home.Home() + "/foreign", home.Home() + "/" + kFolder);
       }},
      {"velmo a link", ".local/state/velmo",
       [](const TempHome& home) {
         fs::create_directories(home.Home() + "/foreign-velmo");
         fs::rename(home.Home() + "/" + kFolder, home.Home() + "/foreign");
         fs::create_directory_symlink(home.Home() + "/foreign", home.Home() + "/foreign-velmo/drafts");
         fs::remove_all(home.Home() + "/.local/state/velmo");  // and the drafts' index
         fs::create_directory_symlink(home.Home() + "/foreign-velmo", home.Home() + "/.local/state/velmo");
       }},
      {"drafts writable by the group", kFolder,
       [](const TempHome& home) { chmod((home.Home() + "/" + kFolder).c_str(), 0770); }},
      {"velmo writable by others", ".local/state/velmo",
       [](const TempHome& home) { chmod((home.Home() + "/.local/state/velmo").c_str(), 0703); }},
      {"drafts of another user", kFolder,
       [](const TempHome& home) {
         EXPECT_EQ(chown((home.Home() + "/" + kFolder).c_str(), 65534, 65534), 0);
       }},
  };
  for (const auto& c : kCases) {
    if (c.what == std::string("drafts of another user") && geteuid() != 0)
      continue;  // only root can give it away
    TempHome home;
    const Draft draft = MakeDraft("Theirs");
    ASSERT_EQ(DraftStore().Keep(draft), B_OK) << c.what;
    EXPECT_EQ(DraftStore().OffText(), "") << c.what;
    const std::string file = std::string(kFolder) + "/" + draft.id.String() + ".draft";
    const std::string bytes = home.ReadFile(file);
    c.spoil(home);

    EXPECT_EQ(DraftStore().OffText(), BString("Drafts are off: ~/")
                                          << c.level << " is not a folder of your own")
        << c.what;
    EXPECT_TRUE(DraftStore().Newest(20).empty()) << c.what;
    Draft loaded;
    EXPECT_NE(DraftStore().Load(draft.id.String(), &loaded), B_OK) << c.what;
    EXPECT_NE(DraftStore().Remove(draft.id.String()), B_OK) << c.what;
    EXPECT_NE(DraftStore().Keep(MakeDraft("Mine")), B_OK) << c.what;
    Draft changed = draft;
    changed.subject = "Overwritten";
    EXPECT_NE(DraftStore().Keep(changed), B_OK) << c.what;
    EXPECT_EQ(home.ReadFile(file), bytes) << c.what << ": the file is left as it was";
    EXPECT_EQ(std::distance(fs::directory_iterator(home.Home() + "/" + kFolder), fs::directory_iterator()), 1)
        << c.what << ": nothing was added";
  }
}

// The file a draft is kept in, below the home.
std::string FileOf(const Draft& draft) { return std::string(kFolder) + "/" + draft.id.String() + ".draft"; }

std::vector<std::string> NewestSubjects(size_t limit) {
  std::vector<std::string> subjects;
  for (const Draft& draft : DraftStore().Newest(limit)) subjects.push_back(draft.subject.String());
  return subjects;
}

// Drafts kept and removed through the store are found in the order they
// were kept, more than the index lists among them, and a replicant's
// drafts kept last still leave the older ones to be found.
TEST(DraftStore, TheNewestKeptComeFirstAsDraftsComeAndGo) {
  TempHome home;
  std::vector<Draft> kept;
  for (size_t i = 0; i < DraftIndex::kListed + 6; i++) {
    kept.push_back(MakeDraft(("Draft " + std::to_string(i)).c_str()));
    ASSERT_EQ(DraftStore().Keep(kept.back()), B_OK);
  }
  const size_t last = kept.size() - 1;
  EXPECT_EQ(NewestSubjects(2),
            (std::vector<std::string>{"Draft " + std::to_string(last), "Draft " + std::to_string(last - 1)}));
  ASSERT_EQ(DraftStore().Keep(kept[3]), B_OK) << "kept again";
  ASSERT_EQ(DraftStore().Remove(kept[last].id.String()), B_OK);
  EXPECT_EQ(NewestSubjects(2), (std::vector<std::string>{"Draft 3", "Draft " + std::to_string(last - 1)}));
  EXPECT_EQ(DraftStore().Newest(1000).size(), last) << "every draft but the removed one";

  // The newest of all are a replicant's; the older ones still come, in
  // the order of the files' times (to the second) beyond the index.
  for (size_t i = 0; i < DraftIndex::kListed; i++) {
    Draft replicant = MakeDraft("Replicant");
    replicant.replicant = true;
    ASSERT_EQ(DraftStore().Keep(replicant), B_OK);
  }
  const std::vector<std::string> older = NewestSubjects(2);
  ASSERT_EQ(older.size(), 2u);
  EXPECT_EQ(older[0].rfind("Draft ", 0), 0u) << older[0];
  EXPECT_EQ(older[1].rfind("Draft ", 0), 0u) << older[1];
}

// Drafts that the store did not keep itself (a home of an earlier
// version, with no index; files added or removed by another program; an
// index that is damaged) are still found, newest by the files' times.
TEST(DraftStore, AnIndexThatDisagreesWithTheFolderIsMadeAgain) {
  const std::string index = ".local/state/velmo/drafts.index";
  const struct {
    const char* what;
    std::function<void(const TempHome&, const std::vector<Draft>&)> change;
    std::vector<std::string> newest;
  } kCases[] = {
      {"no index yet",
       [&](const TempHome& home, const auto&) { fs::remove(home.Home() + "/" + index); },
       {"Draft 2", "Draft 1"}},
      {"a damaged index",
       [&](const TempHome& home, const auto&) { home.WriteFile(index, "velmo drafts\n1 2"); },
       {"Draft 2", "Draft 1"}},
      {"a newer draft added by another program",
       [](const TempHome& home, const std::vector<Draft>& drafts) {
         Draft added = MakeDraft("Added");
         home.WriteFile(FileOf(added), home.ReadFile(FileOf(drafts[0])));
         fs::last_write_time(home.Home() + "/" + FileOf(added),
                             fs::file_time_type::clock::now() + std::chrono::seconds(100));
       },
       {"Draft 0", "Draft 2"}},
      {"the newest removed by hand",
       [](const TempHome& home, const std::vector<Draft>& drafts) {
         fs::remove(home.Home() + "/" + FileOf(drafts[2]));
       },
       {"Draft 1", "Draft 0"}},
  };
  for (const auto& c : kCases) {
    TempHome home;
    std::vector<Draft> drafts;
    for (int i = 0; i < 3; i++) {
      drafts.push_back(MakeDraft(("Draft " + std::to_string(i)).c_str()));
      ASSERT_EQ(DraftStore().Keep(drafts.back()), B_OK) << c.what;
      // The files' times order a folder read anew.
      fs::last_write_time(home.Home() + "/" + FileOf(drafts.back()),
                          fs::file_time_type::clock::now() + std::chrono::seconds(10 * i));
    }
    ASSERT_EQ(NewestSubjects(1), (std::vector<std::string>{"Draft 2"})) << c.what;
    c.change(home, drafts);
    EXPECT_EQ(NewestSubjects(2), c.newest) << c.what;
    EXPECT_EQ(NewestSubjects(2), c.newest) << c.what << ", read once more";
  }
}

}  // namespace
