// SPDX-License-Identifier: MIT
#include "delivery/DeliveryOutcome.h"

std::string DeliveryOutcome::InWords() const {
  std::string words = text;
  std::string line;
  for (const char c : reply) {
    if (c == '\r') continue;
    if (c != '\n') line += c;
    else if (!line.empty() && line.back() != ' ') line += ' ';
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  if (!line.empty()) words += (words.empty() ? "" : ": ") + line;
  return words;
}
