// SPDX-License-Identifier: MIT
#include "platform/spelling/SpellChecker.h"

#include <enchant.h>

#include <algorithm>
#include <cstdlib>

#include "platform/support/BindFunction.h"

namespace {

// Enchant is loaded when the first checker is made, not at start: with it
// come GLib and the dictionaries' libraries, which a start that checks no
// spelling never uses.
struct EnchantLibrary {
  // Each pointer takes its type from the declaration in enchant.h, used at compile time only, so
  // the program does not link against Enchant. All start null, and Library gives the table out
  // only once every one is bound, so callers test the table and not single members.
  decltype(&enchant_broker_init) init = nullptr;
  decltype(&enchant_broker_free) free = nullptr;
  decltype(&enchant_broker_request_dict) request = nullptr;
  decltype(&enchant_broker_free_dict) freeDict = nullptr;
  decltype(&enchant_broker_dict_exists) exists = nullptr;
  decltype(&enchant_broker_list_dicts) list = nullptr;
  decltype(&enchant_dict_check) check = nullptr;
  decltype(&enchant_dict_suggest) suggest = nullptr;
  decltype(&enchant_dict_free_string_list) freeList = nullptr;
  decltype(&enchant_dict_add) add = nullptr;
  decltype(&enchant_dict_add_to_session) addToSession = nullptr;
};

// The library's functions, loaded once and kept; nullptr when it cannot
// be loaded, which is the same as having no dictionary.
const EnchantLibrary* Library() {
  // The initialiser runs once, even when several threads arrive together. A failed load is kept as
  // well: later calls get nullptr without another try.
  static const EnchantLibrary* const library = []() -> const EnchantLibrary* {
    static EnchantLibrary functions;
    // The image is never closed, since the pointers in the table must stay valid for the rest of
    // the process.
    void* image = dlopen("libenchant-2.so.2", RTLD_LAZY | RTLD_LOCAL);
    const bool bound = image != nullptr && bind_function(image, "enchant_broker_init", &functions.init) &&
                       bind_function(image, "enchant_broker_free", &functions.free) &&
                       bind_function(image, "enchant_broker_request_dict", &functions.request) &&
                       bind_function(image, "enchant_broker_free_dict", &functions.freeDict) &&
                       bind_function(image, "enchant_broker_dict_exists", &functions.exists) &&
                       bind_function(image, "enchant_broker_list_dicts", &functions.list) &&
                       bind_function(image, "enchant_dict_check", &functions.check) &&
                       bind_function(image, "enchant_dict_suggest", &functions.suggest) &&
                       bind_function(image, "enchant_dict_free_string_list", &functions.freeList) &&
                       bind_function(image, "enchant_dict_add", &functions.add) &&
                       bind_function(image, "enchant_dict_add_to_session", &functions.addToSession);
    // One missing symbol stops the chain above and leaves later members null, so a partly bound
    // table is withheld.
    return bound ? &functions : nullptr;
  }();
  return library;
}

// Held while a broker or dictionary is made or freed: Hunspell keeps a
// table for UTF-8 dictionaries that all its dictionaries share, counted
// without a lock, so two opened at once on two threads may leak or free it
// twice.
std::mutex& OpeningLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

// A broker of the checker's own and the dictionary it lent.
struct SpellChecker::Enchant {
  // The table is shared and outlives this object; the broker and the dictionary belong to it and
  // are released below.
  const EnchantLibrary* library;
  EnchantBroker* broker;
  EnchantDict* dictionary;

