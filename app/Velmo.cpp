// SPDX-License-Identifier: MIT
#include "app/Velmo.h"

#include <cstring>
#include <string>

#include "app/LaunchOptions.h"
#include "app/OutboxSender.h"
#include "app/OutboxWindow.h"
#include "common/CommandCodes.h"
#include "common/SettingsKeys.h"
#include "compose/VelmoView.h"
#include "compose/VelmoWindow.h"
#include "config/ConfigWindow.h"
#include "delivery/Encodings.h"
#include "platform/interface/InterfaceDefs.h"
#include "platform/launch/CommandLine.h"
#include "platform/storage/AtomicWrite.h"
#include "platform/storage/BEntry.h"
#include "platform/storage/BoundedRead.h"
#include "platform/support/Translation.h"

namespace {

constexpr char kSettingsPath[] = "/boot/home/config/settings/Velmo.cf";
// UTF-8 writes every character, so a new user's mail never needs the
// question of a set that lacks one.
static_assert(kDefaultEncoding == kNoConversionIndex, "a first start sends UTF-8");
// Where a settings file that could not be loaded is kept (replacing an
// older one), so that the next save does not destroy it.
constexpr char kDamagedName[] = "Velmo.cf.damaged";

// True when `key` holds at least one value of its type. A field of the
// name with another type (only a file written outside the program has one)
// is removed, so that the default can take its place and later code can
// replace it in place.
bool HasTyped(BMessage* message, const SettingsKey& key) {
  type_code found;
  if (message->GetInfo(key.name, &found) == B_NAME_NOT_FOUND) return false;
  if (found == key.type) return true;
  message->RemoveName(key.name);
  return false;
}

}  // namespace

Velmo::Velmo() : BApplication(kVelmoSignature), fConfig(new BMessage(MSG_SETTINGS)) {
  LoadConfig();
  BRect frame;
  fConfig->FindRect(kWindowFrameKey.name, &frame);
  fMainWindow = new VelmoWindow(frame, "Velmo", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0,
                                B_CURRENT_WORKSPACE, *fConfig);
  fMainWindowId = fMainWindow->Id();
  fMainWindowMessenger = BMessenger(fMainWindow);
  fComposeMessenger = BMessenger(fMainWindow->fComposeView, fMainWindow);
  fMainWindowFrame = fMainWindow->DisplayFrame();
  fAddedHeight = fMainWindow->fComposeView->AddedHeight();
  fMainWindow->Show();
  fConfigOpen = false;
}

Velmo::~Velmo() {
  SaveConfig();
  delete fConfig;
}

bool Velmo::QuitRequested() {
  fConfig->ReplaceRect(kWindowFrameKey.name, FormFrame(fMainWindowFrame.Get()));
  // A send of a left-over mail must not hold up the quit: cut short, it
  // fails for now and the mail waits for the next start.
  BLooper::InterruptById(fOutboxSenderId);
  return BApplication::QuitRequested();
}

void Velmo::LoadConfig() {
  std::string bytes;
  const status_t read = read_file_bounded(kSettingsPath, Velmo::kMaxSettingsBytes, &bytes);
  // A file that does not decode leaves the message empty, and so does one
  // too large; the defaults below then fill it.
  const bool decoded = read == B_OK && fConfig->Unflatten(bytes.data(), ssize_t(bytes.size())) == B_OK;
  if (read == B_BUFFER_OVERFLOW) fConfig->MakeEmpty();
  // Moved aside silently; when it cannot be, neither can a save replace it.
  if (!decoded && read != B_ENTRY_NOT_FOUND) BEntry(kSettingsPath).Rename(kDamagedName, true);
  // Whatever the file held, the configuration window's Save must be
  // recognised by this code.
  fConfig->what = MSG_SETTINGS;
  if (!HasTyped(fConfig, kWindowFrameKey)) fConfig->AddRect(kWindowFrameKey.name, kDefaultWindowFrame);
  if (!HasTyped(fConfig, kEncodingKey)) fConfig->AddInt32(kEncodingKey.name, kDefaultEncoding);
  if (!HasTyped(fConfig, kKeepSentCopyKey)) fConfig->AddBool(kKeepSentCopyKey.name, kDefaultKeepSentCopy);
  if (!HasTyped(fConfig, kQueueWhenUnreachableKey))
    fConfig->AddBool(kQueueWhenUnreachableKey.name, kDefaultQueueWhenUnreachable);
}

