// SPDX-License-Identifier: MIT
// The shelf program's window: a shelf fills it. Its replicants are stored
// in the shelf's file under the settings folder; closing the window stores
// them as they are and ends the program.
#pragma once

#include "platform/interface/BWindow.h"
#include "platform/support/Translation.h"

class BShelf;

class ShelfWindow : public BWindow {
 public:
  // The title is kShelfTitle.
  explicit ShelfWindow(BRect frame);
  ~ShelfWindow() override;

  // Stores the replicants and asks the application to quit; always true.
  bool QuitRequested() override;

  BShelf* Shelf() const { return fShelf; }

  static constexpr char kShelfTitle[] = N_("Velmo Shelf");
  // Where the shelf keeps its replicants.
  static constexpr char kStorePath[] = "/boot/home/config/settings/VelmoShelf";

 private:
  BShelf* fShelf;  // owned
};
