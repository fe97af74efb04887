// SPDX-License-Identifier: MIT
// Sends what the outbox holds through an OutboxSender, as a start of velmo
// does in the background, on this thread, and exits: 0 once the outbox is
// empty, 1 while mails are left. Prints "sending" before the first mail.
// No window hears of it: the reports go nowhere.
#include <cstdio>

#include "app/OutboxSender.h"
#include "common/CommandCodes.h"
#include "delivery/Outbox.h"

int main() {
  OutboxSender* sender = new OutboxSender(BMessenger());
  std::puts("sending");
  std::fflush(stdout);
  BMessage send(MSG_SEND_OUTBOX);
  sender->MessageReceived(&send);
  sender->Quit();  // never run: deleted at once
  return Outbox().Names().empty() ? 0 : 1;
}
