// SPDX-License-Identifier: MIT
// The real velmo under Xvfb on the desktops a user may run it on: none
// configured, a dark palette given by the KDE platform theme (no style
// sheet), GNOME's gtk3 platform theme with its dark Adwaita, the desktop
// portal's theme, and the desktop's font at twice the size (KDE's font
// setting: QT_FONT_DPI would scale the whole display, which Qt does by
// itself). Each control is found as a screen reader finds it and read
// from a screenshot, as a person sees it. And the keyboard under a window
// manager: Alt+P, Return opens the configuration window, which takes the
// focus, so that Escape closes it at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/Contrast.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/XdoTool.h"

namespace {

using Box = AccessibilityBus::Box;

// The width of a text box's drawn border.
constexpr int kBoxBorder = 1;

// A Breeze-like dark colour scheme, as KDE writes it.
constexpr char kDarkKdeGlobals[] =
    "[Colors:Window]\nBackgroundNormal=35,38,41\nForegroundNormal=239,240,241\n"
    "[Colors:View]\nBackgroundNormal=27,30,32\nForegroundNormal=239,240,241\n"
    "[Colors:Button]\nBackgroundNormal=49,54,59\nForegroundNormal=239,240,241\n"
    "[Colors:Selection]\nBackgroundNormal=61,174,233\nForegroundNormal=239,240,241\n";

struct Desktop {
  const char* name;
  std::map<std::string, std::string> environment;
  const char* kdeGlobals;  // ~/.config/kdeglobals, or null
};

const Desktop kDesktops[] = {
    // No desktop configuration: the fonts the frames were laid out for.
    {"Plain", {}, nullptr},
    {"KdeDark", {{"XDG_CURRENT_DESKTOP", "KDE"}, {"KDE_SESSION_VERSION", "5"}}, kDarkKdeGlobals},
    {"Gtk3Dark", {{"QT_QPA_PLATFORMTHEME", "gtk3"}, {"GTK_THEME", "Adwaita:dark"}}, nullptr},
    // The desktop portal's theme, which asks the portal (absent here) for its settings.
    {"Portal", {{"QT_QPA_PLATFORMTHEME", "xdgdesktopportal"}}, nullptr},
    // 18 points where the tests' fonts have 9 (12 pixels).
    {"TwiceTheFont",
     {{"XDG_CURRENT_DESKTOP", "KDE"}, {"KDE_SESSION_VERSION", "5"}},
     "[General]\nfont=Noto Sans,18,-1,5,50,0,0,0,0,0\n"},
};

void PrintTo(const Desktop& desktop, std::ostream* out) { *out << desktop.name; }

// Sets variables for the programs a test starts, and puts the old back.
class Environment {
 public:
  explicit Environment(const std::map<std::string, std::string>& values) {
    for (const auto& [name, value] : values) {
      const char* old = getenv(name.c_str());
      fSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  ~Environment() {
    for (const auto& [name, value] : fSaved)
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

 private:
  std::map<std::string, std::optional<std::string>> fSaved;
};

// What the screen shows in `box`, read with imagemagick's import.
struct Area {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row

  uint32_t At(int x, int y) const { return pixels[size_t(y * width + x)]; }
};

std::optional<Area> Shown(const Box& box) {
  const std::string crop = std::to_string(box.width) + "x" + std::to_string(box.height) + "+" +
                           std::to_string(box.x) + "+" + std::to_string(box.y);
  const ChildProcess::Result raw = ChildProcess::Run(
      {"import", "-window", "root", "-crop", crop, "-depth", "8", "rgb:-"}, std::chrono::seconds(30));
  Area area{box.width, box.height, {}};
  if (!raw.Succeeded() || raw.output.size() != size_t(box.width * box.height * 3)) return std::nullopt;
  for (size_t i = 0; i < raw.output.size(); i += 3) {
    const auto byte = [&](size_t at) { return uint32_t(uint8_t(raw.output[at])); };
    area.pixels.push_back(byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2));
  }
  return area;
}

// The commonest colour of an area: what its text stands on.
uint32_t Background(const Area& area) {
  std::map<uint32_t, int> counts;
  for (uint32_t pixel : area.pixels) counts[pixel]++;
  return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })
      ->first;
}

// The contrast of a text with what it stands on: its colour is the one
// that differs most from the background.
double TextContrast(const Area& area) {
  const uint32_t background = Background(area);
  double most = 1;
  for (uint32_t pixel : area.pixels) most = std::max(most, ContrastRatio(pixel, background));
  return most;
}

// The columns that hold ink of the text, inside the box's border.
int InkWidth(const Area& area, int border) {
  const uint32_t background = Background(area);
  int first = -1, last = -1;
  for (int x = border; x < area.width - border; x++) {
    for (int y = border; y < area.height - border; y++) {
      if (ContrastRatio(area.At(x, y), background) < 2) continue;
      if (first < 0) first = x;
      last = x;
      break;
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

// Whether a text reaches the left or right side of its box, `border`
// pixels in (inside the box's drawn border): there it is cut off.
bool InkAtSide(const Area& area, int border) {
  const uint32_t background = Background(area);
  const auto ink = [&](int x, int y) { return ContrastRatio(area.At(x, y), background) >= 2; };
  for (int y = border; y < area.height - border; y++) {
    if (ink(border, y) || ink(area.width - 1 - border, y)) return true;
  }
  return false;
}

// Whether two boxes cover each other by more than the edge that the
// platform's frames share (an edge is inside both, a pixel wide at the
// frames' font, as wide as the factor at a larger one).
bool Overlap(const Box& a, const Box& b) {
  constexpr int kSharedEdge = 2;
  const int across = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const int down = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return across > kSharedEdge && down > kSharedEdge;
}

class DesktopLook : public DesktopTest, public ::testing::WithParamInterface<Desktop> {
 protected:
  static std::optional<Box> WaitForBox(const RunningVelmo& velmo, const std::string& role,
                                       const std::string& name) {
    std::optional<Box> box;
    if (!Eventually([&] { return (box = AccessibilityBus::Find(velmo.Pid(), role, name)).has_value(); }))
      ADD_FAILURE() << "no " << role << " \"" << name << "\" shows";
    return box;
  }

  // The ink of `digits` in the Port field, once it shows them and the
  // focus has gone on, so that no cursor is drawn; and whether the ink
  // runs up to the box's border, where it is cut off.
  int PortInk(const RunningVelmo& velmo, const std::string& digits, bool* atBorder) {
    EXPECT_TRUE(Enter(velmo, kPortField, digits));
    EXPECT_TRUE(Enter(velmo, kSubjectField, ""));
    const std::optional<Box> port = WaitForBox(velmo, "text", "Port");
    std::optional<Area> area;
    EXPECT_TRUE(Eventually([&] { return port && (area = Shown(*port)) && InkWidth(*area, 2) > 0; }));
    *atBorder = !area || InkAtSide(*area, kBoxBorder);
    return area ? InkWidth(*area, 2) : 0;
  }
};

TEST_P(DesktopLook, LabelsAreReadableMenusShowAndNoTextIsCut) {
  const Desktop& desktop = GetParam();
  if (desktop.kdeGlobals) Home().WriteFile(".config/kdeglobals", desktop.kdeGlobals);
  Environment environment(desktop.environment);
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());

  // Every label's text against what it stands on, as drawn.
  const Control labels[] = {{"label", "From :"},   {"label", "Subject :"},
                            {"label", "Port :"},   {"label", "Sending indicator"},
                            {"menu item", "File"}, {"menu item", "Preferences"}};
  for (const Control& label : labels) {
    const std::optional<Box> box = WaitForBox(*velmo, label.role, label.name);
    ASSERT_TRUE(box);
    std::optional<Area> area;
    ASSERT_TRUE(Eventually([&] { return (area = Shown(*box)).has_value(); }));
    const double contrast = TextContrast(*area);
    std::cout << desktop.name << ": contrast of \"" << label.name << "\" at " << box->x << "," << box->y
              << " " << box->width << "x" << box->height << ": " << contrast << " : 1" << std::endl;
    EXPECT_GE(contrast, kReadableContrast) << label.name;
  }

  // Both menus in the bar, side by side, none behind a "more" button.
  const std::optional<Box> file = WaitForBox(*velmo, "menu item", "File");
  const std::optional<Box> preferences = WaitForBox(*velmo, "menu item", "Preferences");
  ASSERT_TRUE(file && preferences);
  EXPECT_FALSE(Overlap(*file, *preferences));
  EXPECT_EQ(file->y, preferences->y);

  // No two controls over each other: each label beside its field, the
  // buttons beside each other, the bar above them.
  const std::pair<Control, Control> neighbours[] = {
      {{"label", "From :"}, kFromField},
      {{"label", "Subject :"}, kSubjectField},
      {{"label", "Port :"}, kPortField},
      {{"text", "Server"}, {"label", "Port :"}},
      {kFromField, kToField},
      {kSubjectField, kPortField},
      {kSendButton, kSendAndQuitButton},
      {kBar, kSendButton},
      {kMessageText, kBar},
      {{"menu item", "File"}, kFromField},
  };
  for (const auto& [one, other] : neighbours) {
    const std::optional<Box> a = WaitForBox(*velmo, one.role, one.name);
    const std::optional<Box> b = WaitForBox(*velmo, other.role, other.name);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(Overlap(*a, *b)) << one.name << " overlaps " << other.name;
  }

  // Five digits take a digit's room more than four: none is cut.
  bool cut = true;
  const int four = PortInk(*velmo, "3802", &cut);
  const int five = PortInk(*velmo, "38025", &cut);
  EXPECT_FALSE(cut) << "\"38025\" runs into the Port field's border";
  std::cout << desktop.name << ": ink of the Port field's \"3802\" " << four << " px, \"38025\" " << five
            << " px" << std::endl;
  EXPECT_GE(five, four + four / 8) << "the Port field cuts \"38025\"";
  KeepScreenshot(*velmo);
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopLook, ::testing::ValuesIn(kDesktops),
                         [](const ::testing::TestParamInfo<Desktop>& one) { return one.param.name; });

// Under a window manager, as a person uses the keyboard.
class DesktopKeys : public DesktopTest {};

TEST_F(DesktopKeys, AltPReturnOpensTheConfigurationWhichTakesTheFocusAndEscapeClosesIt) {
  ChildProcess windowManager({"openbox", "--sm-disable"});
  ASSERT_TRUE(windowManager.Started()) << "Debian's openbox";
  // A window mapped while the manager still takes over the screen may be
  // missed by it: start once it has said it manages the screen (EWMH).
  ASSERT_TRUE(Eventually([] {
    return ChildProcess::Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, std::chrono::seconds(10))
               .output.find("window id") != std::string::npos;
  })) << "openbox did not take the screen";
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  const auto active = [] {
    return ChildProcess::Run({"xdotool", "getactivewindow", "getwindowname"}, std::chrono::seconds(10))
        .output;
  };
  // The window manager gives a new window the focus.
  ASSERT_TRUE(Eventually([&] { return active() == "Velmo\n"; })) << active();

  ASSERT_TRUE(XdoTool::Key("alt+p"));
  ASSERT_TRUE(Eventually(
      [&] { return AccessibilityBus::Find(velmo->Pid(), "menu item", "Configuration").has_value(); }));
  ASSERT_TRUE(XdoTool::Key("Return"));
  EXPECT_TRUE(Eventually([&] { return active() == "Velmo Configuration\n"; })) << active();
  ASSERT_TRUE(XdoTool::Key("Escape"));
  EXPECT_TRUE(Eventually([&] { return XdoTool::VisibleWindows("Velmo Configuration").empty(); }))
      << "Escape went elsewhere";
  EXPECT_TRUE(Eventually([&] { return active() == "Velmo\n"; })) << active();
  windowManager.Stop(SIGTERM, std::chrono::seconds(10));
}

}  // namespace
