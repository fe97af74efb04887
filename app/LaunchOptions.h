// SPDX-License-Identifier: MIT
// The launch arguments Velmo reads, shared by the launcher that checks
// them (main.cpp) and the application that takes them (Velmo).
#pragma once

// Followed by the names of files to attach, up to the next option or link.
inline constexpr char kAttachOption[] = "--attach";
// A mail link begins with it, in any letter case.
inline constexpr char kLinkScheme[] = "mailto:";