void Velmo::SaveConfig() {
  // Written whole to a temporary file and renamed over the old one, so a
  // failure or a crash never leaves half a settings file. A failure is
  // silent: the settings stay in memory and the next save tries again.
  std::string flattened = fConfig->Flatten();
  write_file_atomically(kSettingsPath, flattened.data(), flattened.size());
}

void Velmo::MessageReceived(BMessage* message) {
  switch (message->what) {
    case MSG_FRAME_CHANGED:
      StoreWindowFrame();
      break;
    case MSG_OPEN_CONFIG:
      OpenConfigWindow();
      break;
    case MSG_SETTINGS:
      ApplySettings(message);
      break;
    case MSG_CONFIG_CLOSED:
      fConfigOpen = false;
      break;
    case MSG_OPEN_OUTBOX:
      OpenOutboxWindow();
      break;
    case MSG_OUTBOX_CLOSED:
      fOutboxOpen = false;
      break;
    case MSG_OUTBOX_CHANGED:
      if (fOutboxOpen) fOutboxWindow.SendMessage(message);
      break;
    case MSG_OUTBOX_QUEUED:
      fOutboxSender.SendMessage(message);
      break;
    case B_SIMPLE_DATA:
      break;
    default:
      BApplication::MessageReceived(message);
  }
}

// The link first: it replaces the form, and the files go into the form
// it made.
void Velmo::ArgvReceived(int32 argc, char** argv) {
  PostLink(argc, argv);
  PostFiles(argc, argv);
}

void Velmo::PostLink(int32 argc, char** argv) {
  for (int32 i = 0; i < argc; i++) {
    if (strcmp(argv[i], kOutboxQueuedArgument) == 0) fOutboxSender.SendMessage(MSG_OUTBOX_QUEUED);
    if (!BString(argv[i]).IStartsWith(kLinkScheme)) continue;
    BMessage link(MSG_ARGUMENT);
    link.AddString("Argument", argv[i]);
    fMainWindowMessenger.SendMessage(&link);
    fFormFromLaunch = true;
    return;
  }
}

void Velmo::PostFiles(int32 argc, char** argv) {
  const std::vector<int> files = CommandLine::FileArguments(argc, argv, kAttachOption, kLinkScheme);
  if (files.empty()) return;
  BMessage attach(MSG_ATTACH_FILES);
  for (const int i : files) attach.AddString("path", argv[i]);
  fComposeMessenger.SendMessage(&attach);
  fFormFromLaunch = true;
}

void Velmo::ReadyToRun() {
  if (!fFormFromLaunch) fMainWindowMessenger.SendMessage(MSG_RESTORE_DRAFT);
  // Quit with the other loopers when the application ends.
  OutboxSender* sender = new OutboxSender(fMainWindowMessenger);
  fOutboxSenderId = sender->Id();
  fOutboxSender = BMessenger(nullptr, sender);
  sender->Run();
  sender->PostMessage(MSG_SEND_OUTBOX);
}

bool Velmo::LockMainWindow() {
  if (BLooper::LockLooperById(fMainWindowId) != nullptr) return true;
  fMainWindow = nullptr;
  return false;
}

void Velmo::StoreWindowFrame() {
  if (!LockMainWindow()) return;
  fConfig->ReplaceRect(kWindowFrameKey.name, FormFrame(fMainWindow->Frame()));
  fMainWindow->Unlock();
}

BRect Velmo::FormFrame(BRect frame) const {
  frame.bottom -= fAddedHeight->load();
  return frame;
}

void Velmo::OpenConfigWindow() {
  if (fConfigOpen) return;
  fConfigWindow = new ConfigWindow(T("Velmo Configuration"), fConfig);
  fConfigWindow->Show();
  fConfigOpen = true;
}

void Velmo::OpenOutboxWindow() {
  if (fOutboxOpen) return;
  OutboxWindow* window = new OutboxWindow(fOutboxSender);
  fOutboxWindow = BMessenger(window);
  window->Show();
  fOutboxOpen = true;
}

void Velmo::ApplySettings(const BMessage* settings) {
  *fConfig = *settings;
  if (LockMainWindow()) {
    fConfig->ReplaceRect(kWindowFrameKey.name, FormFrame(fMainWindow->Frame()));
    *fMainWindow->fComposeView->fConfig = *fConfig;
    fMainWindow->fComposeView->RebuildServerMenu();
    fMainWindow->fComposeView->UpdateSpelling();
    fMainWindow->Unlock();
  }
  SaveConfig();
}
