// SPDX-License-Identifier: MIT
// Feeds arbitrary server output, cut at arbitrary points, to the reply
// reader: directly in pieces, and through ReadFrom from a source in memory
// where the same pieces arrive one by one, as the connection reads its
// endpoint. Both must split the stream into exactly the replies that a
// plain line-by-line reading of the whole stream finds, keep at most
// 64 KiB of each, and never crash.
//
// Input: the first byte gives the piece sizes (a pattern of 1 to 16
// bytes), the rest is what the server sends.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "delivery/ReplyReader.h"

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

// The server's stream as a source that has the pieces arrive one at a
// time: a peek shows at most what has arrived, and the next piece arrives
// only once all of that was taken, as a socket would deliver them.
class Arrivals : public ReplyReader::Source {
 public:
  Arrivals(const std::string& stream, const std::vector<size_t>& pieces) : fStream(stream), fPieces(pieces) {}
  int32 Peek(char* buffer, size_t size) override {
    if (fTaken == fArrived && fNext < fPieces.size()) fArrived += fPieces[fNext++];
    const size_t shown = std::min(size, fArrived - fTaken);
    memcpy(buffer, fStream.data() + fTaken, shown);
    return int32(shown);
  }
  void Skip(size_t size) override {
    if (size > fArrived - fTaken) abort();  // more than was shown
    fTaken += size;
  }

 private:
  const std::string& fStream;
  const std::vector<size_t>& fPieces;
  size_t fNext = 0, fArrived = 0, fTaken = 0;
};

void CheckThroughSource(const std::string& stream, const std::vector<size_t>& pieces,
                        const std::vector<std::string>& replies) {
  Arrivals source(stream, pieces);
  size_t index = 0;
  for (;; index++) {
    ReplyReader reader;
    const int32 result = reader.ReadFrom(source);
    if (reader.Taken() == 0) {
      if (result != 0) abort();  // memory never fails, it only ends
      break;
    }
    if (index >= replies.size() || reader.Taken() != replies[index].size()) abort();
    if (reader.Kept() != replies[index].substr(0, ReplyReader::kMaxKept)) abort();
    if ((result > 0) != reader.IsComplete()) abort();
  }
  if (index != replies.size()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<size_t> pieces = Pieces(data[0], stream.size());
  const std::vector<std::string> replies = ReferenceReplies(stream);
  CheckDirect(stream, pieces, replies);
  CheckThroughSource(stream, pieces, replies);
  return 0;
}
