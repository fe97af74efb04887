// SPDX-License-Identifier: MIT
// A function of a library loaded with dlopen, bound by its name to a
// pointer of its own type (from the library's header, with decltype).
#pragma once

#include <dlfcn.h>

// Stores in `*function` the address of `name` in `image` (a handle from
// dlopen, kept open by the caller for as long as the function is used).
// False, with `*function` null, when the library has no such symbol.
template <typename Function>
bool bind_function(void* image, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(dlsym(image, name));
  return *function != nullptr;
}
