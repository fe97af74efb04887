// SPDX-License-Identifier: MIT
// posix_spawn settings for a child that starts afresh: its own session,
// every signal at its default and none blocked, whatever this process set
// up, and standard input from /dev/null. Callers add their own file
// actions before spawning.
#pragma once

#include <spawn.h>

struct CleanSpawn {
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;

  CleanSpawn();
  ~CleanSpawn();
  CleanSpawn(const CleanSpawn&) = delete;
  CleanSpawn& operator=(const CleanSpawn&) = delete;
};
