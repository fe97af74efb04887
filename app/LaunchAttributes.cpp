// SPDX-License-Identifier: MIT
// Velmo's launch attributes: one instance per user, so that a mail link
// followed while Velmo runs fills the open window; its desktop entry, the
// handler of mail links.
#include "platform/launch/LaunchAttributes.h"
#include "common/CommandCodes.h"
#include "packaging/velmo_version.h"

namespace {

const BLaunchAttributes kVelmoAttributes(kVelmoSignature, B_SINGLE_LAUNCH, kVelmoDesktopId);

}  // namespace
