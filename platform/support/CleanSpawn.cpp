// SPDX-License-Identifier: MIT
#include "platform/support/CleanSpawn.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

CleanSpawn::CleanSpawn() {
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  // The two signal sets above take effect only because their flags are set here.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_init(&actions);
  // The open runs in the child, before actions that callers add later, so those can still replace
  // standard input.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
}

CleanSpawn::~CleanSpawn() {
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
}
