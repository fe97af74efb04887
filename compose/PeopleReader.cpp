// SPDX-License-Identifier: MIT
#include "compose/PeopleReader.h"

#include <string>

// Runs one folder read on its own thread, stores the result under the lock and then tells the
// target to take it. The thread is the last member, so the lock and the stop flag exist before Run
// uses them.
PeopleReader::PeopleReader(const char* path, BMessenger target, uint32 done,
                           std::vector<PeopleFolder::FileReader> readers)
    : fThread(&PeopleReader::Run, this, std::string(path), target, done, std::move(readers)) {}

PeopleReader::~PeopleReader() {
  // Without the flag, the join would wait for the whole folder.
  Stop();
  fThread.join();
}

std::vector<Person> PeopleReader::Take(size_t* leftOut) {
  std::vector<Person> people;
  std::lock_guard<std::mutex> hold(fLock);
  people.swap(fPeople);
  if (leftOut) *leftOut = fLeftOut;
  return people;
}

void PeopleReader::Run(std::string path, BMessenger target, uint32 done,
                       std::vector<PeopleFolder::FileReader> readers) {
  size_t leftOut = 0;
  std::vector<Person> people = PeopleFolder::Read(path.c_str(), readers, &fStop, &leftOut);
  // A stopped read may be partial, so it is neither stored nor announced.
  if (fStop) return;
  {
    std::lock_guard<std::mutex> hold(fLock);
    fPeople = std::move(people);
    fLeftOut = leftOut;
  }
  // Sent after the result is stored, so that a Take prompted by it finds the people.
  target.SendMessage(done);
}
