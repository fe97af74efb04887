// SPDX-License-Identifier: MIT
// The compose form in the main window on the offscreen platform: every
// child where the layout puts it, where the resizing modes take it when the
// window grows, the size limits, the first texts and the Tab order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compose/VelmoView.h"
#include "compose/VelmoWindow.h"
#include "platform/interface/BScrollView.h"
#include "platform/interface/BTextView.h"
#include "tests/support/TestDriver.h"
#include "tests/support/VelmoFixture.h"

namespace {
using TD = TestDriver;

struct Placed {
  std::string name;
  BRect frame;
};

// The children of the compose view, in the order they were added, for a
// view whose bounds are `b`: the form is laid out on b inset by 3, and the
// resizing modes keep each child's distance to the edges it follows, so
// the same table holds after any resize.
std::vector<Placed> Layout(BRect b) {
  const float L = b.left + 3, T = b.top + 3, R = b.right - 3, B = b.bottom - 3;
  return {
      {"T_from", BRect(L, T, R, T + 22)},
      {"T_to", BRect(L + 57, T + 22, R, T + 44)},
      {"T_subject", BRect(L, T + 44, R, T + 66)},
      {"T_server", BRect(L + 57, T + 66, R - 80, T + 88)},
      {"T_port", BRect(R - 75, T + 66, R, T + 88)},
      {"M_To", BRect(L, T + 20, L + 65, T + 39)},
      {"M_To", BRect(L, T + 64, L + 58, T + 83)},
      // The message text (L, T+90, R-16, B-60) with a 14-pixel scroll bar
      // and a fancy border of 2 around it.
      {"SV_Message", BRect(L - 2, T + 88, R, B - 58)},
      {"SB_status_sent", BRect(L, B - 57, R, B - 26)},
      {"B_send_quit", BRect(R - 120, B - 23, R, B)},
      {"B_send", BRect(L, B - 23, R - 125, B)},
      {"", BRect(b.left, b.top, b.left + 7, b.top + 7)},
  };
}

// The message text's frame inside its scroll view.
BRect MessageFrame(BRect b) {
  return BRect(2, 2, 2 + (b.right - 3 - 16) - (b.left + 3), 2 + (b.bottom - 63) - (b.top + 93));
}

class ComposeLayout : public VelmoFixture {
 protected:
  // Checks every child, the views and their peers, against the table for
  // the compose view's bounds `bounds`.
  void ExpectLayout(BRect bounds) {
    const std::vector<Placed> want = Layout(bounds);
    Locked([&] {
      VelmoView* view = View();
      EXPECT_EQ(view->Bounds(), bounds);
      ASSERT_EQ(view->CountChildren(), int32(want.size()));
      for (int32 i = 0; i < view->CountChildren(); i++) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(view->ChildAt(i)->Name(), want[i].name);
        EXPECT_EQ(view->ChildAt(i)->Frame(), want[i].frame);
      }
      BTextView* text = view->fMsgView;
      EXPECT_EQ(text->Parent(), view->FindView("SV_Message"));
      EXPECT_EQ(text->Frame(), MessageFrame(bounds));
      EXPECT_EQ(text->TextRect(), text->Bounds()) << "the text wraps at the view's own width";
    });
    const BRect textRect = MessageFrame(bounds);
    EXPECT_TRUE(TD::WaitFor([&] { return TD::WrapWidth("T_msg") == int(textRect.Width()) + 1; }))
        << TD::WrapWidth("T_msg");
    // The peers show the same; the two menu fields share a name, so they
    // are checked on the views only.
    for (const Placed& placed : want) {
      if (placed.name.empty() || placed.name == "M_To") continue;
      EXPECT_TRUE(TD::WaitFor([&] {
        BRect peer;
        return TD::WidgetFrame(placed.name.c_str(), &peer) && peer == placed.frame;
      })) << placed.name;
    }
  }
};

