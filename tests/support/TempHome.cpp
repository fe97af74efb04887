// SPDX-License-Identifier: MIT
#include "tests/support/TempHome.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Copies the value out at once, because a later setenv may make the pointer from getenv stale. The
// result tells an unset variable from an empty one, which `into` alone cannot.
bool Save(const char* name, std::string& into) {
  const char* value = getenv(name);
  if (value) into = value;
  return value != nullptr;
}

// Takes what Save found. A variable that was unset is removed again, since setting it to "" would
// leave it present but empty.
void Restore(const char* name, bool had, const std::string& value) {
  if (had) setenv(name, value.c_str(), 1);
  else unsetenv(name);
}

}  // namespace

TempHome::TempHome() {
  fHadHome = Save("HOME", fSavedHome);
  fHadConfig = Save("XDG_CONFIG_HOME", fSavedConfig);
  fHadRuntime = Save("XDG_RUNTIME_DIR", fSavedRuntime);
  fHadState = Save("XDG_STATE_HOME", fSavedState);
  fHadData = Save("XDG_DATA_HOME", fSavedData);
  fHadBus = Save("DBUS_SESSION_BUS_ADDRESS", fSavedBus);
  // mkdtemp writes the final name over the six X's in place, so it needs a buffer it can change.
  std::string pattern = (fs::temp_directory_path() / "velmo-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  fHome = pattern;
  fs::create_directories(ConfigDir());
  fs::create_directories(RuntimeDir());
  // Replace, not add: group and others lose whatever rights the umask left them on the runtime
  // folder.
  fs::permissions(RuntimeDir(), fs::perms::owner_all, fs::perm_options::replace);
  setenv("HOME", fHome.c_str(), 1);
  setenv("XDG_CONFIG_HOME", ConfigDir().c_str(), 1);
  setenv("XDG_RUNTIME_DIR", RuntimeDir().c_str(), 1);
  unsetenv("XDG_STATE_HOME");  // the home's .local/state, made by the program
  unsetenv("XDG_DATA_HOME");   // the home's .local/share, likewise
  // Nothing here creates a socket at that path, so a program under test cannot reach the user's
  // own session bus.
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + fHome + "/no-session-bus").c_str(), 1);
}

TempHome::~TempHome() {
  Restore("HOME", fHadHome, fSavedHome);
  Restore("XDG_CONFIG_HOME", fHadConfig, fSavedConfig);
  Restore("XDG_RUNTIME_DIR", fHadRuntime, fSavedRuntime);
  Restore("XDG_STATE_HOME", fHadState, fSavedState);
  Restore("XDG_DATA_HOME", fHadData, fSavedData);
  Restore("DBUS_SESSION_BUS_ADDRESS", fHadBus, fSavedBus);
  // The calls below take an error code so that none of them throws out of the destructor.
  std::error_code ignored;
  // Make every folder writable again so that a test that took rights away
  // still leaves nothing behind.
  for (auto it = fs::recursive_directory_iterator(fHome, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored))
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  // The iterator visits what is inside the home but not the home itself.
  fs::permissions(fHome, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(fHome, ignored);
}

void TempHome::WriteFile(const std::string& relativePath, const std::string& content) const {
  fs::path path = fs::path(fHome) / relativePath;
  fs::create_directories(path.parent_path());
  // The unnamed stream closes at the end of this statement, so the content is written out before
  // the method returns. An older file is overwritten.
  std::ofstream(path, std::ios::binary) << content;
}

// A file that cannot be opened reads as an empty string, just as an empty file does.
std::string TempHome::ReadFile(const std::string& relativePath) const {
  std::ifstream in(fs::path(fHome) / relativePath, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}
