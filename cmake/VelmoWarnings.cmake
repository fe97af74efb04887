# SPDX-License-Identifier: MIT
# Warnings for every target of the project; scripts/test.sh (and so CI)
# builds with VELMO_WERROR=ON, which turns them into errors.
add_compile_options(-Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast)
if(VELMO_WERROR)
  add_compile_options(-Werror)
endif()
# With the sanitizers' instrumentation GCC's flow analysis reports reads of
# uninitialised members inside the standard library (std::regex builds its
# automaton through std::function) that cannot happen; they stay warnings.
if(VELMO_WERROR AND VELMO_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-error=maybe-uninitialized)
endif()
