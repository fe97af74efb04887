// SPDX-License-Identifier: MIT
#include "compose/DroppedAddresses.h"

#include <strings.h>

#include <string>
#include <string_view>

#include "compose/MailLink.h"
#include "compose/PeopleList.h"
#include "compose/VCardReader.h"
#include "platform/app/BMessage.h"

namespace {

constexpr char kUriList[] = "text/uri-list";
constexpr const char* kCardTypes[] = {"text/vcard", "text/x-vcard", "text/directory"};

// The bytes of the drop's format `type`; empty when it has none.
std::string_view Format(const BMessage* drop, const char* type) {
  const void* data = nullptr;
  ssize_t size = 0;
  if (drop->FindData(type, B_MIME_TYPE, 0, &data, &size) != B_OK) return {};
  return {static_cast<const char*>(data), size_t(size)};
}

// The "mailto:" lines of a URI list (RFC 2483: lines ended by CR LF, "#"
// for a comment), each added to `addresses`.
void ReadLinks(std::string_view list, DroppedAddresses* addresses) {
  while (!list.empty()) {
    const size_t end = list.find_first_of("\r\n");
    const std::string_view line = list.substr(0, end);
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    if (line.size() < 7 || strncasecmp(line.data(), "mailto:", 7) != 0) continue;
    const MailLink link = MailLink::Parse(std::string(line).c_str());
    DroppedAddresses::Join(&addresses->to, link.to);
    DroppedAddresses::Join(&addresses->cc, link.cc);
    DroppedAddresses::Join(&addresses->bcc, link.bcc);
  }
}

void ReadCards(std::string_view cards, DroppedAddresses* addresses) {
  PeopleList people;
  VCardReader::Read(cards, &people);
  for (const Person& person : people.TakePeople()) DroppedAddresses::Join(&addresses->cards, person.email);
}

}  // namespace

DroppedAddresses DroppedAddresses::Read(const BMessage* drop) {
  DroppedAddresses addresses;
  ReadLinks(Format(drop, kUriList), &addresses);
  // A source may offer one card under several of the types.
  for (const char* type : kCardTypes) {
    const std::string_view cards = Format(drop, type);
    if (cards.empty()) continue;
    ReadCards(cards, &addresses);
    break;
  }
  return addresses;
}

void DroppedAddresses::Join(BString* list, const BString& more) {
  if (more.IsEmpty()) return;
  if (!list->IsEmpty()) *list << ", ";
  *list << more;
}