TEST_F(ComposeLayout, FreshViewInTheDefaultFrame) {
  Start();
  Run([&] {
    BRect window;
    ASSERT_TRUE(
        TD::WaitFor([&] { return TD::WidgetFrame("Velmo", &window) && window == BRect(30, 40, 495, 538); }));
    Locked([&] {
      EXPECT_EQ(View()->Frame(), BRect(0, 19, 465, 498));
      EXPECT_EQ(View()->ViewColor(), make_color(230, 230, 230, 0));
      EXPECT_EQ(Window()->FindView("M_velmo")->Frame(), BRect(0, 0, 465, 19));
    });
    ExpectLayout(BRect(0, 0, 465, 479));

    struct Shown {
      const char* name;
      std::string text;
    };
    const Shown shown[] = {
        {"T_from", kSender}, {"T_to", ""},  {"T_subject", ""},     {"T_server", kSmtpHost},
        {"T_port", "25"},    {"T_msg", ""}, {"B_send", "S E N D"}, {"B_send_quit", "S E N D  &  Q U I T"},
    };
    for (const Shown& s : shown)
      EXPECT_TRUE(WaitForText(s.name, s.text)) << s.name << ": " << TD::Text(s.name);
    EXPECT_EQ(TD::MenuLabels("M_velmo", {}), (std::vector<std::string>{"File", "View", "Preferences"}));
    EXPECT_EQ(TD::MenuLabels("M_velmo", {"File"}),
              (std::vector<std::string>{"About", "Drafts", "Attach file…", "Send later", "Outbox", "Quit"}));
    EXPECT_EQ(TD::MenuLabels("M_velmo", {"Preferences"}),
              (std::vector<std::string>{"Configuration", "Add new contact"}));
  });
}

TEST_F(ComposeLayout, GrowingTheWindowMovesEachChildByItsResizingMode) {
  Start();
  Run([&] {
    ASSERT_TRUE(TD::WaitFor([] { return TD::Text("T_port") == "25"; }));
    TD::Type("T_msg", "A line long enough to wrap at the width of the message text, whatever that is.");
    ASSERT_TRUE(TD::ResizeWindow("Velmo", 700, 650));
    // The window's thread lays the views out and then calls FrameResized,
    // which sets the new text rectangle.
    ASSERT_TRUE(WaitLocked(Window(), [&] {
      return View()->fMsgView->TextRect().Width() == MessageFrame(BRect(0, 0, 700, 631)).Width();
    }));
    ExpectLayout(BRect(0, 0, 700, 631));
  });
}

TEST_F(ComposeLayout, SizeLimitsHoldTheWindowWithin220And2000) {
  struct Case {
    float width, height, wantWidth, wantHeight;
  };
  const Case cases[] = {
      {100, 100, 220, 220}, {219, 2001, 220, 2000}, {3000, 2500, 2000, 2000}, {220, 220, 220, 220}};
  Start();
  Run([&] {
    Locked([&] {
      float minWidth, maxWidth, minHeight, maxHeight;
      Window()->GetSizeLimits(&minWidth, &maxWidth, &minHeight, &maxHeight);
      EXPECT_EQ(BRect(minWidth, minHeight, maxWidth, maxHeight), BRect(220, 220, 2000, 2000));
    });
    for (const Case& c : cases) {
      SCOPED_TRACE(c.width);
      ASSERT_TRUE(TD::ResizeWindow("Velmo", c.width, c.height));
      EXPECT_TRUE(TD::WaitFor([&] {
        BRect frame;
        return TD::WidgetFrame("Velmo", &frame) && frame.Width() == c.wantWidth &&
               frame.Height() == c.wantHeight;
      }));
      EXPECT_TRUE(
          WaitLocked(Window(), [&] { return Window()->Bounds() == BRect(0, 0, c.wantWidth, c.wantHeight); }));
    }
  });
}

TEST_F(ComposeLayout, TabFollowsTheOrderInWhichTheViewsWereAdded) {
  Start();
  Run([&] {
    ASSERT_TRUE(TD::WaitFor([] { return TD::Text("T_port") == "25"; }));
    EXPECT_EQ(TD::TabOrder("Velmo"),
              (std::vector<std::string>{"T_from", "T_to", "T_subject", "T_server", "T_port", "M_To", "M_To",
                                        "T_msg", "B_send_quit", "B_send"}));
  });
}

}  // namespace
