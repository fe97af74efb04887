// SPDX-License-Identifier: MIT
#include "tests/support/XdoTool.h"

#include <sstream>

#include "tests/support/ChildProcess.h"

namespace {

// Generous: ctest runs many X servers at once on a loaded machine.
constexpr std::chrono::seconds kCallBound(30);

// Runs xdotool with the given arguments and waits for at most `bound`. The other functions that
// drive xdotool go through here, so the display is the one its environment names.
ChildProcess::Result Xdotool(const std::vector<std::string>& arguments,
                             XdoTool::Milliseconds bound = kCallBound) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return ChildProcess::Run(argv, bound);
}

// Splits output into lines and drops empty ones: "12\n\n34\n" gives "12" and "34". Empty output
// gives an empty vector.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// xdotool matches names as regular expressions anywhere in the title; the anchors keep "Save" from
// also finding "Save As".
std::string TitlePattern(const std::string& title) { return "^" + title + "$"; }

}  // namespace

std::vector<std::string> XdoTool::VisibleWindows(const std::string& title) {
  return Lines(Xdotool({"search", "--onlyvisible", "--name", TitlePattern(title)}).output);
}

std::vector<std::string> XdoTool::VisibleWindowsOf(pid_t pid) {
  return Lines(Xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid)}).output);
}

// With --sync xdotool itself waits for a match, so the caller's timeout replaces the usual bound.
// --all demands that both the process and the title match, not just one of them. Returns the first
// id found, or an empty string.
std::string XdoTool::WaitForWindow(pid_t pid, const std::string& title, Milliseconds timeout) {
  const std::vector<std::string> found = Lines(Xdotool({"search", "--sync", "--all", "--onlyvisible", "--pid",
                                                        std::to_string(pid), "--name", TitlePattern(title)},
                                                       timeout)
                                                   .output);
  return found.empty() ? "" : found.front();
}

// One xdotool call does both steps in order, so the pointer is at the point before button 1 is
// clicked.
bool XdoTool::ClickOnScreen(int x, int y) {
  return Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}).Succeeded();
}

// The "--" ends the options, so text that starts with a dash is typed and not parsed.
bool XdoTool::Type(const std::string& text) { return Xdotool({"type", "--", text}).Succeeded(); }

bool XdoTool::Key(const std::string& keys) { return Xdotool({"key", keys}).Succeeded(); }

XdoTool::Geometry XdoTool::WindowGeometry(const std::string& window) {
  Geometry geometry;
  for (const std::string& line : Lines(Xdotool({"getwindowgeometry", "--shell", window}).output)) {
    // Lines have the form KEY=value: for "WIDTH=800" the key has 5 characters and the number
    // starts at index 6. Keys other than the four below are ignored.
    const std::string key = line.substr(0, line.find('='));
    const int value = std::stoi(line.substr(key.size() + 1));
    if (key == "X") geometry.x = value;
    if (key == "Y") geometry.y = value;
    if (key == "WIDTH") geometry.width = value;
    if (key == "HEIGHT") geometry.height = value;
  }
  return geometry;
}

// Called without --sync, so success does not mean that the window has already reached its new
// place.
bool XdoTool::MoveWindow(const std::string& window, int x, int y) {
  return Xdotool({"windowmove", window, std::to_string(x), std::to_string(y)}).Succeeded();
}

bool XdoTool::Minimize(const std::string& window) {
  return Xdotool({"windowminimize", "--sync", window}).Succeeded();
}

std::string XdoTool::ActiveWindow() {
  const std::vector<std::string> lines = Lines(Xdotool({"getactivewindow"}).output);
  return lines.empty() ? "" : lines.front();
}

std::string XdoTool::WindowState(const std::string& window) { return Property(window, "_NET_WM_STATE"); }

std::string XdoTool::Property(const std::string& window, const std::string& name) {
  // xprop prints `NAME(TYPE) = VALUE`, or `NAME:  not found.`
  const ChildProcess::Result result = ChildProcess::Run({"xprop", "-id", window, name}, kCallBound);
  const std::string::size_type equals = result.output.find(" = ");
  // The " = " is missing when the window lacks the property, so that case and a failed xprop both
  // give an empty string.
  if (!result.Succeeded() || equals == std::string::npos) return "";
  // Skips the three characters of " = "; quotes and commas in the value stay as xprop printed
  // them.
  std::string value = result.output.substr(equals + 3);
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

// xprop prints `WM_CLASS(STRING) = "name", "Class"`.
std::string XdoTool::WindowClass(const std::string& window) { return Property(window, "WM_CLASS"); }
