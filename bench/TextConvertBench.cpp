// SPDX-License-Identifier: MIT
// TextConvert's throughput against one iconv call over the whole text,
// for ISO-8859-1, ISO-8859-2 and Shift-JIS. Target: at least 0.9 times the
// whole-buffer rate.
//
//   textconvert_bench --benchmark_repetitions=7 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <string>

#include "delivery/Encodings.h"
#include "platform/textencoding/TextEncoding.h"

namespace {

constexpr size_t kTextSize = 4 << 20;

// About kTextSize bytes of UTF-8 made of unit, every character of which the
// target set has, so the whole-buffer call converts it in one go.
std::string Text(const char* unit) {
  std::string text;
  while (text.size() < kTextSize) text += unit;
  return text;
}

const char kFrench[] =
    "Le coeur a ses raisons que la raison ne conna\xC3\xAEt point ; "
    "d\xC3\xA9j\xC3\xA0 vu \xC3\xA0 l'\xC3\xA9t\xC3\xA9, \xC3\xA7"
    "a va tr\xC3\xA8s bien.\n";
const char kPolish[] =
    "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84; "
    "dzie\xC5\x84 dobry, prosz\xC4\x99 pa\xC5\x84stwa.\n";
const char kJapanese[] =
    "Meeting at 10:00 \xE4\xBC\x9A\xE8\xAD\xB0\xE5\xAE\xA4\xE3\x81\xA7\xE8\xA9\xB1"
    "\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x97\xE3\x82\x87\xE3\x81\x86\xE3\x80\x82 ok\n";

void TextConvert(benchmark::State& state, uint32 conversion, const char* unit) {
  const std::string text = Text(unit);
  for (auto _ : state) {
    BString target;
    TextConvert(conversion, text.c_str(), &target);
    benchmark::DoNotOptimize(target.String());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void IconvWhole(benchmark::State& state, const char* charset, const char* unit) {
  const std::string text = Text(unit);
  std::string out(text.size() * 2, '\0');
  iconv_t cd = iconv_open(charset, "UTF-8");
  for (auto _ : state) {
    char* in = const_cast<char*>(text.data());
    char* to = out.data();
    size_t inLeft = text.size(), outLeft = out.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inLeft, &to, &outLeft) == size_t(-1)) state.SkipWithError("iconv failed");
    benchmark::DoNotOptimize(out.data());
  }
  iconv_close(cd);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

}  // namespace

BENCHMARK_CAPTURE(TextConvert, Latin1, B_ISO1_CONVERSION, kFrench)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IconvWhole, Latin1, "ISO-8859-1", kFrench)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TextConvert, Latin2, B_ISO2_CONVERSION, kPolish)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IconvWhole, Latin2, "ISO-8859-2", kPolish)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TextConvert, ShiftJis, B_SJIS_CONVERSION, kJapanese)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IconvWhole, ShiftJis, "SHIFT_JIS", kJapanese)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
