// SPDX-License-Identifier: MIT
// The window icon that a program finds beside itself.
#pragma once

#include <QIcon>
#include <cstdint>
#include <future>
#include <string>
#include <vector>

// The icon `name` at every size installed for it by the Icon Theme rules
// under the program's own prefix: <folder of the executable>/../share/
// icons/hicolor/<N>x<N>/apps/<name>.png (the build folder is laid out the
// same); for a name with a dash and no icon of its own, the icon of the
// name before the dash.
//
// Decoding the images costs a few milliseconds, so they are read on a
// thread of their own from construction on, while the program connects
// to the window system and builds its first window. That thread uses
// libpng and the C library only, never Qt, so the process may end while
// it still reads.
class InstalledIcon {
 public:
  // Starts reading. Needs the QApplication (for the executable's folder).
  explicit InstalledIcon(const char* name);

  // The icon, once the images are read (waits for them); a null icon when
  // none is installed or none can be read. Call once, on the GUI thread.
  QIcon Take();

 private:
  struct Image {
    int size;
    std::vector<uint32_t> pixels;  // size rows of size pixels, QImage::Format_ARGB32
  };
  static std::vector<Image> ReadAll(const std::string& theme, const std::string& name);
  static bool Read(const std::string& file, int size, Image& image);

  std::future<std::vector<Image>> fImages;
};
