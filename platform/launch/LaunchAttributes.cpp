#include "platform/launch/LaunchAttributes.h"

#include <cassert>

namespace {

const BLaunchAttributes* gProgramAttributes = nullptr;

}  // namespace

BLaunchAttributes::BLaunchAttributes(const char* signature, uint32 launchMode)
    : fSignature(signature), fLaunchMode(launchMode) {
  assert(!gProgramAttributes && "a program states its launch attributes once");
  gProgramAttributes = this;
}

const BLaunchAttributes* BLaunchAttributes::OfProgram() { return gProgramAttributes; }
