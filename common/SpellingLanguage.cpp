// SPDX-License-Identifier: MIT
#include "common/SpellingLanguage.h"

#include "common/SettingsKeys.h"
#include "platform/app/BMessage.h"
#include "platform/spelling/SpellChecker.h"

// Reads the stored tag, taking an empty one as missing, and returns a copy that does not depend on
// `settings`.
std::string SpellingLanguage(const BMessage& settings) {
  const char* stored = nullptr;
  if (settings.FindString(kSpellingLanguageKey.name, &stored) == B_OK && *stored != '\0') return stored;
  return SpellChecker::LocaleLanguage();
}
