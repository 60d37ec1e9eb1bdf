# Interface target carrying the project's warning and sanitizer flags.
add_library(oxlin_warnings INTERFACE)
target_compile_options(oxlin_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wno-missing-field-initializers)
if(OXLIN_WERROR)
  target_compile_options(oxlin_warnings INTERFACE -Werror)
endif()
if(OXLIN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
