// SPDX-License-Identifier: MIT
// The compose view's archive: what Archive writes, in which order, what
// the archive constructor makes of it (also of archives that lack fields),
// and which archives build nothing at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/CommandCodes.h"
#include "common/SettingsKeys.h"
#include "compose/DraftStore.h"
#include "compose/VelmoView.h"
#include "compose/VelmoWindow.h"
#include "platform/app/AddOnImage.h"
#include "platform/interface/BDragger.h"
#include "platform/interface/BMenu.h"
#include "platform/interface/BMenuField.h"
#include "platform/interface/BShelf.h"
#include "platform/interface/BTextControl.h"
#include "platform/interface/BTextView.h"
#include "shelf/ShelfWindow.h"
#include "tests/support/ShelfFixture.h"
#include "tests/support/TestDriver.h"

namespace {
using TD = TestDriver;

// Equality covers name, type and count, so comparing two vectors of these also checks the order of
// the fields.
struct FieldInfo {
  std::string name;
  type_code type;
  int32 count;
  bool operator==(const FieldInfo&) const = default;
};

// Lets a failed comparison print readable fields; the type appears as a number.
std::ostream& operator<<(std::ostream& out, const FieldInfo& f) {
  return out << f.name << ":" << f.type << "x" << f.count;
}

// Every field of the message in the order they were first added.
std::vector<FieldInfo> Fields(const BMessage& message) {
  std::vector<FieldInfo> fields;
  const char* name = nullptr;
  type_code type = 0;
  int32 count = 0;
  // Asking for any type makes the index run over all fields, and the first index past the end
  // stops the loop. The name is copied into a string, so the result does not depend on the message
  // staying alive.
  for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++)
    fields.push_back({name, type, count});
  return fields;
}

std::vector<std::string> Strings(const BMessage& message, const char* name) {
  std::vector<std::string> values;
  const char* value = nullptr;
  // A name that is absent ends the loop at once and gives an empty vector, which the callers'
  // comparisons then report as a difference.
  for (int32 i = 0; message.FindString(name, i, &value) == B_OK; i++) values.push_back(value);
  return values;
}

// The texts a person typed into the main window before the drag.
struct Texts {
  std::string from, to, subject, server, port, msg;
};
// The values stand in the order the members of Texts are declared. The body holds line breaks, so
// these have to survive the archive as well.
const Texts kTyped{"anne@example.org",     "bob@example.org", "Tea at five", "mail.example.org", "2525",
                   "Dear Bob,\nsee you.\n"};

// The six archive fields and the field of the form that each one fills.
struct TextField {
  const char* archiveField;
  const char* view;
  // A pointer to member, so that one loop over the table can type, archive and compare each text:
  // kTyped.*field.typed is the text that belongs to the row.
  std::string Texts::*typed;
};
const std::vector<TextField> kTextFields = {
    {"from", "T_from", &Texts::from},          {"to", "T_to", &Texts::to},
    {"subject", "T_subject", &Texts::subject}, {"server", "T_server", &Texts::server},
    {"port", "T_port", &Texts::port},          {"msg", "T_msg", &Texts::msg},
};

// What the restored view shows in a field, read on its window's side.
std::string Shown(VelmoView* view, const char* name) {
  // The body is a text view with a member of its own; the other names must be those of text
  // controls in the view, since the cast below does not check.
  if (std::string(name) == "T_msg") return view->fMsgView->Text();
  return static_cast<BTextControl*>(view->FindView(name))->Text();
}

int32 CountDraggers(BView* view) {
  int32 count = 0;
  // Looks at direct children only, and each match adds one.
  for (int32 i = 0; i < view->CountChildren(); i++)
    count += dynamic_cast<BDragger*>(view->ChildAt(i)) != nullptr;
  return count;
}

