// SPDX-License-Identifier: MIT
#include "platform/storage/PathMapping.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace {

constexpr std::string_view kBootHome = "/boot/home";
constexpr std::string_view kBootSettings = "/boot/home/config/settings";

// The size test keeps "/" itself, while "/home/ann//" becomes "/home/ann".
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The rest of `path` after `folder` when path is folder itself or lies
// below it ("" or "/..."); false when it does not.
bool Below(std::string_view path, std::string_view folder, std::string_view* rest) {
  if (path.substr(0, folder.size()) != folder) return false;
  std::string_view after = path.substr(folder.size());
  // The match must end at a whole path component: "/boot/homework" begins with "/boot/home" but
  // leaves "work", so it is not below it.
  if (!after.empty() && after.front() != '/') return false;
  *rest = after;
  return true;
}

// folder followed by rest ("" or "/..."), without a doubled slash at "/".
std::string Join(const std::string& folder, std::string_view rest) {
  // With folder "/" and rest "/.config" this gives "/.config", not "//.config"; an empty rest
  // falls through and leaves "/".
  if (folder == "/" && !rest.empty()) return std::string(rest);
  return folder + std::string(rest);
}

}  // namespace

std::string user_home_folder() {
  const char* home = getenv("HOME");
  if (home && *home) return WithoutTrailingSlashes(home);
  const passwd* entry = getpwuid(getuid());
  if (entry && entry->pw_dir && *entry->pw_dir) return WithoutTrailingSlashes(entry->pw_dir);
  return "/";
}

std::string config_home_folder() {
  const char* config = getenv("XDG_CONFIG_HOME");
  // An empty or relative value fails this test and counts as unset.
  if (config && config[0] == '/') return WithoutTrailingSlashes(config);
  return Join(user_home_folder(), "/.config");
}

std::string state_home_folder() {
  const char* state = getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return WithoutTrailingSlashes(state);
  return Join(user_home_folder(), "/.local/state");
}

std::string data_home_folder() {
  const char* data = getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return WithoutTrailingSlashes(data);
  return Join(user_home_folder(), "/.local/share");
}

std::string home_relative(const std::string& path) {
  const std::string home = user_home_folder();
  std::string_view rest;
  // Without the first test a home of "/" would turn the path "/" into "~".
  if (home == "/" || !Below(path, home, &rest)) return path;
  return "~" + std::string(rest);
}

std::string map_path(const char* path) {
  // Below takes a string_view, which must not be built from null.
  if (!path) return std::string();
  std::string_view rest;
  // The settings folder lies inside the home folder, so it is tested first; in the other order
  // "/boot/home/config/settings/Velmo.cf" would end up in "config/settings" under the user's home.
  if (Below(path, kBootSettings, &rest)) return Join(config_home_folder(), rest);
  if (Below(path, kBootHome, &rest)) return Join(user_home_folder(), rest);
  return path;
}
