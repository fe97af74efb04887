// SPDX-License-Identifier: MIT
// The real velmo's main window carries the program's icon for the window
// manager and task bars (_NET_WM_ICON, from the Extended Window Manager
// Hints): every size installed beside the program, pixel for pixel the
// images of the sources.
#include <png.h>

#include <string>
#include <vector>

#include "tests/e2e/WindowIcon.h"
#include "tests/support/DesktopTest.h"

namespace {

// The image of the source icon of `size`, as 0xAARRGGBB row by row; empty
// when it cannot be read.
std::vector<uint32_t> SourceImage(unsigned long size) {
  const std::string file =
      std::string(VELMO_SOURCE_DIR) + "/packaging/icons/velmo-" + std::to_string(size) + ".png";
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, file.c_str())) return {};
  png.format = PNG_FORMAT_ARGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) return {};
  std::vector<uint32_t> pixels;
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
    pixels.push_back(uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
                     uint32_t(bytes[at + 2]) << 8 | bytes[at + 3]);
  return pixels;
}

// Whether two pixels look the same: the same alpha, and colours that
// differ by at most one step once weighted by it (the window system keeps
// the images premultiplied, which rounds the colours of pixels that are
// partly transparent).
bool LookAlike(uint32_t a, uint32_t b) {
  const uint32_t alpha = a >> 24;
  if (alpha != b >> 24) return false;
  for (int shift = 0; shift < 24; shift += 8) {
    const int weighted = int(((a >> shift) & 0xff) * alpha / 255);
    const int other = int(((b >> shift) & 0xff) * alpha / 255);
    if (weighted - other > 1 || other - weighted > 1) return false;
  }
  return true;
}

bool LookAlike(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (!LookAlike(a[i], b[i])) return false;
  return true;
}

TEST_F(DesktopTest, TheMainWindowCarriesTheIconAtEveryInstalledSize) {
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  const auto images = IconImages(velmo->Window());
  std::vector<unsigned long> sizes;
  for (const auto& [size, pixels] : images) {
    sizes.push_back(size);
    const std::vector<uint32_t> source = SourceImage(size);
    ASSERT_EQ(source.size(), size * size) << size;
    EXPECT_TRUE(LookAlike(pixels, source)) << "the " << size << " pixel image differs from its source";
  }
  EXPECT_EQ(sizes, (std::vector<unsigned long>{16, 22, 24, 32, 48, 64, 128, 256}));
  EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo->Terminate()));
}

}  // namespace
