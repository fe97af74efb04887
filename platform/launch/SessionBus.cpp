// SPDX-License-Identifier: MIT
#include "platform/launch/SessionBus.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/launch/LocalSocket.h"

namespace {

using Clock = LocalSocket::Clock;

constexpr char kVariable[] = "DBUS_SESSION_BUS_ADDRESS";
// An address no client can parse (not a transport), so it fails at once.
constexpr char kNoBus[] = "disabled:";
// The fixed part of a D-Bus message header.
constexpr size_t kHeaderBytes = 16;
// More than any authentication reply holds: a bus that sends this much
// answers, whatever it says.
constexpr size_t kMaxReplyBytes = 4096;

// The value of a hexadecimal digit, or -1.
int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

// Undoes the %XX escapes of an address value; a stray '%' stays.
std::string Unescaped(std::string_view value) {
  std::string text;
  for (size_t i = 0; i < value.size(); i++) {
    const int high = i + 2 < value.size() && value[i] == '%' ? HexValue(value[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(value[i + 2]) : -1;
    if (low < 0) {
      text += value[i];
      continue;
    }
    text += char(high * 16 + low);
    i += 2;
  }
  return text;
}

// The socket of one address ("unix:path=/run/user/1000/bus", or an
// abstract name after a NUL); empty for any other address.
std::string SocketOf(std::string_view address) {
  if (address.substr(0, 5) != "unix:") return "";
  std::string_view keys = address.substr(5);
  while (!keys.empty()) {
    const std::string_view pair = keys.substr(0, keys.find(','));
    keys.remove_prefix(std::min(keys.size(), pair.size() + 1));
    if (pair.substr(0, 5) == "path=") return Unescaped(pair.substr(5));
    if (pair.substr(0, 9) == "abstract=") return std::string(1, '\0') + Unescaped(pair.substr(9));
  }
  return "";
}

// Appends `value` at a multiple of `alignment`, padding with NULs.
void AppendAligned(std::string* message, size_t alignment, std::string_view value) {
  message->append((alignment - message->size() % alignment) % alignment, '\0');
  message->append(value);
}

void AppendUint32(std::string* message, uint32_t value) {
  AppendAligned(message, 4, std::string_view(reinterpret_cast<const char*>(&value), 4));
}

// The bus's Hello call, serial 1, in this machine's byte order.
std::string HelloCall() {
  std::string message;
  message += std::endian::native == std::endian::little ? 'l' : 'B';
  message += std::string("\1\0\1", 3);  // method call, no flags, version 1
  AppendUint32(&message, 0);            // no body
  AppendUint32(&message, 1);            // serial
  AppendUint32(&message, 0);            // the length of the fields, below
  const size_t fieldsStart = message.size();
  struct Field {
    char code;
    char type;
    const char* value;
  };
  for (const Field& field : {Field{1, 'o', "/org/freedesktop/DBus"}, Field{6, 's', "org.freedesktop.DBus"},
                             Field{2, 's', "org.freedesktop.DBus"}, Field{3, 's', "Hello"}}) {
    AppendAligned(&message, 8, std::string{field.code, '\1', field.type, '\0'});
    AppendUint32(&message, uint32_t(std::string_view(field.value).size()));
    message.append(field.value, std::string_view(field.value).size() + 1);
  }
  const uint32_t fieldsLength = uint32_t(message.size() - fieldsStart);
  message.replace(12, 4, reinterpret_cast<const char*>(&fieldsLength), 4);
  AppendAligned(&message, 8, "");
  return message;
}

// Reads until `*received` holds `count` bytes or ends a line, whichever
// `line` asks for, or holds kMaxReplyBytes. False at the deadline; true
// at the end of the stream or on an error too (the bus answered by
// closing).
bool Receive(const LocalSocket& bus, bool line, size_t count, Clock::time_point deadline,
             std::string* received) {
  for (;;) {
    if (line ? received->find("\r\n") != std::string::npos : received->size() >= count) return true;
    if (received->size() >= kMaxReplyBytes) return true;
    char buffer[256];
    int error = 0;
    const long got = bus.ReceiveSome(buffer, sizeof buffer, &error);
    if (got == 0 || (got < 0 && error != EAGAIN)) return true;
    if (got > 0) {
      received->append(buffer, size_t(got));
      continue;
    }
    if (!bus.WaitUntil(POLLIN, deadline)) return false;
  }
}

// Whether the bus at `bus` answers the authentication (and, once that is
// accepted, Hello) before the deadline.
bool Answers(const LocalSocket& bus, Clock::time_point deadline) {
  std::string uid;
  for (const char digit : std::to_string(geteuid())) {
    static constexpr char kHex[] = "0123456789abcdef";
    uid += kHex[uint8_t(digit) >> 4];
    uid += kHex[uint8_t(digit) & 15];
  }
  const std::string auth = std::string(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n";
  std::string reply;
  // A send that fails before the deadline met a bus that closed the connection.
  if (!bus.SendAll(auth.data(), auth.size(), deadline)) return Clock::now() < deadline;
  if (!Receive(bus, true, 0, deadline, &reply)) return false;
  if (reply.substr(0, 3) != "OK ") return true;
  const std::string hello = "BEGIN\r\n" + HelloCall();
  if (!bus.SendAll(hello.data(), hello.size(), deadline)) return Clock::now() < deadline;
  std::string answer;
  return Receive(bus, false, kHeaderBytes, deadline, &answer);
}

}  // namespace

bool SessionBus::Silent(std::chrono::milliseconds bound) {
  const Clock::time_point deadline = Clock::now() + bound;
  const char* variable = getenv(kVariable);
  std::string_view addresses = variable ? variable : "";
  while (!addresses.empty()) {
    const std::string_view address = addresses.substr(0, addresses.find(';'));
    addresses.remove_prefix(std::min(addresses.size(), address.size() + 1));
    if (address.empty()) continue;
    const std::string socket = SocketOf(address);
    if (socket.empty()) return false;
    int error = 0;
    const LocalSocket bus = LocalSocket::Connect(socket, &error);
    if (bus.IsValid()) return !Answers(bus, deadline);
    if (error == EAGAIN) return true;  // its queue is full: nobody takes the connections
  }
  return false;
}

void SessionBus::Hide() { setenv(kVariable, kNoBus, 1); }
