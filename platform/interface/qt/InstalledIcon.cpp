// SPDX-License-Identifier: MIT
#include "platform/interface/qt/InstalledIcon.h"

#include <png.h>

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <bit>
#include <cassert>

namespace {
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
}  // namespace

InstalledIcon::InstalledIcon(const char* name)
    : fImages(std::async(std::launch::async, ReadAll,
                         (QCoreApplication::applicationDirPath() + "/../share/icons/hicolor/").toStdString(),
                         std::string(name))) {}

QIcon InstalledIcon::Take() {
  assert(fImages.valid());
  QIcon icon;
  for (const Image& image : fImages.get()) {
    const QImage pixels(reinterpret_cast<const uchar*>(image.pixels.data()), image.size, image.size,
                        QImage::Format_ARGB32);
    icon.addPixmap(QPixmap::fromImage(pixels));  // a copy: `image` goes with this call
  }
  return icon;
}

std::vector<InstalledIcon::Image> InstalledIcon::ReadAll(const std::string& theme, const std::string& name) {
  std::vector<Image> images;
  for (int size : kSizes) {
    const std::string number = std::to_string(size);
    Image image;
    if (Read(theme + number + "x" + number + "/apps/" + name + ".png", size, image))
      images.push_back(std::move(image));
  }
  // A companion program ("velmo-shelf") shares its suite's icon when it
  // has none of its own, as its desktop entry does.
  const size_t dash = name.find('-');
  if (images.empty() && dash != std::string::npos && dash > 0) return ReadAll(theme, name.substr(0, dash));
  return images;
}

// One image through libpng's simplified reader, in the byte order that
// makes 32-bit ARGB words on this machine; false when the file is missing,
// damaged or not `size` pixels square.
bool InstalledIcon::Read(const std::string& file, int size, Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, file.c_str())) return false;
  if (png.width != png_uint_32(size) || png.height != png_uint_32(size)) {
    png_image_free(&png);
    return false;
  }
  png.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  image.size = size;
  image.pixels.resize(size_t(size) * size);
  return png_image_finish_read(&png, nullptr, image.pixels.data(), int(size * sizeof(uint32_t)), nullptr) !=
         0;
}
