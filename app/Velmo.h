// The application object: it owns the program's settings (the
// configuration message, command code MSG_SETTINGS), reads them from the
// settings file when it is made and writes them back when it goes.
#pragma once

#include "platform/app/BApplication.h"
#include "platform/app/BMessage.h"

class Velmo : public BApplication {
 public:
  // Builds the application with the signature kVelmoSignature and loads
  // the settings (LoadConfig).
  Velmo();
  // Saves the settings (SaveConfig).
  ~Velmo() override;

  // Fills the configuration message from the settings file, or with the
  // defaults where the file is missing, damaged or lacks a field:
  // "WindowFrame" (30, 40, 495, 538) and "encoding" 0. Afterwards both are
  // present with their types and the command code is MSG_SETTINGS. Every
  // other field of the file is kept as it is. Nothing is reported.
  void LoadConfig();
  // Writes the configuration message whole to the settings file, replacing
  // the old file in one step. When it cannot be written nothing is
  // reported and the old file stays as it was.
  void SaveConfig();

  // The configuration message; touched only on the application's thread.
  const BMessage& Config() const { return *fConfig; }

 private:
  BMessage* fConfig;  // owned
};
