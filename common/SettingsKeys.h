// SPDX-License-Identifier: MIT
// The fields of Velmo's settings (the configuration message, MSG_SETTINGS,
// as the settings file keeps it): each key's name and type, and the
// default that the application fills in where a file lacks it. The one
// place that names them; a name here is what settings files hold, so it
// never changes.
#pragma once

#include "platform/support/BRect.h"
#include "platform/support/SupportDefs.h"
#include "platform/support/TypeCodes.h"

// A field of the settings: its name in the message and the type of its
// values.
struct SettingsKey {
  const char* name;
  type_code type;
};

// The main window's frame on screen, one value.
inline constexpr SettingsKey kWindowFrameKey{"WindowFrame", B_RECT_TYPE};
inline constexpr BRect kDefaultWindowFrame(30, 40, 495, 538);

// The character set of outgoing text, one value: a row of the tables in
// delivery/Encodings.h. The default is the row of UTF-8, which writes
// every character (kNoConversionIndex there).
inline constexpr SettingsKey kEncodingKey{"encoding", B_INT32_TYPE};
inline constexpr int32 kDefaultEncoding = 10;

// The user's own SMTP servers: three parallel lists, read and edited only
// through ServerList (common/ServerList.h). None by default.
inline constexpr SettingsKey kServerNickKey{"ServerNick", B_STRING_TYPE};
inline constexpr SettingsKey kServerHostKey{"ServerHost", B_STRING_TYPE};
inline constexpr SettingsKey kServerPortKey{"ServerPort", B_INT32_TYPE};

// Whether each mail sent is kept in the sent folder (delivery/SentFolder.h),
// one value. On by default, and so for a file written before the key was.
inline constexpr SettingsKey kKeepSentCopyKey{"KeepSentCopy", B_BOOL_TYPE};
inline constexpr bool kDefaultKeepSentCopy = true;

// The signature that ends each new compose form, after "-- " on a line of
// its own (the text as typed, lines ending in LF), one value. None by
// default, and so for a file written before the key was.
inline constexpr SettingsKey kSignatureKey{"Signature", B_STRING_TYPE};

// Whether a send that fails for now (the server cannot be reached) keeps
// its mail in the outbox, where the outbox's sender tries it again by
// itself (app/OutboxSender.h), one value. Off by default, and so for a
// file written before the key was: such a send then fails as it always did.
inline constexpr SettingsKey kQueueWhenUnreachableKey{"QueueWhenUnreachable", B_BOOL_TYPE};
inline constexpr bool kDefaultQueueWhenUnreachable = false;

// Whether the message text and the Subject are checked for spelling as
// they are typed, in the dictionary of kSpellingLanguageKey, one value.
// On by default where that dictionary is installed, and so for a file
// written before the key was (its readers take the default where the key
// is missing; a load adds none); without the dictionary nothing is
// checked either way, and the configuration window shows the box off.
inline constexpr SettingsKey kCheckSpellingKey{"CheckSpelling", B_BOOL_TYPE};
inline constexpr bool kDefaultCheckSpelling = true;

// The language of the spelling's dictionary, one value: a tag as Enchant
// lists its dictionaries ("en_US", "de_DE"). Without the key, as in a
// file written before it was, the desktop's language
// (SpellChecker::LocaleLanguage); read through SpellingLanguage
// (common/SpellingLanguage.h).
inline constexpr SettingsKey kSpellingLanguageKey{"SpellingLanguage", B_STRING_TYPE};
