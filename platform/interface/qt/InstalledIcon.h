// SPDX-License-Identifier: MIT
// The window icon that a program finds beside itself, as its build
// decoded it.
#pragma once

#include <QIcon>
#include <cstddef>
#include <string>

// The icon `name` under the program's own prefix: <folder of the
// executable>/../share/<name>/<name>.pixels (the build folder is laid out
// the same); for a name with a dash and no icon of its own, the icon of the
// name before the dash. The file holds square images one after the other:
// each its size N as a 32-bit little-endian word, then its N * N pixels,
// row by row from the top, as 32-bit little-endian words 0xAARRGGBB.
//
// Decoding PNG images at each start cost a few milliseconds on a thread
// of its own, which a busy machine no longer ran beside the rest of the
// start; plain pixels are one read of the file, on the GUI thread.
class InstalledIcon {
 public:
  // A larger file is no icon.
  static constexpr size_t kMaxBytes = 4 * 1024 * 1024;

  // Needs the QApplication (for the executable's folder). Nothing is read
  // yet.
  explicit InstalledIcon(const char* name);

  // The icon at every size the file holds; a null icon when there is no
  // file, or when it is larger than kMaxBytes or ends within an image (the
  // images before that one are kept). Call on the GUI thread.
  QIcon Take() const;

 private:
  // The pixels file of `name`, or of the name before its dash; empty when
  // neither can be read.
  std::string Read(const std::string& name) const;

  std::string fShare;  // ".../share/", the prefix's data folder
  std::string fName;
};
