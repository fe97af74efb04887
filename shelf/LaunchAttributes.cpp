// The shelf's launch attributes: one instance per user, since one store
// holds the user's replicants.
#include "packaging/velmo_version.h"
#include "platform/launch/LaunchAttributes.h"
#include "shelf/VelmoShelf.h"

namespace {

const BLaunchAttributes kShelfAttributes(kShelfSignature, B_SINGLE_LAUNCH, kShelfDesktopId);

}  // namespace
