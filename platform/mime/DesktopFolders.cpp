// SPDX-License-Identifier: MIT
#include "platform/mime/DesktopFolders.h"

#include <cctype>
#include <cstdlib>

#include "platform/storage/PathMapping.h"

namespace {

// The entries of a colon-separated list; relative ones are skipped, as
// the base directory rules ask.
std::vector<std::string> SplitPathList(const char* list, const char* fallback, bool absoluteOnly) {
  // An unset variable and an empty one both take the fallback.
  std::string text = (list && *list) ? list : fallback;
  std::vector<std::string> entries;
  size_t start = 0;
  // The last entry has no colon after it, so its end is the text's size and start then passes it:
  // "/a:/b" (size 5) gives start 0, 3, then 6, which ends the loop. An empty text makes one pass,
  // whose empty entry is dropped.
  while (start <= text.size()) {
    size_t colon = text.find(':', start);
    if (colon == std::string::npos) colon = text.size();
    std::string entry = text.substr(start, colon - start);
    while (entry.size() > 1 && entry.back() == '/') entry.pop_back();
    if (!entry.empty() && (!absoluteOnly || entry[0] == '/')) entries.push_back(entry);
    start = colon + 1;
  }
  return entries;
}

}  // namespace

std::vector<std::string> DesktopFolders::ConfigFolders() {
  // The home folder goes first because the order is the precedence; duplicates are kept.
  std::vector<std::string> folders{config_home_folder()};
  for (std::string& folder : SplitPathList(getenv("XDG_CONFIG_DIRS"), "/etc/xdg", true))
    folders.push_back(std::move(folder));
  return folders;
}

std::vector<std::string> DesktopFolders::DataFolders() {
  std::vector<std::string> folders{data_home_folder()};
  for (std::string& folder : SplitPathList(getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share", true))
    folders.push_back(std::move(folder));
  return folders;
}

std::vector<std::string> DesktopFolders::ApplicationFolders() {
  std::vector<std::string> folders = DataFolders();
  // Trailing slashes are already gone from the listed folders, so "/usr/share/" becomes
  // "/usr/share/applications".
  for (std::string& folder : folders) folder += "/applications";
  return folders;
}

std::vector<std::string> DesktopFolders::CurrentDesktops() {
  // These are names, not paths, so relative entries must pass.
  std::vector<std::string> desktops = SplitPathList(getenv("XDG_CURRENT_DESKTOP"), "", false);
  // The cast matters: tolower is undefined for negative char values other than EOF.
  for (std::string& desktop : desktops)
    for (char& c : desktop) c = char(tolower(static_cast<unsigned char>(c)));
  return desktops;
}
