// SPDX-License-Identifier: MIT
// Objects that can store themselves in a BMessage and be rebuilt from it.
//
// An archive carries in "class" the names of the classes that archived into
// it, one value each, base classes first (each Archive lets its base
// archive first, then adds its own name), so the last value names the most
// derived class: the one instantiate_object builds. It may carry "add_on",
// the signature of the application whose library defines the class.
#pragma once

#include "platform/app/BMessage.h"

class BArchivable {
 public:
  BArchivable() = default;
  explicit BArchivable(BMessage* archive);
  virtual ~BArchivable();
  // Fills `archive`; deep asks children to archive themselves too. The base
  // adds nothing; B_BAD_VALUE for a null archive.
  virtual status_t Archive(BMessage* archive, bool deep = true) const;
};

// Builds an object from an archive, or returns null.
typedef BArchivable* (*instantiation_func)(BMessage* archive);

// Makes `className` known to instantiate_object (a later registration of
// the same name replaces the earlier). Each library registers its
// archivable classes when it is loaded. Thread-safe.
void register_instantiation_func(const char* className, instantiation_func func);
// The function registered for the archive's last "class" value, or null.
instantiation_func find_instantiation_func(BMessage* archive);
// Builds the object that the archive describes; null when its class is
// unknown (after loading the image of the installed application that
// "add_on" names, see AddOnImage.h) or the archive is not an archive. The
// caller owns the result.
BArchivable* instantiate_object(BMessage* archive);

// Registers a class at load time: static BArchivableRegistration r("X", X::Instantiate);
struct BArchivableRegistration {
  BArchivableRegistration(const char* className, instantiation_func func) {
    register_instantiation_func(className, func);
  }
};
