// SPDX-License-Identifier: MIT
// The language of the spelling's dictionary that the settings hold.
#pragma once

#include <string>

class BMessage;

// The tag stored under kSpellingLanguageKey in `settings`, or the
// desktop's language (SpellChecker::LocaleLanguage) without one; empty
// when neither names a language.
std::string SpellingLanguage(const BMessage& settings);
