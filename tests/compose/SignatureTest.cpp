// SPDX-License-Identifier: MIT
// The signature of the settings in the running program on the offscreen
// platform: a new form (the first start, a mail link) ends with "-- " and
// the signature, such a form alone is no draft, and a draft comes back as
// it was kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/CommandCodes.h"
#include "common/SettingsKeys.h"
#include "compose/DraftStore.h"
#include "compose/VelmoView.h"
#include "compose/VelmoWindow.h"
#include "tests/support/TestDriver.h"
#include "tests/support/VelmoFixture.h"

namespace {
using TD = TestDriver;

constexpr char kSignature[] = "Jan Kowalski\nexample.org";
constexpr char kSigned[] = "\n-- \nJan Kowalski\nexample.org";

class Signature : public VelmoFixture {
 protected:
  Signature() {
    BMessage settings(MSG_SETTINGS);
    settings.AddInt32(kEncodingKey.name, kDefaultEncoding);
    settings.AddString(kSignatureKey.name, kSignature);
    WriteSettings(settings);
  }

  // Hands `link` to the window as a later launch does.
  void Link(const char* link) const {
    BMessage message(MSG_ARGUMENT);
    message.AddString("Argument", link);
    Window()->PostMessage(&message);
  }
};

TEST_F(Signature, ANewFormEndsWithTheSignatureAndIsNoDraftByItself) {
  Start();
  Run([&] {
    ASSERT_TRUE(WaitForText("T_msg", kSigned)) << TD::Text("T_msg");
    // Still for longer than a draft waits: the form as it was made is none.
    TD::WaitFor([] { return false; }, 1500);
    EXPECT_TRUE(DraftStore().Newest(20).empty());
    ASSERT_TRUE(TD::Type("T_subject", "Signed"));
    EXPECT_TRUE(TD::WaitFor([] { return !DraftStore().Newest(1).empty(); }, 10000));
    EXPECT_EQ(DraftStore().Newest(1).front().text, kSigned) << "the signature is part of the draft";
  });
}

TEST_F(Signature, ALinkGivesItsBodyThenTheSignature) {
  struct Case {
    const char* link;
    std::string text;
  };
  const Case cases[] = {
      {"mailto:a@x.org?body=Hi%20there", std::string("Hi there\n") + kSigned},
      {"mailto:a@x.org?subject=No%20body", kSigned},
  };
  Start();
  Run([&] {
    ASSERT_TRUE(WaitForText("T_msg", kSigned));
    for (const Case& c : cases) {
      Link(c.link);
      EXPECT_TRUE(WaitForText("T_msg", c.text)) << c.link << ": " << TD::Text("T_msg");
    }
  });
}

TEST_F(Signature, ADraftComesBackAsItWasKept) {
  Draft draft;
  draft.id = DraftStore::NewId();
  draft.to = "ann@example.org";
  draft.text = "Kept without a signature";
  ASSERT_EQ(DraftStore().Keep(draft), B_OK);
  Start();
  Run([&] {
    EXPECT_TRUE(WaitForText("T_to", "ann@example.org"));
    EXPECT_TRUE(WaitForText("T_msg", "Kept without a signature")) << TD::Text("T_msg");
  });
}

}  // namespace
