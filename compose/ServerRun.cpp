// SPDX-License-Identifier: MIT
#include "compose/ServerRun.h"

#include "common/ServerList.h"
#include "compose/ServerItem.h"

// Serves labels and items from the settings on demand, while the count stays as it was at
// construction.
ServerRun::ServerRun(BMessage* settings, BHandler* target)
    : fSettings(settings), fTarget(target), fCount(ServerList(settings).CountServers()) {}

const char* ServerRun::LabelAt(int32 index) const { return ServerList(fSettings).NickAt(index); }

BMenuItem* ServerRun::MakeItem(int32 index, const char* label) const {
  // The run's index is passed on unchanged, so item 3 looks up server 3.
  BMenuItem* item = new ServerItem(label, fSettings, index);
  item->SetTarget(fTarget);
  return item;
}
