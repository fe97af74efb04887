// SPDX-License-Identifier: MIT
// Where the original system's home folder lives on this one.
//
// The program names files as the original system does; every storage class
// passes the paths it is given through map_path, so only this file knows
// the mapping:
//   "/boot/home/config/settings" and below  ->  the XDG config home
//   "/boot/home" and anything else below    ->  the user's home
//   any other path                          ->  unchanged
// For example "/boot/home/config/settings/Velmo.cf" is
// "$XDG_CONFIG_HOME/Velmo.cf" and "/boot/home/people/" is "$HOME/people/".
// The environment is read at every call, so a changed HOME takes effect.
#pragma once

#include <string>

// The path on this system for `path` (null gives an empty string).
std::string map_path(const char* path);

// The user's home: $HOME, or the password database's entry when HOME is
// unset or empty; never ends in '/' (except for "/").
std::string user_home_folder();

// The XDG config home: $XDG_CONFIG_HOME when it is an absolute path, else
// the home's ".config" (the freedesktop base directory rules).
std::string config_home_folder();

// The XDG state home: $XDG_STATE_HOME when it is an absolute path, else
// the home's ".local/state".
std::string state_home_folder();

// The XDG data home: $XDG_DATA_HOME when it is an absolute path, else the
// home's ".local/share".
std::string data_home_folder();

// `path` as the user reads it: "~" in place of the home folder at its
// start ("~/.local/state/velmo"), else unchanged.
std::string home_relative(const std::string& path);
