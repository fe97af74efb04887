#include "tests/shelf/ShelfFixture.h"

#include "compose/VelmoView.h"
#include "compose/VelmoWindow.h"
#include "platform/interface/BShelf.h"
#include "platform/interface/qt/TestDriver.h"
#include "shelf/ShelfWindow.h"

using TD = TestDriver;

namespace {

// The shelf window without the program around it: closing it stores the
// replicants as the real one does, but does not end the test's program.
class StandaloneShelfWindow : public ShelfWindow {
 public:
  using ShelfWindow::ShelfWindow;
  bool QuitRequested() override { return Shelf()->Save() == B_OK; }
};

}  // namespace

ShelfWindow* ShelfFixture::OpenShelf() {
  fShelf = new StandaloneShelfWindow(BRect(520, 40, 1119, 589));
  fShelf->Show();
  return fShelf;
}

::testing::AssertionResult ShelfFixture::CloseShelf() {
  ShelfWindow* shelf = fShelf;
  fShelf = nullptr;
  if (!TD::QuitWindow(shelf)) return ::testing::AssertionFailure() << "the shelf window did not close";
  // Its widgets go on the GUI thread a moment later; until then a lookup
  // by name or title could find the closed shelf instead of the next one.
  BRect frame;
  if (!TD::WaitFor([&frame] { return !TD::WidgetFrame("V_shelf", &frame); }))
    return ::testing::AssertionFailure() << "the closed shelf's widgets stay";
  return ::testing::AssertionSuccess();
}

BMessage ShelfFixture::ArchiveMainView(bool deep) const {
  BMessage archive;
  Locked([&] { EXPECT_EQ(View()->Archive(&archive, deep), B_OK); });
  return archive;
}

VelmoView* ShelfFixture::Restore(BMessage archive, BPoint where) {
  VelmoView* restored = nullptr;
  InShelf([&] {
    BShelf* shelf = fShelf->Shelf();
    if (shelf->AddReplicant(&archive, where) != B_OK) return;
    restored = dynamic_cast<VelmoView*>(shelf->ReplicantAt(shelf->CountReplicants() - 1));
  });
  return restored;
}

void ShelfFixture::InShelf(const std::function<void()>& work) const {
  ASSERT_TRUE(TD::LockLooper(fShelf));
  work();
  fShelf->Unlock();
}

bool ShelfFixture::WaitInShelf(const std::function<bool()>& check) const {
  return TD::WaitFor([&] {
    if (!TD::LockLooper(fShelf)) return false;
    const bool holds = check();
    fShelf->Unlock();
    return holds;
  });
}

int32 ShelfFixture::CountReplicants() const {
  int32 count = -1;
  InShelf([&] { count = fShelf->Shelf()->CountReplicants(); });
  return count;
}
