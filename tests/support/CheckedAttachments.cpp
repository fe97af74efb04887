// SPDX-License-Identifier: MIT
#include "tests/support/CheckedAttachments.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "tests/support/ChildProcess.h"

// Runs the Python checker on the stored message and splits its output into lines. A failed run
// fails the calling test without stopping it, and whatever was printed is still returned.
std::vector<std::string> CheckedAttachments(const std::string& file,
                                            const std::vector<std::string>& originals) {
  const std::string script =
      (std::filesystem::path(__FILE__).parent_path() / "check_attachments.py").string();
  std::vector<std::string> argv = {"/usr/bin/python3", script, file};
  argv.insert(argv.end(), originals.begin(), originals.end());
  const ChildProcess::Result run = ChildProcess::Run(argv, std::chrono::seconds(60));
  EXPECT_TRUE(run.Succeeded()) << run.output;
  std::vector<std::string> lines;
  for (size_t at = 0; at < run.output.size();) {
    const size_t end = run.output.find('\n', at);
    // Without a final newline, end is npos and substr stops at the end of the output; "a\nb" and
    // "a\nb\n" both give "a", "b".
    lines.push_back(run.output.substr(at, end - at));
    at = end == std::string::npos ? run.output.size() : end + 1;
  }
  return lines;
}

std::string HexOf(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    // Where char is signed, bytes from 0x80 up would give a negative index without the cast; 0xC3
    // becomes "c3".
    hex += digits[static_cast<unsigned char>(c) >> 4];
    hex += digits[static_cast<unsigned char>(c) & 15];
  }
  return hex;
}

std::string ArrivedLine(const std::string& name, const std::string& type) {
  // The name stands twice, once for each reader, so a name they decode differently does not match.
  return "attachment " + HexOf(name) + " " + HexOf(name) + " " + type + " same";
}
