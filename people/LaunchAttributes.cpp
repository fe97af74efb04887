// SPDX-License-Identifier: MIT
// The People editor's launch attributes: each start opens a window of its
// own, so that "Add new contact" twice gives two people to fill in.
#include "platform/launch/LaunchAttributes.h"
#include "packaging/velmo_version.h"
#include "people/VelmoPeople.h"

namespace {

const BLaunchAttributes kPeopleAttributes(kPeopleSignature, B_MULTIPLE_LAUNCH, kPeopleDesktopId);

}  // namespace
