// SPDX-License-Identifier: MIT
#include "tests/support/ParsedMail.h"

#include <filesystem>
#include <sstream>

#include "tests/support/ChildProcess.h"

namespace {

// Has parse_mail.py parse a mail file and builds a ParsedMail from the lines it prints. A line
// holds a kind and up to two words; the values are in hex, so spaces and line breaks in them
// survive the splitting into words.
std::string Unhexed(const std::string& hex) {
  std::string bytes;
  // Two digits make one byte, so "4869" gives "Hi". An odd last digit is dropped, and a pair with
  // no hex digit makes stoi throw.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

}  // namespace

std::string ParsedMail::Header(const std::string& name) const {
  // Names are compared case by case, and the first of several equal headers wins; Names keeps the
  // duplicates.
  for (const auto& [key, value] : headers)
    if (key == name) return value;
  return "";
}

std::vector<std::string> ParsedMail::Names() const {
  std::vector<std::string> names;
  for (const auto& header : headers) names.push_back(header.first);
  return names;
}

ParsedMail ParsedMail::Read(const std::string& file) {
  const std::string script = (std::filesystem::path(__FILE__).parent_path() / "parse_mail.py").string();
  const ChildProcess::Result run =
      ChildProcess::Run({"/usr/bin/python3", script, file}, std::chrono::seconds(30));
  ParsedMail mail;
  // Output is read even after a failed run, so the other fields mean little unless this is true.
  mail.parsed = run.Succeeded();
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string kind, first, second;
    // Words that are not there stay empty, so an empty value comes out as an empty string.
    words >> kind >> first >> second;
    if (kind == "defect") mail.defects.push_back(Unhexed(first));
    if (kind == "header") mail.headers.emplace_back(first, Unhexed(second));
    if (kind == "charset") mail.charset = Unhexed(first);
    if (kind == "content") mail.content = Unhexed(first);
    if (kind == "attachment") mail.attachments.push_back({Unhexed(first), Unhexed(second)});
  }
  return mail;
}
