// SPDX-License-Identifier: MIT
// Run by the build: decodes the window icon's PNG images once, so that the
// programs read plain pixels when they start instead of decoding them.
//   icon_pixels OUTPUT IMAGE.png...
// OUTPUT gets, for each image in turn, its size N (a 32-bit little-endian
// word; the images are square) and then its N * N pixels, each a 32-bit
// little-endian word 0xAARRGGBB, row by row from the top. Exits 1, naming
// the file, when an image cannot be read or is not square, or OUTPUT
// cannot be written.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

void AppendWord(std::string& out, uint32_t word) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(char((word >> shift) & 0xff));
}

// Appends the image of `file` to `out`; false when it cannot be read or
// is not square.
bool AppendImage(const char* file, std::string& out) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, file)) return false;
  if (png.width != png.height || png.width == 0) {
    png_image_free(&png);
    return false;
  }
  png.format = PNG_FORMAT_ARGB;  // bytes A, R, G, B for each pixel
  std::vector<uint8_t> bytes(size_t(png.width) * png.height * 4);
  if (!png_image_finish_read(&png, nullptr, bytes.data(), int(png.width * 4), nullptr)) return false;
  AppendWord(out, png.width);
  for (size_t at = 0; at < bytes.size(); at += 4)
    AppendWord(out, uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
                        bytes[at + 3]);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "Usage: icon_pixels OUTPUT IMAGE.png...\n");
    return 2;
  }
  std::string out;
  for (int i = 2; i < argc; i++)
    if (!AppendImage(argv[i], out)) {
      std::fprintf(stderr, "icon_pixels: %s is no square PNG image that can be read\n", argv[i]);
      return 1;
    }
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  if (!file.write(out.data(), std::streamsize(out.size())) || !file.flush()) {
    std::fprintf(stderr, "icon_pixels: %s cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
