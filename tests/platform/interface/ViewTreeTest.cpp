// SPDX-License-Identifier: MIT
// The view tree without a display: layout by resizing modes, finding,
// order and the handler chain are plain C++.
#include <gtest/gtest.h>

#include <memory>

#include "platform/interface/BView.h"

namespace {
// Builds small view trees with no window attached and checks layout, hooks, lookup, message
// passing and spoken names by calling the views directly. Roots live on the stack and their
// children come from new, because a parent owns what is added to it until it is removed. The
// layout tests resize a parent and compare child frames, which are in the parent's coordinates.
// FrameHookView and Catcher only store what their hooks were given. Everything runs on the test's
// own thread, so results can be read straight after the call.
struct ModeCase {
  const char* name;
  uint32 mode;
  uint32 value;  // the platform's number for the mode
  BRect after;   // the child's frame after the parent grew by 50 x 20
};

TEST(ViewTree, ChildrenFollowTheirResizingModes) {
  // An edge tied to the right or bottom moves with the parent's growth, and an edge tied to the
  // left or top stays. For left right top, the left edge stays at 10, the right goes to 30 + 50 =
  // 80 and the bottom stays at 30.
  const ModeCase cases[] = {
      {"left top", B_FOLLOW_LEFT | B_FOLLOW_TOP, 4626, BRect(10, 10, 30, 30)},
      {"left right top", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, 4628, BRect(10, 10, 80, 30)},
      {"right top", B_FOLLOW_RIGHT | B_FOLLOW_TOP, 5140, BRect(60, 10, 80, 30)},
      {"all sides", B_FOLLOW_ALL_SIDES, 4660, BRect(10, 10, 80, 50)},
      {"left right bottom", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM, 12852, BRect(10, 30, 80, 50)},
      {"right bottom", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, 13364, BRect(60, 30, 80, 50)},
      {"none", B_FOLLOW_NONE, 0, BRect(10, 10, 30, 30)},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Checked apart from the layout: constants that were renumbered consistently would still lay
    // out correctly, and only this comparison would fail.
    EXPECT_EQ(c.mode, c.value);
    BView parent(BRect(0, 0, 100, 100), "parent", B_FOLLOW_ALL_SIDES, 0);
    auto* child = new BView(BRect(10, 10, 30, 30), "child", c.mode, 0);
    parent.AddChild(child);
    parent.ResizeBy(50, 20);
    EXPECT_EQ(child->Frame(), c.after);
    parent.ResizeBy(-50, -20);
    EXPECT_EQ(child->Frame(), BRect(10, 10, 30, 30)) << "shrinking back restores the frame";
  }
}

TEST(ViewTree, GrandchildrenFollowAResizedChild) {
  BView root(BRect(0, 0, 100, 100), "root", B_FOLLOW_ALL_SIDES, 0);
  auto* middle = new BView(BRect(0, 0, 100, 100), "middle", B_FOLLOW_ALL_SIDES, 0);
  // Tied to the right and bottom of middle, not of root. Root's growth of 10 x 30 makes middle 110
  // x 130, and that second resize moves the leaf to 90 + 10 = 100 and 90 + 30 = 120 with its size
  // kept.
  auto* leaf = new BView(BRect(90, 90, 100, 100), "leaf", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, 0);
  middle->AddChild(leaf);
  root.AddChild(middle);
  root.ResizeBy(10, 30);
  EXPECT_EQ(leaf->Frame(), BRect(100, 120, 110, 130));
}

// Both points start at (-1, -1), a value the resize in the test cannot produce, so an unchanged
// point means that the hook was not called.
class FrameHookView : public BView {
 public:
  using BView::BView;
  void FrameResized(float width, float height) override { resized = BPoint(width, height); }
  void FrameMoved(BPoint where) override { moved = where; }
  BPoint resized{-1, -1};
  BPoint moved{-1, -1};
};

TEST(ViewTree, FrameHooksOnlyWithFrameEvents) {
  BView parent(BRect(0, 0, 100, 100), "parent", B_FOLLOW_ALL_SIDES, 0);
  // This mode makes one resize of the parent fire both hooks: following the right edge moves the
  // view by 5, and following top and bottom stretches its height from 10 to 17 while the width
  // stays 10.
  auto* asking =
      new FrameHookView(BRect(0, 0, 10, 10), "asking", B_FOLLOW_RIGHT | B_FOLLOW_TOP_BOTTOM, B_FRAME_EVENTS);
  auto* silent = new FrameHookView(BRect(0, 0, 10, 10), "silent", B_FOLLOW_ALL_SIDES, 0);
  parent.AddChild(asking);
  parent.AddChild(silent);
  parent.ResizeBy(5, 7);
  EXPECT_EQ(asking->moved, BPoint(5, 0));
  EXPECT_EQ(asking->resized, BPoint(10, 17));
  // The silent view follows all sides and so grows too; the hook stays quiet because the flag is
  // missing, not because the frame stood still.
  EXPECT_EQ(silent->resized, BPoint(-1, -1));
}

TEST(ViewTree, FindViewOrderAndRemoval) {
  BView root(BRect(0, 0, 100, 100), "root", B_FOLLOW_ALL_SIDES, 0);
  auto* a = new BView(BRect(), "a", 0, 0);
  auto* b = new BView(BRect(), "b", 0, 0);
  auto* c = new BView(BRect(), "c", 0, 0);
  auto* deep = new BView(BRect(), "deep", 0, 0);
  // c goes in ahead of b, so the order a, b, c below can only come from inserting before a given
  // view, not from appending.
  root.AddChild(a);
  root.AddChild(c);
  root.AddChild(b, c);  // before c
  b->AddChild(deep);
  EXPECT_EQ(root.CountChildren(), 3);
  EXPECT_EQ(root.ChildAt(0), a);
  EXPECT_EQ(root.ChildAt(1), b);
  EXPECT_EQ(root.ChildAt(2), c);
  EXPECT_EQ(root.ChildAt(3), nullptr);
  EXPECT_EQ(root.FindView("deep"), deep);
  // The search includes the view it starts from, not just its descendants.
  EXPECT_EQ(root.FindView("root"), &root);
  EXPECT_EQ(root.FindView("nothing"), nullptr);
  EXPECT_EQ(deep->Parent(), b);

  EXPECT_TRUE(root.RemoveChild(b));
  // The second removal fails because b is no longer a child. Its own subtree stays attached to it,
  // which is why "deep" can no longer be found from the root.
  EXPECT_FALSE(root.RemoveChild(b));
  EXPECT_EQ(b->Parent(), nullptr);
  EXPECT_EQ(root.FindView("deep"), nullptr);
  delete b;  // the caller owns a removed view, with its children
  EXPECT_EQ(root.CountChildren(), 2);
}

// Keeps the message code and does not call the base class, so the climb ends here.
class Catcher : public BView {
 public:
  using BView::BView;
  void MessageReceived(BMessage* message) override { caught = message->what; }
  uint32 caught = 0;
};

TEST(ViewTree, UnhandledMessagesClimbToTheParent) {
  Catcher root(BRect(0, 0, 10, 10), "root", 0, 0);
  auto* middle = new BView(BRect(), "middle", 0, 0);
  auto* leaf = new BView(BRect(), "leaf", 0, 0);
  root.AddChild(middle);
  middle->AddChild(leaf);
  BMessage message(four_char_code("tst1"));
  // Called directly, with no looper involved. Leaf and middle are plain views, so each has to pass
  // the message on for it to reach the root.
  leaf->MessageReceived(&message);
  EXPECT_EQ(root.caught, four_char_code("tst1"));
}

TEST(ViewTree, AccessibleNamesDropTheKindPrefix) {
  // Through a subclass: the name a screen reader gets for unlabelled views.
  struct Spoken : BView {
    using BView::BView;
    std::string Said() const { return AccessibleName(); }
  };
  // The part up to the first underscore goes and later underscores turn into spaces, so
  // "SB_status_sent" is spoken as "status sent". A name without an underscore is kept whole.
  EXPECT_EQ(Spoken(BRect(), "T_msg", 0, 0).Said(), "msg");
  EXPECT_EQ(Spoken(BRect(), "SB_status_sent", 0, 0).Said(), "status sent");
  EXPECT_EQ(Spoken(BRect(), "MainView", 0, 0).Said(), "MainView");
}
}  // namespace
