// SPDX-License-Identifier: MIT
// The compose view dragged out of the main window into the shelf in one
// process, on the offscreen platform: the flattened archive is dropped on
// the shelf as a drag delivers it; the replicant then has its own layout,
// texts and status bar, and sends mail by itself on the shelf's thread.
#include <gtest/gtest.h>

#include <string>

#include "compose/VelmoView.h"
#include "compose/VelmoWindow.h"
#include "platform/interface/BShelf.h"
#include "platform/interface/BStatusBar.h"
#include "shelf/ShelfWindow.h"
#include "tests/support/ScriptedSmtpServer.h"
#include "tests/support/ShelfFixture.h"
#include "tests/support/TestDriver.h"

namespace {
using TD = TestDriver;

class ReplicantSend : public ShelfFixture {
 protected:
  void SetUp() override { Start(); }
};

TEST_F(ReplicantSend, DroppedReplicantHasOneFullWidthSendAndSendsWithItsOwnStatusBar) {
  ScriptedSmtpServer server(SmtpScript::Successful());
  ASSERT_NE(server.Port(), 0);
  Run([&] {
    ASSERT_TRUE(TD::Type("T_to", "bob@example.org"));
    ASSERT_TRUE(TD::Type("T_subject", "From the shelf"));
    ASSERT_TRUE(TD::Type("T_msg", "Sent by a replicant."));
    ASSERT_TRUE(TD::Type("T_server", "127.0.0.1"));
    ASSERT_TRUE(TD::Type("T_port", std::to_string(server.Port()).c_str()));
    ASSERT_TRUE(WaitForText("T_port", std::to_string(server.Port())));
    const std::string dragged = ArchiveMainView(true).Flatten();

    // The main window has no shelf: it refuses the replicant.
    EXPECT_FALSE(TD::DropReplicant("MainView", BPoint(100, 150), dragged));
    TD::ProcessEvents();
    Locked([&] {
      EXPECT_EQ(Window()->CountChildren(), 2);
      EXPECT_EQ(View()->CountChildren(), 12);
    });

    OpenShelf();
    ASSERT_TRUE(TD::DropReplicant("V_shelf", BPoint(40, 20), dragged));
    ASSERT_TRUE(WaitInShelf([&] { return Shelf()->Shelf()->CountReplicants() == 1; }));
    VelmoView* restored = nullptr;
    InShelf([&] {
      restored = dynamic_cast<VelmoView*>(Shelf()->Shelf()->ReplicantAt(0));
      ASSERT_NE(restored, nullptr);
      EXPECT_EQ(restored->Window(), Shelf());
      EXPECT_EQ(restored->Frame(), BRect(40, 20, 505, 499));
      const BRect b = restored->Bounds();
      EXPECT_EQ(restored->FindView("B_send_quit"), nullptr);
      ASSERT_NE(restored->FindView("B_send"), nullptr);
      EXPECT_EQ(restored->FindView("B_send")->Frame(),
                BRect(b.left + 3, b.bottom - 26, b.right - 3, b.bottom - 3));
    });
    ASSERT_NE(restored, nullptr);

    // With the main window hidden, the driver's names find the replicant's
    // widgets (it looks in visible windows first).
    Locked([&] { Window()->Hide(); });
    EXPECT_TRUE(WaitForText("T_to", "bob@example.org"));
    EXPECT_TRUE(WaitForText("T_subject", "From the shelf"));
    EXPECT_TRUE(WaitForText("T_msg", "Sent by a replicant."));
    EXPECT_EQ(TD::Text("B_send"), "S E N D");
    BRect sendOnScreen;
    ASSERT_TRUE(TD::WidgetFrame("B_send", &sendOnScreen));
    EXPECT_EQ(sendOnScreen, BRect(3, 453, 462, 476));

    ASSERT_TRUE(TD::Press("B_send"));
    StatusBarReading bar;
    EXPECT_TRUE(TD::WaitFor([&] {
      return TD::ReadStatusBar("SB_status_sent", &bar) && bar.trailingText == "Your Email has been sent";
    }));
    EXPECT_EQ(bar.value, 100);
    const std::string received = server.Received();
    EXPECT_NE(received.find("RCPT TO:<bob@example.org>"), std::string::npos) << received;
    EXPECT_NE(received.find("Subject: From the shelf\r\n"), std::string::npos) << received;
    EXPECT_NE(received.find("Sent by a replicant."), std::string::npos) << received;

    // The main window's bar never moved.
    Locked([&] {
      EXPECT_EQ(View()->fStatusBar->CurrentValue(), 0);
      EXPECT_STREQ(View()->fStatusBar->TrailingText(), "");
    });
    InShelf([&] { EXPECT_EQ(restored->fStatusBar->CurrentValue(), 100); });
  });
}

}  // namespace
