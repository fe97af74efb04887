// SPDX-License-Identifier: MIT
#include "compose/RecipientMenu.h"

#include <cassert>
#include <map>

#include "platform/interface/BMenu.h"
#include "platform/interface/BMenuItem.h"

namespace {

constexpr char kOtherInitial[] = "#";

BMenuItem* MakeItem(const Person& person, const RecipientItem::Addresses& addresses, size_t index,
                    BHandler* target) {
  BMenuItem* item = new RecipientItem(person.nickname.String(), addresses, index);
  item->SetTarget(target);
  return item;
}

// Sorts "#" after every other label.
struct InitialOrder {
  bool operator()(const std::string& a, const std::string& b) const {
    // Reached when just one of the two is "#": a comes first if b is that one. Plain byte order
    // would put "#" (0x23) before "A" (0x41).
    if ((a == kOtherInitial) != (b == kOtherInitial)) return b == kOtherInitial;
    // Strings compare as unsigned bytes, so initials beyond ASCII, which start at 0xc0 or higher,
    // follow "Z" (0x5a).
    return a < b;
  }
};

}  // namespace

std::string RecipientMenu::Initial(const char* nickname) {
  const unsigned char first = static_cast<unsigned char>(nickname[0]);
  if (first >= 'a' && first <= 'z') return std::string(1, char(first - 'a' + 'A'));
  if (first >= 'A' && first <= 'Z') return std::string(1, char(first));
  if (first < 0xc0) return kOtherInitial;  // a digit, a sign, nothing, or broken UTF-8
  // A character beyond ASCII: the whole of its UTF-8 sequence.
  size_t length = 1;
  while (length < 4 && (static_cast<unsigned char>(nickname[length]) & 0xc0) == 0x80) length++;
  // For "Éva" (C3 89 76 61) the loop stops at 76 with length 2. The closing NUL stops it too, so a
  // cut sequence is not read past its end.
  return std::string(nickname, length);
}

std::vector<BMenuItem*> RecipientMenu::MakeItems(const std::vector<Person>& people,
                                                 const RecipientItem::Addresses& addresses,
                                                 BHandler* target) {
  // One index serves both lists, so a differing size would give people the wrong address.
  assert(addresses && addresses->size() == people.size());
  std::vector<BMenuItem*> items;
  // The limit itself is still flat: 2000 people give 2000 items, 2001 are grouped.
  if (people.size() <= kFlatLimit) {
    items.reserve(people.size());
    for (size_t i = 0; i < people.size(); i++) items.push_back(MakeItem(people[i], addresses, i, target));
    return items;
  }
  // The map's order becomes the order of the submenus, and appending keeps folder order within
  // each.
  std::map<std::string, std::vector<BMenuItem*>, InitialOrder> groups;
  for (size_t i = 0; i < people.size(); i++)
    groups[Initial(people[i].nickname.String())].push_back(MakeItem(people[i], addresses, i, target));
  for (auto& [initial, members] : groups) {
    BMenu* submenu = new BMenu(initial.c_str(), B_ITEMS_IN_COLUMN);
    // The submenu takes these items, so the result lists only the items that open submenus.
    submenu->AddItems(std::move(members));
    items.push_back(new BMenuItem(submenu));
  }
  return items;
}
