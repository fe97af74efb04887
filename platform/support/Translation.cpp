// SPDX-License-Identifier: MIT
#include "platform/support/Translation.h"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>

namespace {

constexpr char kDomain[] = "velmo";

// The folder holding the running program, from the kernel's link to it;
// empty when the link cannot be read.
std::string ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || size_t(length) >= path.size()) return std::string();
  path.resize(size_t(length));
  return path.substr(0, path.rfind('/'));
}

}  // namespace

const char* T(const char* text) { return dgettext(kDomain, text); }

const char* TN(const char* one, const char* many, unsigned long count) {
  return dngettext(kDomain, one, many, count);
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  if (length > 0) {
    text.resize(size_t(length));
    vsnprintf(text.data(), size_t(length) + 1, format, again);
  }
  va_end(again);
  return text;
}

namespace Translation {

std::string CatalogueFolder() { return ProgramFolder() + "/../share/locale"; }

// Only the messages' category: the others (numbers, times, the
// characters' classes) stay as the program had them until the display
// sets them all. The texts come as UTF-8 whatever LC_CTYPE says.
void Start() {
  setlocale(LC_MESSAGES, "");
  bindtextdomain(kDomain, CatalogueFolder().c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
  textdomain(kDomain);
}

}  // namespace Translation
