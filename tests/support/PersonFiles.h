// SPDX-License-Identifier: MIT
// Files for the People folder tests, with real `user.` extended attributes.
#pragma once

#include <string>
#include <vector>

inline constexpr char kPersonType[] = "application/x-person";

// Sets the extended attribute `user.<name>` of the file at `path` to all
// the bytes of `value`, NULs included; false when the file system refuses.
bool SetUserAttr(const std::string& path, const std::string& name, const std::string& value);
// The whole value of the attribute `user.<name>` of the file at `path`
// (up to 1 KiB), or "(none)" when it has none.
std::string UserAttr(const std::string& path, const std::string& name);

// Makes the empty file `folder`/`name` (and its folders) with the type
// attribute and the "META:nickname" and "META:email" attributes; an empty
// value leaves that attribute out. Returns the file's path.
std::string MakeTypedFile(const std::string& folder, const std::string& name, const std::string& type,
                          const std::string& nickname, const std::string& email);

// The names of the folder's entries ("." and ".." left out) in the order
// the folder lists them.
std::vector<std::string> ListingOrder(const std::string& folder);