class ReplicantArchive : public ShelfFixture {
 protected:
  void SetUp() override {
    // The settings have to be written before Start, so that the program finds them when it comes
    // up. Later tests count on these values: encoding 3, and a single stored server that becomes
    // one item of the server menu.
    BMessage settings(MSG_SETTINGS);
    settings.AddRect(kWindowFrameKey.name, BRect(30, 40, 495, 538));
    settings.AddInt32(kEncodingKey.name, 3);
    settings.AddString(kServerNickKey.name, "office");
    settings.AddString(kServerHostKey.name, "smtp.office.example");
    settings.AddInt32(kServerPortKey.name, 587);
    WriteSettings(settings);
    Start();
  }

  // Types kTyped into the main window, as a person would.
  void TypeTexts() {
    for (const TextField& field : kTextFields)
      ASSERT_TRUE(TD::Type(field.view, (kTyped.*field.typed).c_str()));
    // Typing and waiting are separate passes: the archive is taken from the view, so each text
    // must have arrived there before a test goes on.
    for (const TextField& field : kTextFields) ASSERT_TRUE(WaitForText(field.view, kTyped.*field.typed));
  }
};

TEST_F(ReplicantArchive, DeepArchiveHoldsTheViewThenItsFieldsInOrderAndAShallowOneNoDragger) {
  Run([&] {
    TypeTexts();
    const BMessage deep = ArchiveMainView(true);
    // Taken from the same unchanged view, so the two archives may differ only by what the deep
    // flag adds.
    const BMessage shallow = ArchiveMainView(false);

    // The base view's own fields first (its "class" values included), then
    // the compose view's, in the order of the archive table.
    const std::vector<FieldInfo> want = {
        {"class", B_STRING_TYPE, 3},       {"_name", B_STRING_TYPE, 1},  {"_frame", B_RECT_TYPE, 1},
        {"_resize_mode", B_INT32_TYPE, 1}, {"_flags", B_INT32_TYPE, 1},  {"_view_color", B_INT32_TYPE, 1},
        {"dragger", B_MESSAGE_TYPE, 1},    {"add_on", B_STRING_TYPE, 1}, {"confdata", B_MESSAGE_TYPE, 1},
        {"from", B_STRING_TYPE, 1},        {"to", B_STRING_TYPE, 1},     {"subject", B_STRING_TYPE, 1},
        {"server", B_STRING_TYPE, 1},      {"port", B_STRING_TYPE, 1},   {"msg", B_STRING_TYPE, 1},
        {"draft", B_STRING_TYPE, 1},
    };
    // "class" counts three because each level of the class chain adds its own name. Of the child
    // views only the dragger goes in as a message; the contents of the text fields travel as plain
    // strings.
    EXPECT_EQ(Fields(deep), want);
    std::vector<FieldInfo> wantShallow = want;
    // The expected shallow list is derived from the deep one, so the remaining fields must also
    // keep their order.
    std::erase_if(wantShallow, [](const FieldInfo& f) { return f.name == "dragger"; });
    EXPECT_EQ(Fields(shallow), wantShallow);

    EXPECT_EQ(Strings(deep, "class"), (std::vector<std::string>{"BHandler", "BView", "VelmoView"}));
    EXPECT_EQ(Strings(deep, "_name"), std::vector<std::string>{"MainView"});
    EXPECT_EQ(Strings(deep, "add_on"), std::vector<std::string>{"application/x-vnd.Velmo"});
    EXPECT_EQ(deep.FindInt32("_resize_mode"), int32(B_FOLLOW_ALL_SIDES));
    EXPECT_EQ(deep.FindInt32("_flags"), int32(B_WILL_DRAW));
    BRect frame;
    ASSERT_EQ(deep.FindRect("_frame", &frame), B_OK);
    // The window frame from SetUp is 495 - 30 = 465 wide and 538 - 40 = 498 high; the view fills
    // it from 19 down.
    EXPECT_EQ(frame, BRect(0, 19, 465, 498));
    for (const TextField& field : kTextFields)
      EXPECT_EQ(Strings(deep, field.archiveField), std::vector<std::string>{kTyped.*field.typed})
          << field.archiveField;

    BMessage confdata;
    ASSERT_EQ(deep.FindMessage("confdata", &confdata), B_OK);
    // The live view belongs to its window, so its configuration is read under the lock. Comparing
    // flattened bytes covers names, types and values together.
    Locked([&] { EXPECT_EQ(confdata.Flatten(), View()->fConfig->Flatten()); });

    // The handle's archive, made deep, builds a handle again.
    BMessage dragger;
    ASSERT_EQ(deep.FindMessage("dragger", &dragger), B_OK);
    // Class names run from base to derived, so the last one is the class to build.
    EXPECT_EQ(Strings(dragger, "class").back(), "BDragger");
    // The caller owns what instantiate_object returns.
    std::unique_ptr<BArchivable> handle(instantiate_object(&dragger));
    EXPECT_NE(dynamic_cast<BDragger*>(handle.get()), nullptr);
  });
}

