// SPDX-License-Identifier: MIT
#include "platform/launch/LaunchAttributes.h"

#include <cassert>

namespace {

// Holds the one attributes object a program constructs, for OfProgram to return; null is set at
// compile time, so no constructor's registration is overwritten later.
const BLaunchAttributes* gProgramAttributes = nullptr;

}  // namespace

BLaunchAttributes::BLaunchAttributes(const char* signature, uint32 launchMode, const char* desktopId)
    : fSignature(signature), fLaunchMode(launchMode), fDesktopId(desktopId) {
  assert(!gProgramAttributes && "a program states its launch attributes once");
  gProgramAttributes = this;
}

const BLaunchAttributes* BLaunchAttributes::OfProgram() { return gProgramAttributes; }
