// SPDX-License-Identifier: MIT
// The shelf program: one window whose whole content is a shelf, into which
// the user drags replicants (Velmo's compose form, for one) that keep
// working there and come back at the next start.
#pragma once

#include "platform/app/BApplication.h"

// The shelf program's signature.
inline constexpr char kShelfSignature[] = "application/x-vnd.Velmo-Shelf";

class VelmoShelf : public BApplication {
 public:
  // Makes and shows the shelf window, its replicants rebuilt from the store.
  VelmoShelf();
};
