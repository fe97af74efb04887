// SPDX-License-Identifier: MIT
#include "compose/PasswordWindow.h"

#include <algorithm>
#include <cstring>

#include "platform/interface/BButton.h"
#include "platform/interface/BCheckBox.h"
#include "platform/interface/BStringView.h"
#include "platform/interface/BTextControl.h"
#include "platform/interface/BView.h"
#include "platform/support/Translation.h"

namespace {

// The window's own messages, from its two buttons.
constexpr uint32 kOk = 1;
constexpr uint32 kCancel = 2;
// Bounds() runs from 0 to 359 across, so views placed from 10 to 349 keep a margin of 10 on both
// sides.
const BRect kFrame(200, 200, 559, 329);

}  // namespace

PasswordWindow::PasswordWindow(const std::string& user, const std::string& host,
                               std::shared_ptr<Answer> answer)
    : BWindow(kFrame, T("Password"), B_TITLED_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE),
      fAnswer(std::move(answer)) {
  BView* back = new BView(Bounds(), "password_back", B_FOLLOW_ALL, B_WILL_DRAW);
  back->SetViewColor(216, 216, 216);
  AddChild(back);
  const std::string prompt = Format(T("Password of %s at %s:"), user.c_str(), host.c_str());
  back->AddChild(new BStringView(BRect(10, 10, 349, 28), "T_prompt", prompt.c_str()));
  fField = new BTextControl(BRect(10, 36, 349, 56), "T_password", T("Password"), "", nullptr);
  fField->HideTyping(true);
  back->AddChild(fField);
  // Wider where a translated label needs it.
  fField->SetDivider(std::max(70.0f, fField->StringWidth(fField->Label()) + 6));
  fRemember = new BCheckBox(BRect(10, 64, 349, 84), "C_remember", T("Remember in the keyring"), nullptr);
  back->AddChild(fRemember);
  back->AddChild(new BButton(BRect(180, 96, 260, 120), "B_cancel", T("Cancel"), new BMessage(kCancel)));
  BButton* ok = new BButton(BRect(270, 96, 349, 120), "B_ok", T("OK"), new BMessage(kOk));
  ok->MakeDefault();  // Return in the field answers
  back->AddChild(ok);
}

// Does nothing when OK or Cancel has already answered, since Answered keeps the first answer.
PasswordWindow::~PasswordWindow() { Answered(false); }

bool PasswordWindow::Ask(const std::string& user, const std::string& host, SecretText* password,
                         bool* remember) {
  // Shared by the window and this thread, so it lives until the later of the two lets go of it.
  auto answer = std::make_shared<Answer>();
  (new PasswordWindow(user, host, answer))->Show();
  std::unique_lock<std::mutex> hold(answer->lock);
  // The condition is tested before sleeping, so an answer given before this line is not missed,
  // and a wake without an answer goes back to waiting.
  answer->done.wait(hold, [&answer] { return answer->answered; });
  *password = answer->password;
  *remember = answer->accepted && answer->remember;
  // The password has been handed over, so the shared copy is cleared while the lock is still held.
  answer->password.Clear();
  if (!answer->accepted) password->Clear();
  return answer->accepted;
}

void PasswordWindow::MessageReceived(BMessage* message) {
  switch (message->what) {
    case kOk:
    case kCancel:
      // The answer must be recorded before Quit, which destroys the window: the destructor would
      // otherwise answer Cancel even after OK.
      Answered(message->what == kOk);
      Quit();
      break;
    default:
      BWindow::MessageReceived(message);
  }
}

bool PasswordWindow::QuitRequested() {
  Answered(false);
  return true;
}

void PasswordWindow::Answered(bool accepted) {
  std::lock_guard<std::mutex> hold(fAnswer->lock);
  // The first answer stands. After OK, the destructor's call with false returns here and the
  // accepted password stays.
  if (fAnswer->answered) return;
  if (accepted) {
    const char* typed = fField->Text();
    // The text is copied before the field is emptied, because `typed` points into the field's own
    // text.
    fAnswer->password.SetTo(typed, strlen(typed));
    fField->SetText("");
  }
  fAnswer->remember = fRemember->Value() == B_CONTROL_ON;
  fAnswer->accepted = accepted;
  fAnswer->answered = true;
  // The lock is still held here, so the waiting thread goes on only after this method returns and
  // sees every field set.
  fAnswer->done.notify_all();
}
