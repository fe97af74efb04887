// SPDX-License-Identifier: MIT
// The real velmo under a real X server, read over AT-SPI in a private D-Bus
// session as a screen reader reads it: what each control is called, what
// it is, and what describes the status bar.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/DesktopTest.h"

namespace {

constexpr char kVelmo[] = VELMO_BINARY_DIR "/bin/velmo";
constexpr char kReader[] = VELMO_SOURCE_DIR "/tests/e2e/atspi_tree.py";

// One object of the window as AT-SPI gives it.
struct Spoken {
  std::string role;
  std::string name;
  std::string description;
  bool operator==(const Spoken&) const = default;
};

// The objects in the reader's lines ("depth TAB role TAB name TAB
// description"); other output (of the bus daemons) is left out.
std::vector<Spoken> ObjectsIn(const std::string& output) {
  std::vector<Spoken> objects;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    std::string part;
    while (std::getline(parts, part, '\t')) fields.push_back(part);
    if (line.back() == '\t') fields.emplace_back();
    if (fields.size() != 4 || fields[0].find_first_not_of("0123456789") != std::string::npos) continue;
    objects.push_back(Spoken{fields[1], fields[2], fields[3]});
  }
  return objects;
}

std::string Describe(const std::vector<Spoken>& objects) {
  std::string text;
  for (const Spoken& object : objects)
    text += object.role + " '" + object.name + "' '" + object.description + "'\n";
  return text;
}

class ScreenReader : public DesktopTest {};

TEST_F(ScreenReader, HearsWhatEachControlOfTheMainWindowIs) {
  const ChildProcess::Result read = ChildProcess::Run(
      {"dbus-run-session", "--", "/usr/bin/python3", kReader, kVelmo, RunningVelmo::kTitle}, kBound * 2);
  ASSERT_TRUE(read.Succeeded()) << ChildProcess::Describe(read.status) << "\n" << read.output;
  const std::vector<Spoken> objects = ObjectsIn(read.output);

  const Spoken heard[] = {
      {"frame", "Velmo", ""},
      {"text", "From", ""},
      {"text", "To", ""},
      {"text", "Subject", ""},
      {"text", "Server", ""},
      {"text", "Port", ""},
      {"push button", "Send To", ""},
      {"push button", "Server menu", ""},
      {"text", "Message", ""},
      {"progress bar", "Send progress", "Sending indicator"},
      {"push button", "Send and quit", ""},
      {"push button", "Send", ""},
      {"menu item", "File", ""},
      {"menu item", "Preferences", ""},
      {"menu bar", "Menu", ""},
      {"filler", "Drag to a shelf", ""},
  };
  for (const Spoken& object : heard) {
    EXPECT_NE(std::find(objects.begin(), objects.end(), object), objects.end())
        << object.role << " '" << object.name << "' is not heard; the window reads:\n"
        << Describe(objects);
  }
  // Nothing reads a view's internal name or a label letter by letter.
  for (const char* internal : {"server", "msg", "S E N D", "S E N D  &  Q U I T", "status sent", "velmo",
                               "replicant handle", "MainView"}) {
    EXPECT_TRUE(std::none_of(objects.begin(), objects.end(), [&](const Spoken& o) {
      return o.name == internal;
    })) << internal;
  }
}

}  // namespace
