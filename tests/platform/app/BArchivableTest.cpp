// SPDX-License-Identifier: MIT
#include "platform/app/BArchivable.h"

#include <gtest/gtest.h>

#include "platform/app/BHandler.h"

namespace {

// Turns archived messages back into objects by the class names they carry. Widget's Instantiate is
// registered under "Widget"; the tests then expect the lookup to pick it, or to give null when no
// name fits.
class Widget : public BHandler {
 public:
  explicit Widget(BMessage* archive) : BHandler(archive) {}
  static BArchivable* Instantiate(BMessage* archive) { return new Widget(archive); }
};

BArchivableRegistration registration("Widget", Widget::Instantiate);

TEST(BArchivable, BuildsTheMostDerivedRegisteredClass) {
  BHandler handler("name");
  BMessage archive;
  ASSERT_EQ(handler.Archive(&archive), B_OK);
  // Added after whatever names BHandler::Archive stored, so the last "class" entry has to decide
  // which function is found.
  archive.AddString("class", "Widget");  // as a derived Archive adds its own name

  EXPECT_EQ(find_instantiation_func(&archive), &Widget::Instantiate);
  std::unique_ptr<BArchivable> object(instantiate_object(&archive));
  auto* widget = dynamic_cast<Widget*>(object.get());
  ASSERT_NE(widget, nullptr);
  // The name was archived by the plain BHandler and comes back through Widget's constructor, which
  // hands the archive to its base.
  EXPECT_STREQ(widget->Name(), "name");
}

TEST(BArchivable, UnknownClassesAndNonArchivesGiveNothing) {
  BMessage unknown;
  unknown.AddString("class", "Unknown");
  unknown.AddString("add_on", "application/x-vnd.Other");
  BMessage noClass;
  EXPECT_EQ(instantiate_object(&unknown), nullptr);
  EXPECT_EQ(instantiate_object(&noClass), nullptr);
  EXPECT_EQ(instantiate_object(nullptr), nullptr);
}

}  // namespace
