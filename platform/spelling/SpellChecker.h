// SPDX-License-Identifier: MIT
// The dictionary of one language, through Enchant (which takes Hunspell,
// Nuspell or Aspell dictionaries, whichever are installed), with the
// user's personal word list that Enchant keeps under
// $XDG_CONFIG_HOME/enchant. Without Enchant or a dictionary for the
// language the checker has none and says so; nothing fails.
//
// Every function may be called from any thread; calls are serialised.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/support/SupportDefs.h"

class SpellChecker {
 public:
  // The most suggestions Suggestions gives.
  static constexpr size_t kMaxSuggestions = 8;

  enum class Verdict { kCorrect, kMisspelt, kNoDictionary };

  // `language`: a dictionary tag as Enchant and the locale write it
  // ("en_US", "de_DE", "fr"); empty asks for no dictionary.
  explicit SpellChecker(const std::string& language);
  ~SpellChecker();
  SpellChecker(const SpellChecker&) = delete;
  SpellChecker& operator=(const SpellChecker&) = delete;

  // Whether a dictionary for the language was found.
  bool HasDictionary() const;
  const std::string& Language() const { return fLanguage; }

  // `word` in UTF-8, one word without blanks. kNoDictionary without one.
  Verdict Check(const std::string& word) const;
  // Corrections for `word`, best first, at most kMaxSuggestions; empty
  // without a dictionary.
  std::vector<std::string> Suggestions(const std::string& word) const;
  // Adds `word` to the personal word list, which every later checker
  // reads too. B_NO_INIT without a dictionary.
  status_t AddToPersonal(const std::string& word);
  // Takes `word` as correct for this checker's life only. B_NO_INIT
  // without a dictionary.
  status_t Ignore(const std::string& word);

  // The language of the desktop's messages (LC_ALL, LC_MESSAGES, LANG, in
  // that order, the first set one): its tag without encoding or modifier
  // ("de_DE.UTF-8@euro" gives "de_DE"); empty under C or POSIX or with
  // none set.
  static std::string LocaleLanguage();
  // Whether a dictionary for `language` is installed, without opening it;
  // false for an empty language or without Enchant.
  static bool DictionaryExists(const std::string& language);
  // The languages of the installed dictionaries, each once, sorted
  // ("de_DE", "en", "en_US"); empty without Enchant or dictionaries.
  static std::vector<std::string> Dictionaries();

 private:
  struct Enchant;

  std::string fLanguage;
  mutable std::mutex fLock;
  std::unique_ptr<Enchant> fEnchant;  // null without a dictionary
};
