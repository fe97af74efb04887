#include "platform/textencoding/TextEncoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace {

// iconv's names of the sets, indexed by conversion constant.
constexpr std::array<const char*, 13> kCharsetNames = {
    "ISO-8859-1", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5",
    "ISO-8859-6", "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "ISO-8859-10",
    "MACINTOSH",  "SHIFT_JIS",  "EUC-JP",
};

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// The converters of one thread, opened on first use: an iconv descriptor
// keeps state, so threads must not share one, and opening costs far more
// than a conversion of a few bytes.
class Converters {
 public:
  Converters() { fOpen.fill(kNoConverter); }
  ~Converters() {
    for (iconv_t cd : fOpen)
      if (cd != kNoConverter) iconv_close(cd);
  }
  Converters(const Converters&) = delete;
  Converters& operator=(const Converters&) = delete;

  iconv_t For(uint32 conversion) {
    iconv_t& cd = fOpen[conversion];
    if (cd == kNoConverter) cd = iconv_open(kCharsetNames[conversion], "UTF-8");
    return cd;
  }

 private:
  std::array<iconv_t, kCharsetNames.size()> fOpen;
};

thread_local Converters tConverters;

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// Length of the well-formed UTF-8 character at text (RFC 3629 4: no
// overlong forms, no surrogates, nothing above U+10FFFF), or 0 when the
// bytes there do not form one within available.
size_t WellFormedLength(const unsigned char* text, size_t available) {
  const unsigned char lead = text[0];
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (lead < 0x80) return 1;
  if (InRange(lead, 0xC2, 0xDF)) length = 2;
  else if (InRange(lead, 0xE0, 0xEF)) length = 3;
  else if (InRange(lead, 0xF0, 0xF4)) length = 4;
  else return 0;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  if (available < length || !InRange(text[1], low, high)) return 0;
  for (size_t k = 2; k < length; k++)
    if (!InRange(text[k], 0x80, 0xBF)) return 0;
  return length;
}

// The input given to one iconv call: a converted character takes at least
// one byte and its UTF-8 form at most four, so this much fills the output.
// Bounding it keeps a small output from making iconv decode far ahead.
size_t Window(size_t sourceLeft, size_t room) { return std::min(sourceLeft, room * 4); }

struct Cursor {
  const char* in;
  const char* inEnd;
  char* out;
  char* outEnd;
};

// Skips the character at the cursor that iconv could not take, writing the
// substitute in its place; false when there is no room for it.
bool Substitute(Cursor& at, char substitute) {
  if (at.out == at.outEnd) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(at.in);
  size_t length = WellFormedLength(bytes, size_t(at.inEnd - at.in));
  at.in += length ? length : 1;
  *at.out++ = substitute;
  return true;
}

void Convert(iconv_t cd, Cursor& at, char substitute) {
  while (at.in < at.inEnd && at.out < at.outEnd) {
    size_t window = Window(size_t(at.inEnd - at.in), size_t(at.outEnd - at.out));
    const char* windowEnd = at.in + window;
    size_t room = size_t(at.outEnd - at.out);
    if (iconv(cd, const_cast<char**>(&at.in), &window, &at.out, &room) != size_t(-1)) continue;
    const int error = errno;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    if (error == E2BIG) return;                     // the next character does not fit
    // EINVAL: a character cut by the window goes into the next one; one cut
    // by the end of the source is malformed, as is EILSEQ's bad input.
    if (error == EINVAL && windowEnd < at.inEnd) continue;
    if (!Substitute(at, substitute)) return;
  }
}

}  // namespace

status_t convert_from_utf8(uint32 conversion, const char* src, int32* srcLen, char* dst,
                           int32* dstLen, int32* /*state*/, char substitute) {
  if (!srcLen || !dstLen) return B_BAD_VALUE;
  const int32 sourceLength = *srcLen, room = *dstLen;
  *srcLen = *dstLen = 0;
  if (!src || !dst || conversion >= kCharsetNames.size() || sourceLength < 0 || room < 0)
    return B_BAD_VALUE;
  iconv_t cd = tConverters.For(conversion);
  if (cd == kNoConverter) return B_ERROR;
  Cursor at{src, src + sourceLength, dst, dst + room};
  Convert(cd, at, substitute);
  *srcLen = int32(at.in - src);
  *dstLen = int32(at.out - dst);
  return B_OK;
}
