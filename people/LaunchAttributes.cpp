// The People editor's launch attributes: each start opens a window of its
// own, so that "Add new contact" twice gives two people to fill in.
#include "people/VelmoPeople.h"
#include "platform/app/LaunchAttributes.h"

namespace {

const BLaunchAttributes kPeopleAttributes(kPeopleSignature, B_MULTIPLE_LAUNCH);

}  // namespace
