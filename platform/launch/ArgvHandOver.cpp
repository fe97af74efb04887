// SPDX-License-Identifier: MIT
#include "platform/launch/ArgvHandOver.h"

#include <cstring>

namespace {

// Packs an argument list into one byte string and unpacks it again. Encode checks and sizes the
// list in a first pass and writes in a second, while Decode collects into a local list and hands
// it over only after the last check. A failure in either therefore leaves the output empty.
constexpr char kMagic[4] = {'V', 'A', 'R', 'G'};

void AppendUint32(std::string& out, uint32 value) {
  // The lowest byte goes first: 258 is written as the bytes 2, 1, 0, 0.
  for (int shift = 0; shift < 32; shift += 8) out += char((value >> shift) & 0xff);
}

uint32 ReadUint32(const unsigned char* bytes) {
  return uint32(bytes[0]) | (uint32(bytes[1]) << 8) | (uint32(bytes[2]) << 16) | (uint32(bytes[3]) << 24);
}

}  // namespace

status_t ArgvHandOver::Encode(const std::vector<std::string>& arguments, std::string& out) {
  out.clear();
  if (arguments.size() > kMaxArguments) return B_BUFFER_OVERFLOW;
  size_t total = kHeaderBytes;
  for (const std::string& argument : arguments) {
    if (argument.find('\0') != std::string::npos) return B_BAD_VALUE;
    total += 4 + argument.size();
    // Tested per argument, so an oversized list stops early. For "a" and "bc" the total is 8 + 5 +
    // 6 = 19.
    if (total > kMaxBytes) return B_BUFFER_OVERFLOW;
  }
  out.reserve(total);
  out.append(kMagic, sizeof(kMagic));
  AppendUint32(out, uint32(arguments.size()));
  for (const std::string& argument : arguments) {
    AppendUint32(out, uint32(argument.size()));
    out += argument;
  }
  return B_OK;
}

status_t ArgvHandOver::Decode(const void* data, size_t size, std::vector<std::string>& arguments) {
  arguments.clear();
  if (size > kMaxBytes) return B_BUFFER_OVERFLOW;
  const auto* bytes = static_cast<const unsigned char*>(data);
  // The size is tested first, so memcmp does not read past a short buffer.
  if (size < kHeaderBytes || memcmp(bytes, kMagic, sizeof(kMagic)) != 0) return B_BAD_DATA;
  uint32 count = ReadUint32(bytes + 4);
  // Bounding the count here also bounds the reserve below.
  if (count > kMaxArguments) return B_BUFFER_OVERFLOW;
  size_t offset = kHeaderBytes;
  std::vector<std::string> decoded;
  decoded.reserve(count);
  for (uint32 i = 0; i < count; i++) {
    // offset never passes size, so the subtraction cannot wrap; the length is compared with the
    // remainder for the same reason.
    if (size - offset < 4) return B_BAD_DATA;
    uint32 length = ReadUint32(bytes + offset);
    offset += 4;
    if (length > size - offset) return B_BAD_DATA;
    const char* text = reinterpret_cast<const char*>(bytes + offset);
    if (memchr(text, '\0', length) != nullptr) return B_BAD_DATA;
    decoded.emplace_back(text, length);
    offset += length;
  }
  if (offset != size) return B_BAD_DATA;
  arguments = std::move(decoded);
  return B_OK;
}
