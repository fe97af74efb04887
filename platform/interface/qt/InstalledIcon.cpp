// SPDX-License-Identifier: MIT
#include "platform/interface/qt/InstalledIcon.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/storage/BoundedRead.h"

namespace {

// The 32-bit little-endian word at `at`.
uint32_t WordAt(const std::string& bytes, size_t at) {
  uint32_t word = 0;
  for (int i = 3; i >= 0; i--) word = word << 8 | uint8_t(bytes[at + size_t(i)]);
  return word;
}

// The largest image a window icon has; a larger size is damage.
constexpr uint32_t kLargest = 1024;

}  // namespace

InstalledIcon::InstalledIcon(const char* name)
    : fShare((QCoreApplication::applicationDirPath() + "/../share/").toStdString()), fName(name) {}

QIcon InstalledIcon::Take() const {
  const std::string bytes = Read(fName);
  QIcon icon;
  for (size_t at = 0; at + 4 <= bytes.size();) {
    const uint32_t size = WordAt(bytes, at);
    const size_t pixels = size_t(size) * size;
    at += 4;
    if (size == 0 || size > kLargest || bytes.size() - at < pixels * 4) break;
    // Rows of 32-bit pixels have no padding: the image is one block.
    QImage image{int(size), int(size), QImage::Format_ARGB32};
    auto* words = reinterpret_cast<uint32_t*>(image.bits());
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(words, bytes.data() + at, pixels * 4);
    } else {
      for (size_t i = 0; i < pixels; i++) words[i] = WordAt(bytes, at + i * 4);
    }
    at += pixels * 4;
    icon.addPixmap(QPixmap::fromImage(std::move(image)));
  }
  return icon;
}

std::string InstalledIcon::Read(const std::string& name) const {
  std::string bytes;
  if (read_file_bounded((fShare + name + "/" + name + ".pixels").c_str(), kMaxBytes, &bytes) == B_OK)
    return bytes;
  // A companion program ("velmo-shelf") shares its suite's icon when it
  // has none of its own, as its desktop entry does.
  const size_t dash = name.find('-');
  if (dash != std::string::npos && dash > 0) return Read(name.substr(0, dash));
  return std::string();
}
