// SPDX-License-Identifier: MIT
// The shelf keeps its replicants across restarts in its store, and a
// replicant's handle removes it again; a damaged store gives an empty
// shelf. On the offscreen platform, with Velmo running beside the shelf.
#include <gtest/gtest.h>

#include <string>

#include "compose/DraftStore.h"
#include "compose/VelmoView.h"
#include "compose/VelmoWindow.h"
#include "platform/interface/BShelf.h"
#include "platform/interface/BTextControl.h"
#include "shelf/ShelfWindow.h"
#include "tests/support/ShelfFixture.h"
#include "tests/support/TestDriver.h"

namespace {
using TD = TestDriver;

// Chooses `label` from the handle's menu of the window titled `title`,
// again until it offers the item or `timeoutMs` pass (the handle learns
// from its window's thread that a shelf holds it); false when it never did.
bool ChooseFromHandleMenu(const char* title, const char* label, int timeoutMs = 5000) {
  return TD::WaitFor([&] { return TD::ChooseFromHandleMenu(title, label); }, timeoutMs);
}

class ShelfStore : public ShelfFixture {
 protected:
  void SetUp() override { Start(); }

  void DropMainView(BPoint where) {
    ASSERT_TRUE(TD::DropReplicant("V_shelf", where, ArchiveMainView(true).Flatten()));
  }
};

TEST_F(ShelfStore, ReplicantComesBackAfterARestartAsItWasLeftAndGoesWhenRemoved) {
  Run([&] {
    ASSERT_TRUE(TD::Type("T_to", "bob@example.org"));
    ASSERT_TRUE(WaitForText("T_to", "bob@example.org"));
    // The main view's handle offers no removal: the main window is no shelf.
    EXPECT_FALSE(ChooseFromHandleMenu("Velmo", "Remove replicant", 500));

    OpenShelf();
    DropMainView(BPoint(40, 20));
    ASSERT_TRUE(WaitInShelf([&] { return Shelf()->Shelf()->CountReplicants() == 1; }));
    EXPECT_FALSE(fHome.ReadFile(kStoreFile).empty()) << "the drop is stored at once";
    // Changed in the shelf after the drop: kept when the shelf closes.
    Locked([&] { Window()->Hide(); });
    ASSERT_TRUE(TD::Type("T_subject", "Typed in the shelf"));
    ASSERT_TRUE(WaitForText("T_subject", "Typed in the shelf"));
    ASSERT_TRUE(CloseShelf());

    OpenShelf();
    ASSERT_EQ(CountReplicants(), 1);
    InShelf([&] {
      auto* back = dynamic_cast<VelmoView*>(Shelf()->Shelf()->ReplicantAt(0));
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->Frame().LeftTop(), BPoint(40, 20));
      EXPECT_STREQ(back->fToField->Text(), "bob@example.org");
      EXPECT_STREQ(back->fSubjectField->Text(), "Typed in the shelf");
    });

    ASSERT_TRUE(TD::WaitFor([] { return TD::HasReplicantHandle(ShelfWindow::kShelfTitle); }));
    EXPECT_TRUE(ChooseFromHandleMenu(ShelfWindow::kShelfTitle, "Remove replicant"));
    EXPECT_TRUE(WaitInShelf([&] { return Shelf()->Shelf()->CountReplicants() == 0; }));
    // The handle's widget goes on the GUI thread after the shelf let go of it.
    EXPECT_TRUE(TD::WaitFor([] { return !TD::HasReplicantHandle(ShelfWindow::kShelfTitle); }));
    ASSERT_TRUE(CloseShelf());

    OpenShelf();
    EXPECT_EQ(CountReplicants(), 0);
  });
}

// A shelf that ended without storing its replicants again (a crash, a
// power cut) gets each form's newer texts back from its draft.
TEST_F(ShelfStore, AReplicantsDraftOutlivesAStoreNotWrittenAgain) {
  Run([&] {
    ASSERT_TRUE(TD::Type("T_to", "bob@example.org"));
    ASSERT_TRUE(WaitForText("T_to", "bob@example.org"));
    OpenShelf();
    DropMainView(BPoint(40, 20));
    ASSERT_TRUE(WaitInShelf([&] { return Shelf()->Shelf()->CountReplicants() == 1; }));
    const std::string storedAtTheDrop = fHome.ReadFile(kStoreFile);
    BString mainId, replicantId;
    Locked([&] {
      mainId = View()->DraftId();
      Window()->Hide();
    });
    InShelf([&] { replicantId = dynamic_cast<VelmoView*>(Shelf()->Shelf()->ReplicantAt(0))->DraftId(); });
    EXPECT_NE(replicantId, mainId) << "the dragged form has a draft of its own";

    ASSERT_TRUE(TD::Type("T_subject", "Typed in the shelf"));
    Draft draft;
    ASSERT_TRUE(TD::WaitFor(
        [&] {
          return DraftStore().Load(replicantId.String(), &draft) == B_OK &&
                 draft.subject == "Typed in the shelf";
        },
        10000));
    EXPECT_TRUE(draft.replicant);
    for (const Draft& listed : DraftStore().Newest(20))
      EXPECT_NE(listed.id, replicantId) << "a replicant's draft is no main window's";
    ASSERT_TRUE(CloseShelf());
    fHome.WriteFile(kStoreFile, storedAtTheDrop);

    OpenShelf();
    ASSERT_EQ(CountReplicants(), 1);
    InShelf([&] {
      auto* back = dynamic_cast<VelmoView*>(Shelf()->Shelf()->ReplicantAt(0));
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->DraftId(), replicantId);
      EXPECT_STREQ(back->fToField->Text(), "bob@example.org");
      EXPECT_STREQ(back->fSubjectField->Text(), "Typed in the shelf");
    });
  });
}