TEST_F(ReplicantArchive, RestoredViewShowsTheTextsAndConfigurationAndHasOneFreshHandle) {
  Run([&] {
    TypeTexts();
    OpenShelf();
    // A deep archive brings a dragger along and a shallow one does not, yet the restored view must
    // look the same in both cases.
    for (bool deep : {true, false}) {
      SCOPED_TRACE(deep ? "deep archive" : "shallow archive");
      VelmoView* restored = Restore(ArchiveMainView(deep));
      ASSERT_NE(restored, nullptr);
      InShelf([&] {
        EXPECT_TRUE(restored->fRestored);
        for (const TextField& field : kTextFields)
          EXPECT_EQ(Shown(restored, field.view), kTyped.*field.typed);
        EXPECT_EQ(restored->fConfig->FindInt32(kEncodingKey.name), 3);
        // "Default", a separator and the one stored server.
        EXPECT_EQ(restored->fServerMenuField->Menu()->CountItems(), 3);
        // Two here would mean that the archived handle was kept beside the new one.
        EXPECT_EQ(CountDraggers(restored), 1);
        EXPECT_EQ(restored->fDragger->Target(), restored);
        EXPECT_EQ(restored->fDragger->Parent(), restored);
      });
    }
  });
}

TEST_F(ReplicantArchive, ArchiveWithoutConfdataRestoresEncodingZeroAndNoServers) {
  Run([&] {
    OpenShelf();
    BMessage archive = ArchiveMainView(true);
    // The archive stays valid without this field; the view must start from an empty configuration
    // rather than fail.
    archive.RemoveName("confdata");
    VelmoView* restored = Restore(archive);
    ASSERT_NE(restored, nullptr);
    InShelf([&] {
      EXPECT_TRUE(restored->fConfig->IsEmpty());
      // Nothing is stored under the key, so zero is what the lookup gives for a missing number.
      EXPECT_EQ(restored->fConfig->FindInt32(kEncodingKey.name), 0);
      // "Default" and its separator only.
      EXPECT_EQ(restored->fServerMenuField->Menu()->CountItems(), 2);
    });
  });
}

TEST_F(ReplicantArchive, MissingTextFieldsGiveEmptyFieldsAndTheOthersStay) {
  const std::vector<std::vector<std::string>> missing = {
      {"from", "to", "subject", "server", "port", "msg"},
      {"to", "msg"},
      {"port"},
  };
  Run([&] {
    TypeTexts();
    OpenShelf();
    for (const std::vector<std::string>& absent : missing) {
      // Archived anew for each row, so that removals do not add up from one row to the next.
      BMessage archive = ArchiveMainView(true);
      for (const std::string& name : absent) archive.RemoveName(name.c_str());
      VelmoView* restored = Restore(archive);
      ASSERT_NE(restored, nullptr);
      InShelf([&] {
        for (const TextField& field : kTextFields) {
          // A removed field must come back empty, and the others must still show their own text:
          // with "port" gone, "server" keeps "mail.example.org".
          const bool gone = std::find(absent.begin(), absent.end(), field.archiveField) != absent.end();
          EXPECT_EQ(Shown(restored, field.view), gone ? "" : kTyped.*field.typed)
              << field.archiveField << " with " << absent.size() << " fields missing";
        }
      });
    }
  });
}

