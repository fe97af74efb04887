# Warnings for every target of the project; scripts/test.sh (and so CI)
# builds with VELMO_WERROR=ON, which turns them into errors.
add_compile_options(-Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast)
if(VELMO_WERROR)
  add_compile_options(-Werror)
endif()
