// SPDX-License-Identifier: MIT
#include "compose/RecipientMenu.h"

#include <map>

#include "app/CommandCodes.h"
#include "platform/app/BMessage.h"
#include "platform/interface/BMenu.h"
#include "platform/interface/BMenuItem.h"

namespace {

constexpr char kOtherInitial[] = "#";

BMenuItem* MakeItem(const Person& person, BHandler* target) {
  BMessage* choice = new BMessage(MSG_RECIPIENT_SELECTED);
  choice->AddString("email", person.email.String());
  BMenuItem* item = new BMenuItem(person.nickname.String(), choice, 0, 0);
  item->SetTarget(target);
  return item;
}

// Sorts "#" after every other label.
struct InitialOrder {
  bool operator()(const std::string& a, const std::string& b) const {
    if ((a == kOtherInitial) != (b == kOtherInitial)) return b == kOtherInitial;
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
  return std::string(nickname, length);
}

std::vector<BMenuItem*> RecipientMenu::MakeItems(const std::vector<Person>& people, BHandler* target) {
  std::vector<BMenuItem*> items;
  if (people.size() <= kFlatLimit) {
    items.reserve(people.size());
    for (const Person& person : people) items.push_back(MakeItem(person, target));
    return items;
  }
  std::map<std::string, std::vector<BMenuItem*>, InitialOrder> groups;
  for (const Person& person : people)
    groups[Initial(person.nickname.String())].push_back(MakeItem(person, target));
  for (auto& [initial, members] : groups) {
    BMenu* submenu = new BMenu(initial.c_str(), B_ITEMS_IN_COLUMN);
    submenu->AddItems(std::move(members));
    items.push_back(new BMenuItem(submenu));
  }
  return items;
}