TEST_F(ReplicantArchive, RestoredViewArchivedAgainCarriesTheSameFieldsWithItsFreshHandle) {
  Run([&] {
    TypeTexts();
    OpenShelf();
    const BMessage first = ArchiveMainView(true);
    // The point is the corner of the archived frame, (0, 19).
    VelmoView* restored = Restore(first, BPoint(0, 19));
    ASSERT_NE(restored, nullptr);
    BMessage again;
    InShelf([&] { EXPECT_EQ(restored->Archive(&again, true), B_OK); });

    // Names, types, counts and order must match. "draft" is not in the list of names below, so its
    // value is not compared.
    EXPECT_EQ(Fields(again), Fields(first));
    for (const char* name : {"class", "_name", "add_on", "from", "to", "subject", "server", "port", "msg"})
      EXPECT_EQ(Strings(again, name), Strings(first, name)) << name;
    BMessage confFirst, confAgain, dragger;
    first.FindMessage("confdata", &confFirst);
    again.FindMessage("confdata", &confAgain);
    // The configuration must pass through the restored view without a changed byte.
    EXPECT_EQ(confAgain.Flatten(), confFirst.Flatten());
    ASSERT_EQ(again.FindMessage("dragger", &dragger), B_OK);
    BRect handleFrame;
    ASSERT_EQ(dragger.FindRect("_frame", &handleFrame), B_OK);
    // The edges of a BRect are inclusive, so this handle is 8 by 8 pixels.
    EXPECT_EQ(handleFrame, BRect(0, 0, 7, 7));
  });
}

// A form with its Cc and Bcc lines shown archives them as "cc" and "bcc";
// the restored view shows them within the archived frame, and keeps them
// when it is archived again.
TEST_F(ReplicantArchive, CcAndBccLinesGoWithTheReplicant) {
  Run([&] {
    TypeTexts();
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"View", "Cc and Bcc"}));
    // The menu item takes effect on the window's side, so the new fields have to be there before
    // anything is typed into them.
    ASSERT_TRUE(TD::WaitFor([] { return TD::CountViews("T_bcc") == 1; }));
    ASSERT_TRUE(TD::Type("T_cc", "Cy <cy@example.org>"));
    ASSERT_TRUE(TD::Type("T_bcc", "dee@example.org"));
    ASSERT_TRUE(WaitForText("T_bcc", "dee@example.org"));
    OpenShelf();
    const BMessage archive = ArchiveMainView(true);
    EXPECT_EQ(Strings(archive, "cc"), std::vector<std::string>{"Cy <cy@example.org>"});
    EXPECT_EQ(Strings(archive, "bcc"), std::vector<std::string>{"dee@example.org"});
    BRect archived;
    ASSERT_EQ(archive.FindRect("_frame", &archived), B_OK);
    VelmoView* restored = Restore(archive);
    ASSERT_NE(restored, nullptr);
    BMessage again;
    InShelf([&] {
      // The restored view gets no menu command here; the fields in the archive alone must bring
      // the lines back.
      EXPECT_TRUE(restored->CopyLinesShown());
      EXPECT_EQ(Shown(restored, "T_cc"), "Cy <cy@example.org>");
      EXPECT_EQ(Shown(restored, "T_bcc"), "dee@example.org");
      EXPECT_EQ(restored->Bounds().Height(), archived.Height()) << "the archived frame holds the lines";
      // The two lines push the subject down by exactly their own height.
      EXPECT_EQ(restored->FindView("T_subject")->Frame().top, 3 + 44 + VelmoView::kCopyLinesHeight);
      EXPECT_EQ(restored->Archive(&again, true), B_OK);
    });
    EXPECT_EQ(Strings(again, "cc"), Strings(archive, "cc"));
    EXPECT_EQ(Strings(again, "bcc"), Strings(archive, "bcc"));
  });
}

