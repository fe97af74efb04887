// SPDX-License-Identifier: MIT
#include "platform/launch/ArgvHandOver.h"

#include <cstdlib>
#include <cstring>

namespace {

// Packs a list of arguments and an optional launch token into one block of bytes and unpacks it
// again. The block holds this mark, the argument count, then a length and the bytes of each
// argument; a token adds a section of its own with a second mark. Encode checks its input before
// it writes, and Decode checks each length against the bytes left before it reads. LaunchToken
// finds a token in the environment.
constexpr char kMagic[4] = {'V', 'A', 'R', 'G'};
constexpr char kTokenMagic[4] = {'T', 'O', 'K', 'N'};

// Writes the low byte first on any machine, as ReadUint32 expects: 258 becomes 2, 1, 0, 0.
void AppendUint32(std::string& out, uint32 value) {
  for (int shift = 0; shift < 32; shift += 8) out += char((value >> shift) & 0xff);
}

uint32 ReadUint32(const unsigned char* bytes) {
  return uint32(bytes[0]) | (uint32(bytes[1]) << 8) | (uint32(bytes[2]) << 16) | (uint32(bytes[3]) << 24);
}

// Reads the token section at `offset`, which must end the bytes.
status_t DecodeToken(const unsigned char* bytes, size_t size, size_t offset, std::string* token) {
  // The offset must not exceed size, or the unsigned subtraction would wrap; Decode keeps to that.
  if (size - offset < 8 || memcmp(bytes + offset, kTokenMagic, sizeof(kTokenMagic)) != 0) return B_BAD_DATA;
  const uint32 length = ReadUint32(bytes + offset + 4);
  offset += 8;
  if (length > ArgvHandOver::kMaxTokenBytes) return B_BUFFER_OVERFLOW;
  // Encode leaves the section out for an empty token, so a zero length is malformed, as are bytes
  // after the token.
  if (length == 0 || length != size - offset) return B_BAD_DATA;
  const char* text = reinterpret_cast<const char*>(bytes + offset);
  if (memchr(text, '\0', length) != nullptr) return B_BAD_DATA;
  if (token) token->assign(text, length);
  return B_OK;
}

}  // namespace

status_t ArgvHandOver::Encode(const std::vector<std::string>& arguments, std::string& out,
                              const std::string& token) {
  out.clear();
  if (arguments.size() > kMaxArguments || token.size() > kMaxTokenBytes) return B_BUFFER_OVERFLOW;
  if (token.find('\0') != std::string::npos) return B_BAD_VALUE;
  size_t total = kHeaderBytes + (token.empty() ? 0 : 8 + token.size());
  // Sizes are summed and checked before anything is appended, so a refusal leaves out empty. Each
  // argument costs its bytes plus 4 for the length: "ls" and "-l" add 12.
  for (const std::string& argument : arguments) {
    if (argument.find('\0') != std::string::npos) return B_BAD_VALUE;
    total += 4 + argument.size();
    if (total > kMaxBytes) return B_BUFFER_OVERFLOW;
  }
  out.reserve(total);
  out.append(kMagic, sizeof(kMagic));
  AppendUint32(out, uint32(arguments.size()));
  for (const std::string& argument : arguments) {
    AppendUint32(out, uint32(argument.size()));
    out += argument;
  }
  if (!token.empty()) {
    out.append(kTokenMagic, sizeof(kTokenMagic));
    AppendUint32(out, uint32(token.size()));
    out += token;
  }
  return B_OK;
}

status_t ArgvHandOver::Decode(const void* data, size_t size, std::vector<std::string>& arguments,
                              std::string* token) {
  arguments.clear();
  if (token) token->clear();
  if (size > kMaxBytes) return B_BUFFER_OVERFLOW;
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (size < kHeaderBytes || memcmp(bytes, kMagic, sizeof(kMagic)) != 0) return B_BAD_DATA;
  uint32 count = ReadUint32(bytes + 4);
  // Checked before the reserve below, so a corrupt count cannot ask for a huge allocation.
  if (count > kMaxArguments) return B_BUFFER_OVERFLOW;
  size_t offset = kHeaderBytes;
  std::vector<std::string> decoded;
  decoded.reserve(count);
  for (uint32 i = 0; i < count; i++) {
    if (size - offset < 4) return B_BAD_DATA;
    uint32 length = ReadUint32(bytes + offset);
    offset += 4;
    // Compared with the bytes left rather than by adding to offset, which could overflow; offset
    // therefore never passes size, and the subtractions cannot wrap.
    if (length > size - offset) return B_BAD_DATA;
    const char* text = reinterpret_cast<const char*>(bytes + offset);
    if (memchr(text, '\0', length) != nullptr) return B_BAD_DATA;
    decoded.emplace_back(text, length);
    offset += length;
  }
  if (offset != size) {
    const status_t read = DecodeToken(bytes, size, offset, token);
    if (read != B_OK) {
      if (token) token->clear();
      return read;
    }
  }
  // Handed over only once the whole block has proved sound, so a failure leaves the caller's list
  // empty, not half filled.
  arguments = std::move(decoded);
  return B_OK;
}

std::string ArgvHandOver::LaunchToken() {
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
    const char* value = getenv(name);
    // An unset, empty or overlong value is passed over and the next name tried; the length limit
    // is the one Encode enforces.
    if (value && *value && strlen(value) <= kMaxTokenBytes) return value;
  }
  return {};
}
