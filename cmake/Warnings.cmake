# Compiler warnings of the project's own targets:
#   velmora_warnings(TARGET)
# -Wall -Wextra -Wshadow -Wpedantic, and -Werror with -DVELMORA_WERROR=ON
# (scripts/test builds that way, so a warning fails the test run).
option(VELMORA_WERROR "Treat compiler warnings as errors" OFF)

function(velmora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wpedantic)
  if(VELMORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
