// SPDX-License-Identifier: MIT
#include "tests/support/ShelfFixture.h"

#include "compose/VelmoView.h"
#include "compose/VelmoWindow.h"
#include "platform/interface/BShelf.h"
#include "shelf/ShelfWindow.h"
#include "tests/support/TestDriver.h"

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

void ShelfFixture::InShelf(const std::function<void()>& work) const { InLooper(fShelf, work); }

bool ShelfFixture::WaitInShelf(const std::function<bool()>& check) const { return WaitLocked(fShelf, check); }

int32 ShelfFixture::CountReplicants() const {
  int32 count = -1;
  InShelf([&] { count = fShelf->Shelf()->CountReplicants(); });
  return count;
}
