// SPDX-License-Identifier: MIT
// Keys typed into the message text of the real window, on Qt's offscreen
// platform, while 1 MiB of text is spell checked, then into the Subject
// (checked too, and drawn over its field): the time each key takes
// the display's thread (the key event and the events it leaves), with
// spell checking on (en_US, the hunspell-en-us dictionary) and off (the C
// locale), each in a process of its own. Every twentieth key rests longer
// than the pause after which the lines on screen are checked, so the next
// keys meet a check running. Printed beside it: how long a check of the
// whole text takes on the checker's thread, which the display never waits
// for.
//
//   spell_typing_bench [KEYS]      (default 200)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Velmo.h"
#include "compose/VelmoWindow.h"
#include "platform/spelling/SpellChecker.h"
#include "platform/spelling/SpellScan.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestDriver.h"

namespace {
using TD = TestDriver;
using Clock = std::chrono::steady_clock;

constexpr size_t kTextBytes = 1 << 20;

// Lines of words, each line with a made-up word of its own (letters
// only), so that no two lines are alike and each has a misspelling.
std::string Sample() {
  std::string text;
  for (size_t line = 0; text.size() < kTextBytes; line++) {
    std::string made;
    for (size_t n = line; made.size() < 4 || n > 0; n /= 26) made += char('a' + n % 26);
    text += "I recieve the message and " + made + " sends its regards to everyone here.\n";
  }
  text.resize(kTextBytes);
  return text;
}

double WholeCheckSeconds(const std::string& text) {
  SpellChecker checker("en_US");
  const Clock::time_point start = Clock::now();
  size_t misspelt = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    misspelt += SpellScan::Misspelt(checker, std::string_view(text).substr(at, end - at)).size();
    at = end + 1;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("  a check of the whole %zu bytes on one thread: %.3f s, %zu misspelt\n", text.size(), seconds,
              misspelt);
  return seconds;
}

// Types `keys` keys at the end of `view` and prints what each took,
// with the words underlined in it after.
void TimeKeys(const char* locale, const char* view, int keys) {
  std::vector<double> ms;
  for (int key = 0; key < keys; key++) {
    const Clock::time_point start = Clock::now();
    TD::Type(view, "x", false);
    TD::ProcessEvents();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (key % 20 == 19) TD::WaitFor([] { return false; }, 450);
  }
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  std::printf(
      "%-12s %-9s %d keys: median %.3f ms, 95th %.3f ms, most %.3f ms; %zu words underlined on screen\n",
      locale, view, keys, ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back(),
      TD::UnderlinedWords(view).size());
}

// Starts the program under `locale`, pastes the sample and types `keys`
// keys at its end, then as many into the Subject; false when the window
// did not come.
bool TypeOnce(const char* locale, int keys) {
  TempHome home;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("LC_ALL", locale, 1);
  auto* velmo = new Velmo();
  const std::string text = Sample();
  const bool ready = TD::WaitFor([] { return TD::IsShown("Velmo"); }, 30000) && TD::Paste("T_msg", text) &&
                     TD::Type("T_subject", "The agennda for tomorow ");
  TD::WaitFor([] { return false; }, 1000);  // the first check of the lines on screen
  if (ready) {
    TimeKeys(locale, "T_msg", keys);
    TimeKeys(locale, "T_subject", keys);
  }
  if (SpellChecker::DictionaryExists(SpellChecker::LocaleLanguage())) WholeCheckSeconds(text);
  std::fflush(stdout);
  TD::QuitWindow(velmo->MainWindow());
  delete velmo;
  return ready;
}

}  // namespace

int main(int argc, char** argv) {
  const int keys = argc > 1 ? std::atoi(argv[1]) : 200;
  int failures = 0;
  for (const char* locale : {"C", "en_US.UTF-8"}) {
    const pid_t child = fork();
    if (child == 0) _exit(TypeOnce(locale, keys) ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "%s: the typing did not run\n", locale);
      failures++;
    }
  }
  return failures == 0 ? 0 : 1;
}