  ~Enchant() {
    std::lock_guard<std::mutex> hold(OpeningLock());
    // The dictionary goes back first, because it belongs to the broker and freeing it needs the
    // broker alive.
    library->freeDict(broker, dictionary);
    library->free(broker);
  }
};

SpellChecker::SpellChecker(const std::string& language) : fLanguage(language) {
  // An empty language is settled before Library is called, so it does not load Enchant.
  const EnchantLibrary* library = language.empty() ? nullptr : Library();
  if (library == nullptr) return;
  // Held until the constructor returns. ~Enchant takes the same non-recursive lock, so no Enchant
  // object may be destroyed in this scope; the reset below replaces a null pointer and destroys
  // none.
  std::lock_guard<std::mutex> hold(OpeningLock());
  EnchantBroker* broker = library->init();
  if (broker == nullptr) return;
  EnchantDict* dictionary = library->request(broker, language.c_str());
  if (dictionary == nullptr) {
    // No Enchant object owns the broker yet, so it is freed by hand.
    library->free(broker);
    return;
  }
  fEnchant.reset(new Enchant{library, broker, dictionary});
}

// Defined here, where Enchant is a complete type, as the unique_ptr needs to delete it.
SpellChecker::~SpellChecker() = default;

// Needs no lock, as fEnchant is set only in the constructor.
bool SpellChecker::HasDictionary() const { return fEnchant != nullptr; }

SpellChecker::Verdict SpellChecker::Check(const std::string& word) const {
  if (!fEnchant) return Verdict::kNoDictionary;
  std::lock_guard<std::mutex> hold(fLock);
  // 0 is correct; a negative result is an error, which flags nothing.
  const int result = fEnchant->library->check(fEnchant->dictionary, word.data(), ssize_t(word.size()));
  // For example 1 gives kMisspelt, while 0 and -1 both give kCorrect.
  return result > 0 ? Verdict::kMisspelt : Verdict::kCorrect;
}

std::vector<std::string> SpellChecker::Suggestions(const std::string& word) const {
  std::vector<std::string> suggestions;
  if (!fEnchant) return suggestions;
  std::lock_guard<std::mutex> hold(fLock);
  size_t count = 0;
  char** list = fEnchant->library->suggest(fEnchant->dictionary, word.data(), ssize_t(word.size()), &count);
  if (list == nullptr) return suggestions;
  // Of 12 suggestions the first 8 are copied; the whole list is then released by Enchant's own
  // function.
  for (size_t i = 0; i < count && suggestions.size() < kMaxSuggestions; i++)
    suggestions.emplace_back(list[i]);
  fEnchant->library->freeList(fEnchant->dictionary, list);
  return suggestions;
}

status_t SpellChecker::AddToPersonal(const std::string& word) {
  if (!fEnchant) return B_NO_INIT;
  std::lock_guard<std::mutex> hold(fLock);
  fEnchant->library->add(fEnchant->dictionary, word.data(), ssize_t(word.size()));
  return B_OK;
}

status_t SpellChecker::Ignore(const std::string& word) {
  if (!fEnchant) return B_NO_INIT;
  std::lock_guard<std::mutex> hold(fLock);
  fEnchant->library->addToSession(fEnchant->dictionary, word.data(), ssize_t(word.size()));
  return B_OK;
}

std::string SpellChecker::LocaleLanguage() {
  const char* value = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    value = getenv(name);
    // An empty variable counts as unset: LC_ALL="" with LANG="fr_FR.UTF-8" goes on to give
    // "fr_FR".
    if (value != nullptr && *value != '\0') break;
  }
  // With none set, value may still be null here, which std::string must not be given.
  std::string locale = value != nullptr ? value : "";
  // Cut before the comparison, so that "C.UTF-8" becomes "C" and gives an empty tag. Without
  // either mark the whole string stays.
  locale = locale.substr(0, locale.find_first_of(".@"));
  return locale == "C" || locale == "POSIX" ? std::string() : locale;
}

bool SpellChecker::DictionaryExists(const std::string& language) {
  const EnchantLibrary* library = language.empty() ? nullptr : Library();
  std::lock_guard<std::mutex> hold(OpeningLock());
  // A broker for this one question, apart from any checker's and freed before returning.
  EnchantBroker* broker = library != nullptr ? library->init() : nullptr;
  if (broker == nullptr) return false;
  const bool exists = library->exists(broker, language.c_str()) != 0;
  library->free(broker);
  return exists;
}

std::vector<std::string> SpellChecker::Dictionaries() {
  std::vector<std::string> languages;
  const EnchantLibrary* library = Library();
  std::lock_guard<std::mutex> hold(OpeningLock());
  EnchantBroker* broker = library != nullptr ? library->init() : nullptr;
  if (broker == nullptr) return languages;
  // The lambda captures nothing, so it converts to a C callback; the vector reaches it through the
  // last argument. Each tag is copied into a string before the broker is freed.
  library->list(
      broker,
      [](const char* tag, const char*, const char*, const char*, void* found) {
        static_cast<std::vector<std::string>*>(found)->emplace_back(tag);
      },
      &languages);
  library->free(broker);
  // unique drops only neighbouring duplicates, so sorting comes first: "en", "de_DE", "en" becomes
  // "de_DE", "en".
  std::sort(languages.begin(), languages.end());
  languages.erase(std::unique(languages.begin(), languages.end()), languages.end());
  return languages;
}
