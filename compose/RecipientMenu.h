// SPDX-License-Identifier: MIT
// The items of the recipient menu ("Send To") for the people of the People
// folder: one item per person (a RecipientItem), labelled with the nickname
// and sending MSG_RECIPIENT_SELECTED with the address as "email", in folder
// order. Up
// to kFlatLimit people the menu is that flat list; past it the items go
// into one submenu per initial letter, so that the menu stays usable with
// a hundred thousand people.
#pragma once

#include <string>
#include <vector>

#include "compose/PeopleFolder.h"
#include "compose/RecipientItem.h"
#include "platform/support/Translation.h"

class BHandler;
class BMenuItem;

class RecipientMenu {
 public:
  static constexpr size_t kFlatLimit = 2000;
  // The label of the item the menu shows until the folder has been read.
  static constexpr char kReadingLabel[] = N_("Reading contacts\u2026");

  // The menu's items for `people`, each targeting `target` and sending the
  // address at its person's index in `addresses`, which holds one address
  // per person in the same order (it is shared by the items); the caller
  // owns them (it hands them to the menu). Submenus come in the order of
  // their labels: "A" to "Z" (a nickname's first letter, either case),
  // then other first characters each with its own, then "#" for nicknames
  // that begin with a digit, a sign or nothing; within one, folder order.
  // A submenu of more than kFlatLimit people holds instead submenus of
  // kFlatLimit each (the last fewer), in order, each labelled "first –
  // last" by the labels it begins and ends with.
  static std::vector<BMenuItem*> MakeItems(const std::vector<Person>& people,
                                           const RecipientItem::Addresses& addresses, BHandler* target);
  // The submenu label a nickname goes under.
  static std::string Initial(const char* nickname);
};
