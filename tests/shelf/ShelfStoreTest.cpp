// The shelf keeps its replicants across restarts in its store, and a
// replicant's handle removes it again; a damaged store gives an empty
// shelf. On the offscreen platform, with Velmo running beside the shelf.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <string>

#include "compose/VelmoView.h"
#include "compose/VelmoWindow.h"
#include "platform/interface/BDragger.h"
#include "platform/interface/BShelf.h"
#include "platform/interface/BTextControl.h"
#include "platform/interface/qt/TestDriver.h"
#include "shelf/ShelfWindow.h"
#include "tests/shelf/ShelfFixture.h"

namespace {
using TD = TestDriver;

// The handle of the window titled `title`, as the user sees it.
QWidget* Handle(const char* title) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->windowTitle() != QString::fromUtf8(title) || !top->isVisible()) continue;
    for (QWidget* widget : top->findChildren<QWidget*>())
      if (widget->accessibleName() == QStringLiteral("replicant handle")) return widget;
  }
  return nullptr;
}

// Right-clicks the handle and chooses `label` from the menu that opens,
// again until it offers the item or `timeoutMs` pass (the handle learns
// from its window's thread that a shelf holds it); false when it never did.
bool ChooseFromHandleMenu(const char* title, const char* label, int timeoutMs = 5000) {
  return TD::WaitFor(
      [&] {
        QWidget* handle = Handle(title);
        if (!handle) return false;
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(3, 3), handle->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(handle, &click);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return false;
        for (QAction* action : menu->actions()) {
          if (action->text() != QString::fromUtf8(label)) continue;
          menu->setActiveAction(action);
          QTest::keyClick(menu, Qt::Key_Return);
          return true;
        }
        menu->close();
        return false;
      },
      timeoutMs);
}

class ShelfStore : public ShelfFixture {
 protected:
  void SetUp() override { Start(); }

  void DropMainView(BPoint where) {
    ASSERT_TRUE(TD::Drop("V_shelf", where, kReplicantMimeType, ArchiveMainView(true).Flatten()));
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

    ASSERT_TRUE(TD::WaitFor([] { return Handle(ShelfWindow::kShelfTitle) != nullptr; }));
    EXPECT_TRUE(ChooseFromHandleMenu(ShelfWindow::kShelfTitle, "Remove replicant"));
    EXPECT_TRUE(WaitInShelf([&] { return Shelf()->Shelf()->CountReplicants() == 0; }));
    // The widgets go on the display's thread, after the view has.
    EXPECT_TRUE(TD::WaitFor([] { return Handle(ShelfWindow::kShelfTitle) == nullptr; }));
    ASSERT_TRUE(CloseShelf());

    OpenShelf();
    EXPECT_EQ(CountReplicants(), 0);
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
      for (int32 i = 0; i < 3; i++) EXPECT_EQ(Shelf()->Shelf()->ReplicantAt(i)->Frame().LeftTop(), places[size_t(i)]);
    });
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
