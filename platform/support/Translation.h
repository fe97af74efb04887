// SPDX-License-Identifier: MIT
// The texts a user reads, in the desktop's language: GNU gettext
// catalogues of the one domain "velmo", shared by every program of the
// suite. A text is written in the source in English and marked with T()
// where it is shown (or N_() where it is only stored, in a table or a
// constant, and T() where it is shown); scripts/update-translations.sh
// extracts what is marked into po/velmo.pot. A text without a translation,
// and every text under the C, POSIX or an English locale, is the English
// one byte for byte.
#pragma once

#include <string>

// Marks `text` for the catalogue and leaves it as it is: for a text kept
// in a table or a constant and translated by T() where it is shown.
#define N_(text) text

// `text` in the language of the desktop's messages, or `text` itself where
// no catalogue has it. The result is owned by gettext (or is `text`) and
// lives as long as the process; `text` must as well (a literal).
const char* T(const char* text) __attribute__((format_arg(1)));

// The one of `one` and `many` that the language's plural rule chooses for
// `count`, translated; without a translation `one` for a count of 1 and
// `many` for every other. Owned as T()'s result is.
const char* TN(const char* one, const char* many, unsigned long count)
    __attribute__((format_arg(1), format_arg(2)));

// `format` filled as printf fills it. A translated format may take its
// values in another order ("%2$s … %1$d"), which glibc's printf reads.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace Translation {

// Reads the desktop's language for messages (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG, in gettext's order) and binds the domain to the
// catalogues beside the program. Each program calls it first in main,
// before any other thread starts and before a text is made; calling it
// again reads the environment again.
void Start();

// The folder the catalogues are read from: share/locale beside the
// program's bin/ folder ("/usr/share/locale" for "/usr/bin/velmo", and
// build/share/locale for the programs and tests of a build tree), so that
// a build finds its own catalogues as an installed program finds its.
std::string CatalogueFolder();

}  // namespace Translation