TEST_F(ReplicantArchive, LongBodyGoesIntoMsgAsOneStringAndComesBackWhole) {
  std::string body;
  // Ends on a whole line at 300000 bytes or a little more. The accented letters take two bytes
  // each, so a cut at an arbitrary byte could also split a character.
  for (int line = 0; body.size() < 300000; line++)
    body += "Line " + std::to_string(line) + " of a long letter, \xc3\xa9t\xc3\xa9.\n";
  Run([&] {
    // Set directly under the window's lock, as typing a text of this length would take far too
    // long.
    Locked([&] { View()->fMsgView->SetText(body.c_str(), nullptr); });
    const BMessage archive = ArchiveMainView(true);
    int32 count = 0;
    type_code type = 0;
    ASSERT_EQ(archive.GetInfo("msg", &type, &count), B_OK);
    EXPECT_EQ(type, B_STRING_TYPE);
    // The body must not be split into several values, as code that reads only the first would then
    // lose the rest.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(archive.GetString("msg"), body);

    OpenShelf();
    VelmoView* restored = Restore(archive);
    ASSERT_NE(restored, nullptr);
    InShelf([&] { EXPECT_EQ(std::string(restored->fMsgView->Text()), body); });
  });
}

// Archives that must build nothing, whatever names they carry.
struct Refused {
  const char* what;
  // Edits the archive in place; the loop hands it a fresh copy, so one row's damage does not reach
  // the next.
  std::function<void(BMessage*)> change;  // applied to a good archive
};

TEST_F(ReplicantArchive, ArchivesOfUnknownClassesOrSignaturesOrOddShapesBuildNothing) {
  const std::vector<Refused> refused = {
      {"an unknown class of Velmo's", [](BMessage* a) { a->AddString("class", "VelmoGadget"); }},
      {"an unknown signature",
       [](BMessage* a) {
         // AddString puts this name after "VelmoView", and the last class is the one to build.
         // Since the program does not know it, the signature in "add_on" has to be looked at.
         a->AddString("class", "OtherView");
         // Replaces the existing value; adding one would leave the good signature in first place.
         a->ReplaceString("add_on", "application/x-vnd.Nobody");
       }},
      {"a signature that climbs up",
       [](BMessage* a) {
         a->AddString("class", "OtherView");
         a->ReplaceString("add_on", "../../../tmp/evil");
       }},
      {"a subtype that climbs up",
       [](BMessage* a) {
         a->AddString("class", "OtherView");
         // Unlike the row before, this begins with a proper type, so the part after the first
         // slash has to be checked as well.
         a->ReplaceString("add_on", "application/../../lib/evil");
       }},
      {"an absolute path",
       [](BMessage* a) {
         a->AddString("class", "OtherView");
         a->ReplaceString("add_on", "/tmp/evil.so");
       }},
      {"a signature with two slashes",
       [](BMessage* a) {
         a->AddString("class", "OtherView");
         a->ReplaceString("add_on", "application/x-vnd.Velmo/../x");
       }},
      {"no class at all", [](BMessage* a) { a->RemoveName("class"); }},
      {"a class that is no string",
       [](BMessage* a) {
         // A field holds values of one type, so the strings must go before a number can take the
         // name.
         a->RemoveName("class");
         a->AddInt32("class", 7);
       }},
      {"a class that is no view", [](BMessage* a) { a->AddString("class", "BHandler"); }},
      {"a frame of absurd size", [](BMessage* a) { a->ReplaceRect("_frame", BRect(0, 0, 1e9f, 10)); }},
  };
  Run([&] {
    OpenShelf();
    const BMessage good = ArchiveMainView(true);
    for (const Refused& r : refused) {
      BMessage archive = good;
      r.change(&archive);
      InShelf([&] {
        // The shelf must report the error and also stay empty, with no replicant half added. Both
        // are checked in one visit to the shelf's window.
        EXPECT_EQ(Shelf()->Shelf()->AddReplicant(&archive, BPoint(5, 5)), B_BAD_VALUE) << r.what;
        EXPECT_EQ(Shelf()->Shelf()->CountReplicants(), 0) << r.what;
      });
    }
    // Bytes that are no archive at all never reach the shelf.
    for (const std::string& garbage :
         {std::string("garbage"), good.Flatten().substr(0, 100), std::string()}) {
      BMessage archive;
      EXPECT_NE(archive.Unflatten(garbage.data(), ssize_t(garbage.size())), B_OK);
      // The message can still be used after the failed Unflatten, but it holds no class to build.
      EXPECT_EQ(instantiate_object(&archive), nullptr);
    }
  });
}

