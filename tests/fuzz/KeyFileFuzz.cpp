// SPDX-License-Identifier: MIT
// Feeds arbitrary contents to the key file reader (desktop entries,
// mimeapps.list), as any program may write those files. It must never
// crash or read out of bounds; a file written back reads back as the same
// text; an entry set is found with the value it was given; an entry
// removed is gone; and the lines of the file that the edit did not touch
// are all still there.
#include <cstdlib>
#include <string>

#include "platform/mime/KeyFile.h"

namespace {
void Check(bool holds) {
  if (!holds) abort();
}

// Whether every line of `part` stands in `whole`, in order.
bool LinesKept(const std::string& part, const std::string& whole) {
  size_t from = 0;
  for (size_t start = 0; start < part.size();) {
    const size_t end = part.find('\n', start);
    const std::string line = part.substr(start, end - start + 1);
    from = whole.find(line, from);
    if (from == std::string::npos) return false;
    from += line.size();
    start = end + 1;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  const KeyFile file(content);
  const std::string text = file.Text();
  Check(KeyFile(text).Text() == text);

  const std::string group = "Default Applications";
  const std::string key = "x-scheme-handler/mailto";
  std::string value;
  const bool hadEntry = file.Find(group, key, &value);
  KeyFile edited(text);
  edited.SetEntry(group, key, "velmo.desktop;");
  Check(edited.Find(group, key, &value) && value == "velmo.desktop;");
  Check(KeyFile(edited.Text()).Find(group, key, &value) && value == "velmo.desktop;");
  Check(edited.RemoveEntry(group, key));
  Check(!edited.Find(group, key, &value));
  Check(!KeyFile(edited.Text()).Find(group, key, &value));

  // Without an entry of that key before, setting and removing it keeps
  // every line of the user's, in order.
  if (!hadEntry) Check(LinesKept(text, edited.Text()));
  for (const std::string& item : file.FindList("Desktop Entry", "MimeType")) Check(!item.empty());
  return 0;
}
