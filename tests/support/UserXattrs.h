// SPDX-License-Identifier: MIT
// Checks that the temporary home's file system keeps user extended
// attributes, so that attribute tests fail with a clear reason rather
// than a puzzling status where it does not (some tmpfs set-ups); and
// reads one.
#pragma once

#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

inline ::testing::AssertionResult FolderKeepsUserXattrs(const std::string& folder) {
  std::string probe = folder + "/.xattr-probe";
  std::ofstream(probe) << "";
  int result = setxattr(probe.c_str(), "user.probe", "1", 1, 0);
  int error = errno;
  std::remove(probe.c_str());
  if (result == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << folder << " keeps no user extended attributes (" << strerror(error)
                                       << "); point TMPDIR at a file system that does, such as ext4";
}

// The value of the user extended attribute `name` ("user.velmo.failure")
// of the file at `path`; empty when it has none.
inline std::string UserXattr(const std::string& path, const char* name) {
  char value[4096];
  const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
  return size > 0 ? std::string(value, size_t(size)) : std::string();
}
