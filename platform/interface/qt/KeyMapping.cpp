// SPDX-License-Identifier: MIT
#include "platform/interface/qt/KeyMapping.h"

#include <QChar>

#include "platform/interface/InterfaceDefs.h"

// Picks the Qt keys that stand for the platform key, then joins each with the same modifier bits,
// giving one sequence per key.
QList<QKeySequence> KeyMapping::Sequences(uint32 key, uint32 modifiers) {
  QList<int> keys;
  switch (key) {
    case 0:
      return {};
    case B_RETURN:
      keys = {Qt::Key_Return, Qt::Key_Enter};
      break;
    case B_ESCAPE:
      keys = {Qt::Key_Escape};
      break;
    case B_TAB:
      keys = {Qt::Key_Tab};
      break;
    case B_DELETE:
      keys = {Qt::Key_Delete};
      break;
    default:
      // Qt numbers letter keys by their capitals, so 'a' (0x61) becomes 0x41, Key_A. The cast
      // keeps the low 16 bits of the key.
      keys = {QChar(char16_t(key)).toUpper().unicode()};
  }
  int held = 0;
  if (modifiers & B_COMMAND_KEY) held |= Qt::CTRL;
  if (modifiers & B_SHIFT_KEY) held |= Qt::SHIFT;
  if (modifiers & B_OPTION_KEY) held |= Qt::ALT;
  if (modifiers & B_CONTROL_KEY) held |= Qt::META;
  QList<QKeySequence> sequences;
  for (int one : keys) sequences.append(QKeySequence(one | held));
  return sequences;
}
