// SPDX-License-Identifier: MIT
// The shelf's launch attributes: one instance per user, since one store
// holds the user's replicants.
#include "platform/launch/LaunchAttributes.h"
#include "packaging/velmo_version.h"
#include "shelf/VelmoShelf.h"

namespace {

const BLaunchAttributes kShelfAttributes(kShelfSignature, B_SINGLE_LAUNCH, kShelfDesktopId);

}  // namespace
