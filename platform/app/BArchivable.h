// Objects that can store themselves in a BMessage and be rebuilt from it.
//
// An archive carries the object's class name in "class" (one value per
// class of its chain, the most derived first is not required: the first
// value names the class to build) and may carry "add_on", the signature of
// the application whose library defines the class.
#pragma once

#include "platform/app/BMessage.h"

class BArchivable {
 public:
  BArchivable() = default;
  explicit BArchivable(BMessage* archive);
  virtual ~BArchivable();
  // Fills `archive`; deep asks children to archive themselves too.
  virtual status_t Archive(BMessage* archive, bool deep = true) const;
};

// Builds an object from an archive, or returns null.
typedef BArchivable* (*instantiation_func)(BMessage* archive);

// Makes `className` known to instantiate_object. Each library registers
// its archivable classes when it is loaded.
void register_instantiation_func(const char* className, instantiation_func func);
// The function registered for the archive's "class", or null.
instantiation_func find_instantiation_func(BMessage* archive);
// Builds the object that the archive describes; null when its class is
// unknown (after trying the library of the application that "add_on"
// names) or the archive is not an archive. The caller owns the result.
BArchivable* instantiate_object(BMessage* archive);

// Registers a class at load time: static BArchivableRegistration r("X", X::Instantiate);
struct BArchivableRegistration {
  BArchivableRegistration(const char* className, instantiation_func func) {
    register_instantiation_func(className, func);
  }
};