TEST(AddOnImage, OnlyWellFormedSignaturesNameAnImageInThePlatformsFolder) {
  const std::string velmo = add_on_image_path("application/x-vnd.Velmo");
  ASSERT_FALSE(velmo.empty());
  // The slash turns into an underscore and the letters into lower case, which is why the
  // upper-case spelling below names the same file.
  EXPECT_TRUE(velmo.ends_with("/images/application_x-vnd.velmo.so")) << velmo;
  EXPECT_EQ(add_on_image_path("APPLICATION/X-VND.VELMO"), velmo);
  EXPECT_TRUE(add_on_image_path("application/x-vnd.Velmo-Shelf")
                  .ends_with("/images/application_x-vnd.velmo-shelf.so"));

  for (const char* bad :
       {"", "application", "/x", "application/", "application//x", "../x/y", "application/..",
        "application/../../x", "application/x/y", ".hidden/x", "application/.x", "application/x y",
        "application/x\\y", "application/x%2fy", "application/x\n"}) {
    EXPECT_EQ(add_on_image_path(bad), "") << "\"" << bad << "\"";
    // Loading refuses the same names as the path function, with B_BAD_VALUE. A well-formed
    // signature without an image gives B_ENTRY_NOT_FOUND instead, as the last check shows.
    EXPECT_EQ(load_add_on_image(bad), B_BAD_VALUE) << "\"" << bad << "\"";
  }
  // Both parts are made of plain letters, so only the length of 302 characters can be the reason
  // for refusal.
  EXPECT_EQ(add_on_image_path(std::string(300, 'a').append("/x").c_str()), "");
  EXPECT_EQ(add_on_image_path(nullptr), "");
  EXPECT_EQ(load_add_on_image("application/x-vnd.Nobody"), B_ENTRY_NOT_FOUND);
}

}  // namespace

// A form with attached files archives each as an "attachment" message;
// the restored view lists them within the archived frame.
TEST_F(ReplicantArchive, AttachmentsGoWithTheReplicant) {
  // The text is eight bytes long, the size expected in the archive below.
  fHome.WriteFile("files/plan.txt", "the plan");
  const std::string path = fHome.Home() + "/files/plan.txt";
  Run([&] {
    BMessage attach(MSG_ATTACH_FILES);
    attach.AddString("path", path.c_str());
    Window()->PostMessage(&attach, View());
    // PostMessage returns before the window has handled the message, so the test waits for the row
    // to appear before it archives.
    ASSERT_TRUE(TD::WaitFor([] { return TD::ListRows("L_attachments").size() == 1; }));
    OpenShelf();
    const BMessage archive = ArchiveMainView(true);
    std::vector<DraftAttachment> archived;
    // Read back through DraftStore, so the archived form must be one that its reader understands.
    ASSERT_EQ(DraftStore::FindAttachments(archive, &archived), B_OK);
    ASSERT_EQ(archived.size(), 1u);
    EXPECT_EQ(archived[0].path, path.c_str());
    EXPECT_EQ(archived[0].size, 8);
    BRect frame;
    ASSERT_EQ(archive.FindRect("_frame", &frame), B_OK);
    VelmoView* restored = Restore(archive);
    ASSERT_NE(restored, nullptr);
    InShelf([&] {
      // Compares the whole records of the restored view with those in the archive, not only the
      // paths.
      EXPECT_EQ(restored->Attachments(), archived);
      EXPECT_EQ(restored->Bounds().Height(), frame.Height()) << "the archived frame holds the list";
      const BRect message = restored->FindView("SV_Message")->Frame();
      // The list starts exactly where the message area ends and must finish above the status line,
      // so the message gives up the room and the view does not grow.
      EXPECT_EQ(restored->FindView("V_attachments")->Frame().top, message.bottom);
      EXPECT_LT(restored->FindView("V_attachments")->Frame().bottom,
                restored->FindView("SB_status_sent")->Frame().top);
    });
  });
}
