// SPDX-License-Identifier: MIT
// Velmo running for one test (VelmoFixture) with the shelf program's window
// open beside it in the same process, on the offscreen platform: the
// compose view is archived in the main window and restored into the shelf,
// where it runs on the shelf window's thread.
#pragma once

#include <functional>
#include <string>

#include "tests/support/VelmoFixture.h"

class ShelfWindow;
class VelmoView;

class ShelfFixture : public VelmoFixture {
 protected:
  // The shelf's store under the temporary home.
  static constexpr char kStoreFile[] = ".config/VelmoShelf";

  // Opens and shows a shelf window, its replicants rebuilt from the store.
  // It ends with the program, or by CloseShelf.
  ShelfWindow* OpenShelf();
  // Closes the shelf window as its close box does, but leaves Velmo
  // running (the shelf program would end): its replicants are stored.
  ::testing::AssertionResult CloseShelf();

  // The main window's compose view archived, the main window locked.
  BMessage ArchiveMainView(bool deep) const;
  // Adds the replicant that `archive` builds to the shelf at `where`;
  // returns it as a compose view, or null.
  VelmoView* Restore(BMessage archive, BPoint where = BPoint(10, 10));
  // Runs `work` with the shelf window locked, from the GUI thread.
  void InShelf(const std::function<void()>& work) const;
  // Waits until `check`, run with the shelf window locked, holds.
  bool WaitInShelf(const std::function<bool()>& check) const;
  // The shelf's replicant count, read on its side.
  int32 CountReplicants() const;

  ShelfWindow* Shelf() const { return fShelf; }

 private:
  ShelfWindow* fShelf = nullptr;
};
