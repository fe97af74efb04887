// SPDX-License-Identifier: MIT
// The application object: it owns the program's settings (the
// configuration message, command code MSG_SETTINGS), reads them from the
// settings file when it is made and writes them back when it goes.
#pragma once

#include <atomic>
#include <memory>

#include "platform/app/BApplication.h"
#include "platform/app/BMessage.h"
#include "platform/app/BMessenger.h"
#include "platform/interface/DisplayedFrame.h"

class ConfigWindow;
class VelmoWindow;

class Velmo : public BApplication {
 public:
  // The settings of the program take some KiB; 4 MiB hold some ninety
  // thousand stored servers of ordinary names. A larger file is taken as
  // damaged rather than loaded: held in memory as a message it would take
  // many times its size.
  static constexpr size_t kMaxSettingsBytes = 4 * 1024 * 1024;

  // Builds the application with the signature kVelmoSignature, loads the
  // settings (LoadConfig), and makes and shows the main window at the
  // stored frame.
  Velmo();
  // Saves the settings (SaveConfig): the one place where the program
  // writes what it keeps when it ends, whichever way it was asked to.
  ~Velmo() override;

  // Takes the main window's frame as the display has it (a move just
  // before the request, or after the window closed, still counts), cuts
  // short a send of the OutboxSender, then quits as every application
  // does.
  bool QuitRequested() override;

  // Keeps the window frame, opens the configuration window and the Outbox
  // window (one each), applies new settings, passes MSG_OUTBOX_CHANGED on
  // to the Outbox window and MSG_OUTBOX_QUEUED to the OutboxSender; drops
  // B_SIMPLE_DATA.
  void MessageReceived(BMessage* message) override;
  // Posts the first argument that begins with "mailto:", in any letter
  // case, to the main window as MSG_ARGUMENT; then the files named after
  // "--attach" (app/LaunchOptions.h; absolute names, as the launcher makes
  // them), if any, to the compose view as one MSG_ATTACH_FILES.
  // kOutboxQueuedArgument (a replicant's hand-over) goes to the
  // OutboxSender as MSG_OUTBOX_QUEUED.
  void ArgvReceived(int32 argc, char** argv) override;
  // Without a mail link or files at the start, the main window restores
  // the newest draft; then an OutboxSender starts to send what the outbox
  // holds.
  void ReadyToRun() override;

  // Fills the configuration message from the settings file, or with the
  // defaults where the file is missing, damaged (over kMaxSettingsBytes
  // counts as damaged) or lacks a field: "WindowFrame" (30, 40, 495, 538)
  // and "encoding" 10 (UTF-8), as common/SettingsKeys.h names them.
  // Afterwards both are present with their types and the command code is
  // MSG_SETTINGS. Every other field of the file is kept as it is. A file that is there but cannot be read or
  // decoded is renamed "Velmo.cf.damaged" beside it (replacing an older
  // one), so that the next save does not destroy it. Nothing is reported.
  void LoadConfig();
  // Writes the configuration message whole to the settings file, replacing
  // the old file in one step. When it cannot be written nothing is
  // reported and the old file stays as it was.
  void SaveConfig();

  // The configuration message; touched only on the application's thread.
  const BMessage& Config() const { return *fConfig; }
  // The main window, or null once it has closed. Tests use it.
  VelmoWindow* MainWindow() const { return fMainWindow; }

 private:
  // Locks the main window if it still exists; its thread may have ended
  // it (the close box) while a message for us was queued.
  bool LockMainWindow();
  void PostLink(int32 argc, char** argv);
  void PostFiles(int32 argc, char** argv);
  void StoreWindowFrame();
  // `frame` of the main window as the settings keep it: without the Cc
  // and Bcc lines.
  BRect FormFrame(BRect frame) const;
  void OpenConfigWindow();
  void OpenOutboxWindow();
  void ApplySettings(const BMessage* settings);

  BMessage* fConfig;         // owned
  VelmoWindow* fMainWindow;  // owned by its own thread once shown
  int64 fMainWindowId;
  BMessenger fMainWindowMessenger;  // safe to use after the window closed
  BMessenger fComposeMessenger;     // its compose view; likewise
  DisplayedFrame fMainWindowFrame;  // likewise
  // What the Cc and Bcc lines and the attachments add to the window's
  // height; likewise.
  std::shared_ptr<const std::atomic<float>> fAddedHeight;
  ConfigWindow* fConfigWindow = nullptr;  // not owned; never used after it closed
  bool fConfigOpen = false;
  bool fFormFromLaunch = false;  // a link or files at the start
  int64 fOutboxSenderId = -1;    // the OutboxSender's looper, once ReadyToRun made it
  BMessenger fOutboxSender;      // the same; posts to it are dropped before and after
  BMessenger fOutboxWindow;      // while fOutboxOpen
  bool fOutboxOpen = false;
};
