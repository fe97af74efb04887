// SPDX-License-Identifier: MIT
// The local files of a dragged list of URIs, as file managers write them.
#include "platform/storage/FileUri.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

namespace {

TEST(FileUri, GivesTheLocalFilesOfAListAndLeavesTheRestOut) {
  char host[HOST_NAME_MAX + 1] = "";
  ASSERT_EQ(gethostname(host, sizeof host), 0);
  struct Case {
    std::string list;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {"file:///home/me/a.txt\r\n", {"/home/me/a.txt"}},
      {"file:///home/me/a.txt", {"/home/me/a.txt"}},
      {"file:/home/me/a.txt\n", {"/home/me/a.txt"}},
      {"file://localhost/etc/x\r\nFILE://LocalHost/etc/y\r\n", {"/etc/x", "/etc/y"}},
      {"file://" + std::string(host) + "/srv/z\r\n", {"/srv/z"}},
      {"file:///tmp/a%20b%25c.txt", {"/tmp/a b%c.txt"}},
      {"file:///tmp/caf%C3%A9.txt", {"/tmp/caf\xC3\xA9.txt"}},
      {"file:///tmp/x.txt?query#fragment", {"/tmp/x.txt"}},
      {"# a comment\r\n\r\n  file:///one  \r\nhttp://example.org/two\r\nfile:///three\r\n",
       {"/one", "/three"}},
      {"file://other.example.org/etc/passwd\r\n", {}},
      {"file:relative/path\r\nfile://\r\nfile:\r\n", {}},
      {"file:///tmp/nul%00byte\r\nfile:///tmp/bad%zzescape\r\nfile:///tmp/cut%2\r\n", {}},
      {"https://example.org/file:///x\r\nmailto:a@b\r\n", {}},
      // A raw NUL is no URI's: the path (or host) would end there for the
      // system, naming another file than the one dropped.
      {std::string("file:///tmp/shown\0/etc/passwd\r\nfile://localhost\0.evil/x\r\n", 57), {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(local_file_paths(c.list), c.paths) << c.list;
}

}  // namespace
