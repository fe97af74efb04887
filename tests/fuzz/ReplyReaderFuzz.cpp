// Feeds arbitrary server output, cut at arbitrary points, to the reply
// reader: directly in pieces, and through VelmoConnection::ReceiveData
// from a loopback peer that writes the same pieces. Both must split the
// stream into exactly the replies that a plain line-by-line reading of the
// whole stream finds, keep at most 64 KiB of each, and never crash.
//
// Input: the first byte gives the piece sizes (a pattern of 1 to 16
// bytes), the rest is what the server sends.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "delivery/ReplyReader.h"
#include "delivery/VelmoConnection.h"

namespace {

// The replies of stream as whole lines: each ends at the LF of a line
// whose fourth byte is not a hyphen; an unfinished last one runs to the end.
std::vector<std::string> ReferenceReplies(const std::string& stream) {
  std::vector<std::string> replies;
  size_t start = 0, line = 0;
  while (line < stream.size()) {
    const size_t lf = stream.find('\n', line);
    const size_t end = lf == std::string::npos ? stream.size() : lf + 1;
    const bool continues = end - line > 3 && stream[line + 3] == '-';
    if (!continues) {
      replies.push_back(stream.substr(start, end - start));
      start = end;
    }
    line = end;
  }
  if (start < stream.size()) replies.push_back(stream.substr(start));
  return replies;
}

std::vector<size_t> Pieces(uint8_t pattern, size_t total) {
  std::vector<size_t> pieces;
  for (size_t k = 0, at = 0; at < total; k++) {
    const size_t size = std::min(total - at, size_t(((pattern >> (k % 4)) & 15) + 1));
    pieces.push_back(size);
    at += size;
  }
  return pieces;
}

void CheckDirect(const std::string& stream, const std::vector<size_t>& pieces,
                 const std::vector<std::string>& replies) {
  std::vector<std::string> found;
  ReplyReader reader;
  size_t at = 0;
  for (size_t piece : pieces) {
    for (size_t left = piece; left > 0;) {
      const size_t taken = reader.Take(stream.data() + at, left);
      at += taken;
      left -= taken;
      if (!reader.IsComplete()) continue;
      found.push_back(reader.Kept());
      reader = ReplyReader();
    }
  }
  if (reader.Taken() > 0) found.push_back(reader.Kept());
  if (found.size() != replies.size()) abort();
  for (size_t k = 0; k < found.size(); k++)
    if (found[k] != replies[k].substr(0, ReplyReader::kMaxKept)) abort();
}

// A loopback listener kept for the whole run.
struct Listener {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  uint16_t port = 0;
  Listener() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 8) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      abort();
    port = ntohs(address.sin_port);
    BNetEndpoint::SetDefaultTimeouts(std::chrono::seconds(5), std::chrono::seconds(5));
  }
};

constexpr size_t kSentPieces = 24;

void CheckThroughConnection(const std::string& stream, const std::vector<size_t>& pieces,
                            const std::vector<std::string>& replies) {
  static Listener listener;
  VelmoConnection connection("127.0.0.1", listener.port);
  if (!connection.Create() || !connection.Connect()) abort();
  std::thread server([&] {
    int peer = accept(listener.fd, nullptr, nullptr);
    int on = 1;
    setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The first pieces as cut, then the rest at once: each send is a
    // system call, and the cuts themselves are the direct check's work.
    size_t at = 0;
    for (size_t k = 0; k < pieces.size() && k < kSentPieces; k++)
      at += size_t(send(peer, stream.data() + at, pieces[k], MSG_NOSIGNAL));
    send(peer, stream.data() + at, stream.size() - at, MSG_NOSIGNAL);
    close(peer);
  });
  size_t index = 0;
  for (int32 got; (got = connection.ReceiveData()) > 0; index++) {
    if (index >= replies.size() || size_t(got) != replies[index].size()) abort();
    const std::string kept = replies[index].substr(0, ReplyReader::kMaxKept);
    if (connection.LastReply().Std() != kept.substr(0, kept.find('\0'))) abort();
  }
  server.join();
  if (index != replies.size()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<size_t> pieces = Pieces(data[0], stream.size());
  const std::vector<std::string> replies = ReferenceReplies(stream);
  CheckDirect(stream, pieces, replies);
  CheckThroughConnection(stream, pieces, replies);
  return 0;
}
