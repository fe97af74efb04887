// SPDX-License-Identifier: MIT
// The people that one read of the People folder gathers, within a bound
// on what they may hold in all: a number of people and a budget of bytes
// of their labels and addresses. Each person costs memory again in the
// recipient menu and in the To field's completions, so a folder that
// holds more (an export of millions of addresses, a hostile file) gives
// the first people that fit, in folder order, and a count of the people
// left out.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "compose/PeopleFolder.h"

class PeopleList {
 public:
  // The largest folder whose cost the benchmarks hold to their goals;
  // far beyond an address book kept by hand.
  static constexpr size_t kMaxPeople = 100000;
  // The labels' and addresses' bytes together: 83 bytes a person at
  // kMaxPeople, where a name and an address usually take under 50.
  static constexpr size_t kMaxTextBytes = 8 * 1024 * 1024;

  // Whether one more person whose label and address take these many
  // bytes fits within both bounds.
  bool Fits(size_t labelBytes, size_t addressBytes) const;
  // Appends `person` when it fits; otherwise counts it as left out.
  void Add(Person person);
  // Counts `count` more people left out, for a reader that knows they
  // would not fit without making them.
  void LeaveOut(size_t count) { fLeftOut += count; }

  // How many more people fit, and how many more bytes of text.
  size_t RoomForPeople() const { return kMaxPeople - fPeople.size(); }
  size_t RoomForText() const { return kMaxTextBytes - fTextBytes; }

  // The people, moved out to the caller; the list is done with
  // afterwards (only LeftOut still counts).
  std::vector<Person> TakePeople() { return std::exchange(fPeople, {}); }
  // The people that did not fit.
  size_t LeftOut() const { return fLeftOut; }

 private:
  std::vector<Person> fPeople;
  size_t fTextBytes = 0;
  size_t fLeftOut = 0;
};
