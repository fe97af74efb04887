// SPDX-License-Identifier: MIT
#include "shelf/ShelfWindow.h"

#include "platform/app/BApplication.h"
#include "platform/interface/BShelf.h"
#include "platform/support/Translation.h"

// Fills the window with one view that hosts the shelf; closing saves the replicants before the
// application is asked to quit.
ShelfWindow::ShelfWindow(BRect frame)
    : BWindow(frame, T(kShelfTitle), B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0) {
  // Following all sides keeps the shelf's area as large as the window when it is resized.
  BView* shelfView = new BView(Bounds(), "V_shelf", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
  shelfView->SetViewColor(200, 205, 215);
  AddChild(shelfView);
  fShelf = new BShelf(kStorePath, shelfView);
}

ShelfWindow::~ShelfWindow() { delete fShelf; }

bool ShelfWindow::QuitRequested() {
  fShelf->Save();
  be_app->PostMessage(B_QUIT_REQUESTED);
  return true;
}
