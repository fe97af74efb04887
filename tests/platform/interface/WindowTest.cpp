// SPDX-License-Identifier: MIT
// Windows on Qt's offscreen platform: the peers mirror the view tree, and
// what the user does to a window reaches its thread as messages and hooks.
#include <gtest/gtest.h>

#include "platform/app/BMessenger.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BTextControl.h"
#include "tests/support/RecordingView.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TestDriver.h"

namespace {
using TD = TestDriver;

// Shows windows, lets TestDriver play the user and checks what reaches the window, its views and
// their peers. A window runs on its own thread, so the tests poll with WaitFor instead of
// expecting results at once, and the move and size tests hold the window's lock while they read or
// resize. Where a RecordingWindow is used, its Inbox is declared first and the test ends by
// quitting or closing the window, so the recorder outlives it. WindowFrame ignores whether the
// lookup succeeded; the close test takes an empty BRect as the sign that the peer is gone.
BRect WindowFrame(const char* title) {
  BRect frame;
  TD::WidgetFrame(title, &frame);
  return frame;
}

TEST(Window, PeersMirrorTheViewTree) {
  Inbox inbox;
  auto* window = new RecordingWindow(BRect(30, 40, 495, 538), "Mirror", &inbox);
  // The window's bounds are 465 x 498, so an inset of 3 gives (3, 3, 462, 495), the frame expected
  // of the peer below.
  auto* panel = new BView(window->Bounds().InsetByCopy(3, 3), "MainPanel", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
  window->AddChild(panel);
  panel->AddChild(new BTextControl(BRect(3, 3, 200, 25), "T_first", "First :", "", nullptr));
  auto* last = new BButton(BRect(3, 60, 100, 83), "B_last", "Last", nullptr);
  panel->AddChild(last);
  // Added after the button but placed before it, so the tab order below shows that focus follows
  // the order in the tree and not the order of creation.
  panel->AddChild(new BTextControl(BRect(3, 30, 200, 52), "T_second", "Second :", "", nullptr), last);
  window->Show();

  // Peers appear some time after Show, so wait for the window's frame before reading the child
  // widgets, which are looked up only once.
  ASSERT_TRUE(TD::WaitFor([] { return WindowFrame("Mirror") == BRect(30, 40, 495, 538); }));
  BRect frame;
  ASSERT_TRUE(TD::WidgetFrame("MainPanel", &frame));
  EXPECT_EQ(frame, BRect(3, 3, 462, 495));
  ASSERT_TRUE(TD::WidgetFrame("T_second", &frame));
  EXPECT_EQ(frame, BRect(3, 30, 200, 52));
  EXPECT_EQ(TD::TabOrder("Mirror"), (std::vector<std::string>{"T_first", "T_second", "B_last"}));
  // A label is spoken without its trailing " :", while a view without a label falls back to its
  // name.
  EXPECT_EQ(TD::AccessibleName("T_first"), "First");
  EXPECT_EQ(TD::AccessibleName("MainPanel"), "MainPanel");
  EXPECT_EQ(window->FindView("T_second")->Parent(), panel);
  EXPECT_EQ(panel->Parent(), nullptr) << "a view added to the window itself has no parent view";
  ASSERT_TRUE(TD::QuitWindow(window));
}

TEST(Window, CloseBoxAsksQuitRequested) {
  Inbox inbox;
  auto* window = new RecordingWindow(BRect(10, 10, 200, 200), "Closing", &inbox);
  window->allowQuit = false;
  window->Show();
  // Accepting the quit deletes the window and leaves the raw pointer dangling. The messenger can
  // still be asked afterwards whether its target exists.
  const BMessenger messenger(nullptr, window);

  ASSERT_TRUE(TD::CloseWindow("Closing"));
  ASSERT_TRUE(TD::WaitFor([&] { return inbox.Has(kQuitRequestedHook); }));
  bool onLoopThread = false;
  inbox.Last(kQuitRequestedHook, nullptr, &onLoopThread);
  EXPECT_TRUE(onLoopThread);
  // Gives a close that ignored the refusal a chance to show before the check.
  TD::ProcessEvents();
  EXPECT_TRUE(messenger.IsValid()) << "a refused quit keeps the window";

  // The window may still be touched here only because it refused the first quit. After the next
  // CloseWindow the pointer must not be used.
  window->allowQuit = true;
  ASSERT_TRUE(TD::CloseWindow("Closing"));
  EXPECT_TRUE(TD::WaitFor([&] { return !messenger.IsValid(); }));
  EXPECT_TRUE(TD::WaitFor([] { return WindowFrame("Closing") == BRect(); }))
      << "the peer goes with the window";
}

TEST(Window, MovesAndResizesReachTheHooksOnTheWindowThread) {
  Inbox inbox;
  auto* window = new RecordingWindow(BRect(30, 40, 330, 240), "Moving", &inbox);
  // Going from 300 x 200 to 400 x 250 adds 100 and 50. The corner view moves from (280, 180) to
  // (380, 230) at the same size, and the wide view only stretches its right edge from 300 to 400.
  auto* corner = new BView(BRect(280, 180, 299, 199), "corner", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, 0);
  auto* wide = new BView(BRect(0, 0, 300, 19), "wide", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, 0);
  window->AddChild(corner);
  window->AddChild(wide);
  window->Show();
  ASSERT_TRUE(TD::WaitFor([] { return WindowFrame("Moving") == BRect(30, 40, 330, 240); }));

  ASSERT_TRUE(TD::MoveWindow("Moving", BPoint(100, 120)));
  ASSERT_TRUE(TD::WaitFor([&] { return inbox.Has(kFrameMovedHook); }));
  BMessage moved;
  bool onLoopThread = false;
  inbox.Last(kFrameMovedHook, &moved, &onLoopThread);
  EXPECT_TRUE(onLoopThread);
  BPoint where;
  moved.FindPoint("where", &where);
  EXPECT_EQ(where, BPoint(100, 120));
  BRect frame;
  moved.FindRect("frame", &frame);
  // A move keeps the 300 x 200 size, so the right and bottom edges are 100 + 300 and 120 + 200.
  EXPECT_EQ(frame, BRect(100, 120, 400, 320)) << "the frame is current when the hook runs";

  ASSERT_TRUE(TD::ResizeWindow("Moving", 400, 250));
  ASSERT_TRUE(TD::WaitFor([&] { return inbox.Has(kFrameResizedHook); }));
  BMessage resized;
  inbox.Last(kFrameResizedHook, &resized, &onLoopThread);
  EXPECT_TRUE(onLoopThread);
  float width = 0;
  float height = 0;
  resized.FindFloat("width", 0, &width);
  resized.FindFloat("height", 0, &height);
  EXPECT_EQ(BPoint(width, height), BPoint(400, 250));
  // The views belong to the window's thread, so their frames are read under its lock.
  ASSERT_TRUE(TD::LockLooper(window));
  EXPECT_EQ(window->Frame(), BRect(100, 120, 500, 370));
  EXPECT_EQ(corner->Frame(), BRect(380, 230, 399, 249));
  EXPECT_EQ(wide->Frame(), BRect(0, 0, 400, 19));
  window->Unlock();
  // The widgets catch up separately from the views, so this polls, and only after the lock has
  // been released. A widget that cannot be found counts as not there yet.
  EXPECT_TRUE(TD::WaitFor([] {
    BRect peer;
    return TD::WidgetFrame("corner", &peer) && peer == BRect(380, 230, 399, 249);
  })) << "the peers follow the views";
  ASSERT_TRUE(TD::QuitWindow(window));
}

TEST(Window, SizeLimitsBoundWhatTheUserAndResizeToCanDo) {
  struct Case {
    float width, height;  // asked for
    float wantWidth, wantHeight;
  };
  // Too small is raised to 220, too large is cut to 2000, and a size within the limits passes.
  // Each expected size differs from the one before it, starting from 465 x 498, so the wait below
  // cannot succeed on a stale frame.
  const Case cases[] = {{100, 100, 220, 220}, {3000, 2500, 2000, 2000}, {300, 400, 300, 400}};
  Inbox inbox;
  auto* window = new RecordingWindow(BRect(0, 0, 465, 498), "Limits", &inbox);
  window->SetSizeLimits(220, 2000, 220, 2000);
  window->Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    ASSERT_TRUE(TD::ResizeWindow("Limits", c.width, c.height));
    EXPECT_TRUE(TD::WaitFor([&] {
      const BRect frame = WindowFrame("Limits");
      return frame.Width() == c.wantWidth && frame.Height() == c.wantHeight;
    }));
    ASSERT_TRUE(TD::LockLooper(window));
    // The same request again, now from the program's side: ResizeTo must stop at the same limits,
    // so the bounds stay where the user's resize left them.
    window->ResizeTo(c.width, c.height);
    EXPECT_EQ(window->Bounds(), BRect(0, 0, c.wantWidth, c.wantHeight));
    window->Unlock();
  }
  ASSERT_TRUE(TD::QuitWindow(window));
}

TEST(Window, NotResizableHoldsItsSize) {
  Inbox inbox;
  auto* window = new RecordingWindow(BRect(250, 100, 620, 300), "Fixed", &inbox, B_NOT_RESIZABLE);
  window->Show();
  ASSERT_TRUE(TD::ResizeWindow("Fixed", 500, 500));
  // Nothing signals that a resize did not happen. The condition is never true, so this simply lets
  // the time limit run out and gives a late change time to appear.
  TD::WaitFor([] { return false; }, 200);
  EXPECT_EQ(WindowFrame("Fixed"), BRect(250, 100, 620, 300));
  ASSERT_TRUE(TD::QuitWindow(window));
}

TEST(Window, DropsArriveAsSimpleData) {
  Inbox inbox;
  auto* window = new RecordingWindow(BRect(0, 0, 300, 200), "Drops", &inbox);
  // Its inbox is a member of the view and goes when the window deletes it, so it has to be read
  // before QuitWindow.
  auto* target = new RecordingView(BRect(10, 10, 110, 110), "target");
  window->AddChild(target);
  window->Show();

  ASSERT_TRUE(TD::Drop("target", BPoint(5, 6), "text/plain", "dropped text"));
  ASSERT_TRUE(TD::WaitFor([&] { return target->inbox.Has(B_SIMPLE_DATA); }));
  BMessage drop;
  bool onLoopThread = false;
  target->inbox.Last(B_SIMPLE_DATA, &drop, &onLoopThread);
  EXPECT_TRUE(onLoopThread);
  EXPECT_TRUE(drop.WasDropped());
  const void* data = nullptr;
  ssize_t size = 0;
  ASSERT_EQ(drop.FindData("text/plain", B_MIME_TYPE, 0, &data, &size), B_OK);
  // Built from pointer and size, so the length is checked as well and no terminating NUL is
  // assumed.
  EXPECT_EQ(std::string(static_cast<const char*>(data), size_t(size)), "dropped text");
  EXPECT_FALSE(drop.HasField("_peer_token")) << "the platform's routing stays private";

  // Outside every view the window itself gets the drop.
  ASSERT_TRUE(TD::Drop("Drops", BPoint(200, 150), "text/plain", "x"));
  EXPECT_TRUE(TD::WaitFor([&] { return inbox.Has(B_SIMPLE_DATA); }));
  ASSERT_TRUE(TD::QuitWindow(window));
}

// Tells a looper from its destructor that it has gone.
class Farewell : public BWindow {
 public:
  Farewell(BLooper* listener)
      : BWindow(BRect(0, 0, 100, 100), "Farewell", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0),
        fListener(listener) {}
  ~Farewell() override { fListener->PostMessage(four_char_code("bye!")); }

 private:
  // Not owned. The listener has to be alive until this window's destructor has run.
  BLooper* fListener;
};

class Listener : public BLooper {
 public:
  void MessageReceived(BMessage* message) override { inbox.Add(*message, IsLoopThread()); }
  Inbox inbox;
};

TEST(Window, AWindowMayPostFromItsDestructor) {
  // On the heap because Quit deletes a looper. The listener runs on its own thread before the
  // window exists, so it is ready for the farewell whenever the window goes.
  auto* listener = new Listener;
  listener->Run();
  auto* window = new Farewell(listener);
  window->Show();
  ASSERT_TRUE(TD::CloseWindow("Farewell"));
  EXPECT_TRUE(TD::WaitFor([&] { return listener->inbox.Has(four_char_code("bye!")); }));
  // Quit needs the looper locked and also deletes it together with its inbox, so it comes after
  // the wait for the farewell.
  listener->Lock();
  listener->Quit();
}
}  // namespace
