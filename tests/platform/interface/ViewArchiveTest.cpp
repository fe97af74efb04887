// SPDX-License-Identifier: MIT
// Views and handles archived and rebuilt without a display: what a view's
// archive carries, deep and shallow, and what comes back from it.
#include <gtest/gtest.h>

#include <memory>

#include "platform/interface/BDragger.h"
#include "platform/interface/BView.h"

namespace {

// Archives views into messages with no window or display, rebuilds them and checks what survived.
// Both tests rebuild through Rebuilt, which hands instantiate_object a copy because it takes a
// non-const message, so the caller's archive stays as it was. An object that is not a view is
// deleted there and gives null, as does a failed instantiation. The returned pointer owns the
// whole rebuilt tree. One test sends a real tree round, deep and shallow; the other feeds in a
// hand-made archive with fields missing and unusable children.
std::unique_ptr<BView> Rebuilt(const BMessage& archive) {
  BMessage copy = archive;
  BArchivable* object = instantiate_object(&copy);
  auto* view = dynamic_cast<BView*>(object);
  if (!view) delete object;
  return std::unique_ptr<BView>(view);
}

TEST(ViewArchive, ViewComesBackWithFrameNameModeFlagsColourAndOnlyADeepArchivesChildren) {
  BView parent(BRect(5, 6, 105, 86), "parent", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
               B_WILL_DRAW | B_FRAME_EVENTS);
  parent.SetViewColor(230, 220, 210);
  auto* child = new BView(BRect(1, 2, 11, 12), "child", B_FOLLOW_NONE, B_NAVIGABLE);
  parent.AddChild(child);
  // Two levels down, so a deep archive has to recurse past the direct children. The handle targets
  // the view it sits in, which is what the rebuilt handle's target is compared with.
  child->AddChild(new BDragger(BRect(0, 0, 7, 7), child));

  for (bool deep : {true, false}) {
    SCOPED_TRACE(deep ? "deep" : "shallow");
    BMessage archive;
    ASSERT_EQ(parent.Archive(&archive, deep), B_OK);
    EXPECT_EQ(archive.HasField("_views"), deep);
    std::unique_ptr<BView> back = Rebuilt(archive);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Frame(), parent.Frame());
    EXPECT_STREQ(back->Name(), "parent");
    EXPECT_EQ(back->ResizingMode(), parent.ResizingMode());
    EXPECT_EQ(back->Flags(), parent.Flags());
    EXPECT_EQ(back->ViewColor(), parent.ViewColor());
    ASSERT_EQ(back->CountChildren(), deep ? 1 : 0);
    if (!deep) continue;
    BView* backChild = back->ChildAt(0);
    EXPECT_STREQ(backChild->Name(), "child");
    EXPECT_EQ(backChild->Frame(), BRect(1, 2, 11, 12));
    EXPECT_EQ(backChild->Flags(), uint32(B_NAVIGABLE));
    ASSERT_EQ(backChild->CountChildren(), 1);
    auto* handle = dynamic_cast<BDragger*>(backChild->ChildAt(0));
    ASSERT_NE(handle, nullptr) << "the handle comes back as a handle";
    EXPECT_EQ(handle->Target(), backChild) << "a rebuilt handle stands for the view it is in";
  }
}

TEST(ViewArchive, MissingFieldsGiveAnEmptyViewAndChildrenThatAreNoViewsAreLeftOut) {
  BMessage bare;
  bare.AddString("class", "BView");
  // The two bad children differ: one names a class that is not a view, the other a class that does
  // not exist. Neither may make the rebuild of the parent fail.
  BMessage notAView;
  notAView.AddString("class", "BHandler");
  BMessage unknown;
  unknown.AddString("class", "NoSuchView");
  bare.AddMessage("_views", &notAView);
  bare.AddMessage("_views", &unknown);
  std::unique_ptr<BView> view = Rebuilt(bare);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Frame(), BRect(0, 0, 0, 0));
  EXPECT_STREQ(view->Name(), "");
  EXPECT_EQ(view->ResizingMode(), uint32(B_FOLLOW_NONE));
  EXPECT_EQ(view->Flags(), 0u);
  EXPECT_EQ(view->CountChildren(), 0);
}

}  // namespace