TEST_F(ShelfStore, ReplicantsKeepTheirOrderAndPlaces) {
  Run([&] {
    OpenShelf();
    const std::vector<BPoint> places = {BPoint(0, 0), BPoint(60, 30), BPoint(120, 60)};
    for (BPoint where : places) {
      DropMainView(where);
      TD::ProcessEvents();
    }
    ASSERT_TRUE(WaitInShelf([&] { return Shelf()->Shelf()->CountReplicants() == 3; }));
    ASSERT_TRUE(CloseShelf());
    OpenShelf();
    InShelf([&] {
      ASSERT_EQ(Shelf()->Shelf()->CountReplicants(), 3);
      for (int32 i = 0; i < 3; i++)
        EXPECT_EQ(Shelf()->Shelf()->ReplicantAt(i)->Frame().LeftTop(), places[size_t(i)]);
    });
  });
}

TEST_F(ShelfStore, AReplicantThatCannotBeRebuiltStaysInTheStore) {
  // Its application's image is missing for this start (an update in
  // progress, say): the shelf shows the others, and writes its archive
  // back unchanged with theirs, so a later start can build it again.
  Run([&] {
    BMessage missing = ArchiveMainView(true);
    missing.AddString("class", "OtherView");
    missing.ReplaceString("add_on", "application/x-vnd.Velmo-being-updated");
    BMessage store(four_char_code("VSHF"));
    store.AddMessage("replicant", &missing);
    const BMessage good = ArchiveMainView(true);
    store.AddMessage("replicant", &good);
    fHome.WriteFile(kStoreFile, store.Flatten());

    OpenShelf();
    EXPECT_EQ(CountReplicants(), 1);
    DropMainView(BPoint(60, 30));  // a change, so the store is written again
    ASSERT_TRUE(WaitInShelf([&] { return Shelf()->Shelf()->CountReplicants() == 2; }));
    ASSERT_TRUE(CloseShelf());

    BMessage stored;
    const std::string bytes = fHome.ReadFile(kStoreFile);
    ASSERT_EQ(stored.Unflatten(bytes.data(), ssize_t(bytes.size())), B_OK);
    int32 count = 0;
    EXPECT_EQ(stored.GetInfo("replicant", nullptr, &count), B_OK);
    EXPECT_EQ(count, 3);
    BMessage kept;
    bool found = false;
    for (int32 i = 0; stored.FindMessage("replicant", i, &kept) == B_OK; i++)
      found = found || kept.Flatten() == missing.Flatten();
    EXPECT_TRUE(found) << "the archive that was not rebuilt is written back as it was";
    OpenShelf();
    EXPECT_EQ(CountReplicants(), 2);
  });
}

TEST_F(ShelfStore, DamagedStoreGivesAnEmptyShelfThatStillTakesReplicants) {
  BMessage wrongKind(four_char_code("XXXX"));
  wrongKind.AddMessage("replicant", &wrongKind);
  BMessage badEntries(four_char_code("VSHF"));  // the store's own code
  BMessage unknown;
  unknown.AddString("class", "Unknown");
  badEntries.AddMessage("replicant", &unknown);
  badEntries.AddString("replicant2", "junk");
  const std::vector<std::string> stores = {"not a message", wrongKind.Flatten(), badEntries.Flatten(),
                                           badEntries.Flatten().substr(0, 30)};
  Run([&] {
    for (const std::string& store : stores) {
      fHome.WriteFile(kStoreFile, store);
      OpenShelf();
      EXPECT_EQ(CountReplicants(), 0);
      ASSERT_TRUE(CloseShelf());
    }
    OpenShelf();
    DropMainView(BPoint(10, 10));
    EXPECT_TRUE(WaitInShelf([&] { return Shelf()->Shelf()->CountReplicants() == 1; }));
  });
}

}  // namespace
