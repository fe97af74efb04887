// SPDX-License-Identifier: MIT
// A program that does not link Velmo (as the shelf does not) rebuilds
// Velmo's compose view from an archive: instantiate_object loads Velmo's
// installed image by the archive's signature, which registers the class.
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/AddOnImage.h"
#include "platform/app/BArchivable.h"
#include "platform/interface/BView.h"

namespace {

BMessage ComposeViewArchive(const char* className, const char* signature) {
  BMessage archive;
  archive.AddString("class", "BView");
  archive.AddString("class", className);
  archive.AddString("add_on", signature);
  archive.AddString("_name", "MainView");
  archive.AddString("subject", "hello");
  return archive;
}

TEST(AddOnImageLoad, AnUnknownClassLoadsTheImageOfTheApplicationTheArchiveNames) {
  BMessage misspelled = ComposeViewArchive("VelmoVue", "application/x-vnd.Velmo");
  BMessage unknownSignature = ComposeViewArchive("VelmoView", "application/x-vnd.Nobody");
  BMessage velmo = ComposeViewArchive("VelmoView", "application/x-vnd.Velmo");
  ASSERT_EQ(find_instantiation_func(&velmo), nullptr) << "this test must not link Velmo";

  EXPECT_EQ(instantiate_object(&unknownSignature), nullptr);
  EXPECT_EQ(find_instantiation_func(&velmo), nullptr) << "no image was loaded for an unknown signature";

  std::unique_ptr<BArchivable> object(instantiate_object(&velmo));
  auto* view = dynamic_cast<BView*>(object.get());
  ASSERT_NE(view, nullptr) << "Velmo's image did not load from "
                           << add_on_image_path("application/x-vnd.Velmo");
  EXPECT_STREQ(view->Name(), "MainView");
  EXPECT_NE(find_instantiation_func(&velmo), nullptr);

  // The image is in, yet a class it does not define still builds nothing.
  EXPECT_EQ(instantiate_object(&misspelled), nullptr);
}

}  // namespace
