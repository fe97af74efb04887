// SPDX-License-Identifier: MIT
#include "compose/PeopleList.h"

#include <utility>

// Admits a person only while both bounds hold; one too long is counted, and a shorter one after it
// may still fit.
bool PeopleList::Fits(size_t labelBytes, size_t addressBytes) const {
  // Testing the label first keeps the subtraction from wrapping: with 10 bytes left, 8 and 3 fail
  // because 3 > 2.
  return fPeople.size() < kMaxPeople && labelBytes <= RoomForText() &&
         addressBytes <= RoomForText() - labelBytes;
}

void PeopleList::Add(Person person) {
  const size_t label = size_t(person.nickname.Length());
  const size_t address = size_t(person.email.Length());
  if (!Fits(label, address)) {
    fLeftOut++;
    return;
  }
  fTextBytes += label + address;
  fPeople.push_back(std::move(person));
}
