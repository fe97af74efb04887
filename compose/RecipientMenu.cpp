// SPDX-License-Identifier: MIT
#include "compose/RecipientMenu.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <map>
#include <utility>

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

// The submenu item `label` holding `members`. Past kFlatLimit they go
// into submenus of kFlatLimit each, labelled by the first and the last
// label they hold, so that no opening makes more items than that on the
// screen (a hundred thousand items in one menu take seconds and hundreds
// of MiB there).
BMenuItem* MakeSubmenu(const std::string& label, std::vector<BMenuItem*> members) {
  constexpr size_t kMost = RecipientMenu::kFlatLimit;
  if (members.size() > kMost) {
    std::vector<BMenuItem*> parts;
    for (size_t start = 0; start < members.size(); start += kMost) {
      const size_t end = std::min(members.size(), start + kMost);
      const std::string range = std::string(members[start]->Label()) + " \u2013 " + members[end - 1]->Label();
      parts.push_back(MakeSubmenu(
          range, {members.begin() + std::ptrdiff_t(start), members.begin() + std::ptrdiff_t(end)}));
    }
    members = std::move(parts);
  }
  BMenu* submenu = new BMenu(label.c_str(), B_ITEMS_IN_COLUMN);
  submenu->AddItems(std::move(members));
  return new BMenuItem(submenu);
}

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
  assert(addresses && addresses->size() == people.size());
  std::vector<BMenuItem*> items;
  if (people.size() <= kFlatLimit) {
    items.reserve(people.size());
    for (size_t i = 0; i < people.size(); i++) items.push_back(MakeItem(people[i], addresses, i, target));
    return items;
  }
  std::map<std::string, std::vector<BMenuItem*>, InitialOrder> groups;
  for (size_t i = 0; i < people.size(); i++)
    groups[Initial(people[i].nickname.String())].push_back(MakeItem(people[i], addresses, i, target));
  for (auto& [initial, members] : groups) items.push_back(MakeSubmenu(initial, std::move(members)));
  return items;
}
