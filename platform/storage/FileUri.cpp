// SPDX-License-Identifier: MIT
#include "platform/storage/FileUri.h"

#include <unistd.h>

#include <strings.h>
#include <cctype>
#include <climits>
#include <optional>

namespace {

constexpr std::string_view kScheme = "file:";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `encoded` with every "%XX" turned into its byte; nothing for a bad
// escape or an encoded NUL, which no path holds.
std::optional<std::string> PercentDecoded(std::string_view encoded) {
  std::string decoded;
  for (size_t i = 0; i < encoded.size(); i++) {
    if (encoded[i] != '%') {
      decoded += encoded[i];
      continue;
    }
    const int high = i + 2 < encoded.size() ? HexValue(encoded[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(encoded[i + 2]) : -1;
    if (low < 0 || (high == 0 && low == 0)) return std::nullopt;
    decoded += char(high * 16 + low);
    i += 2;
  }
  return decoded;
}

bool IsThisHost(std::string_view host) {
  if (host.empty()) return true;
  const std::string name(host);
  if (strcasecmp(name.c_str(), "localhost") == 0) return true;
  char own[HOST_NAME_MAX + 1] = "";
  return gethostname(own, sizeof own) == 0 && strcasecmp(name.c_str(), own) == 0;
}

// The path of one URI, or nothing when it names no local file.
std::optional<std::string> LocalPath(std::string_view uri) {
  // A raw NUL is in no URI; the system would end the path (or the host)
  // there and name another file than the one dropped.
  if (uri.find('\0') != std::string_view::npos) return std::nullopt;
  if (uri.size() < kScheme.size() || strncasecmp(uri.data(), kScheme.data(), kScheme.size()) != 0)
    return std::nullopt;
  std::string_view rest = uri.substr(kScheme.size());
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.substr(0, 2) == "//") {
    const size_t slash = rest.find('/', 2);
    if (slash == std::string_view::npos || !IsThisHost(rest.substr(2, slash - 2))) return std::nullopt;
    rest = rest.substr(slash);
  }
  if (rest.empty() || rest.front() != '/') return std::nullopt;
  return PercentDecoded(rest);
}

}  // namespace

std::vector<std::string> local_file_paths(std::string_view uriList) {
  std::vector<std::string> paths;
  while (!uriList.empty()) {
    const size_t end = uriList.find('\n');
    std::string_view line = uriList.substr(0, end);
    uriList = end == std::string_view::npos ? std::string_view() : uriList.substr(end + 1);
    while (!line.empty() && isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
    while (!line.empty() && isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    if (std::optional<std::string> path = LocalPath(line)) paths.push_back(std::move(*path));
  }
  return paths;
}
