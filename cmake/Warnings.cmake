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

# The same warnings on the target's own C++ files only, for targets that also
# compile generated code (QML cache, resources) that is not ours to clean.
function(velmora_source_warnings target)
  get_target_property(srcs ${target} SOURCES)
  set(opts -Wall -Wextra -Wshadow -Wpedantic)
  if(VELMORA_WERROR)
    list(APPEND opts -Werror)
  endif()
  foreach(src ${srcs})
    if(src MATCHES "\\.cpp$")
      set_property(SOURCE ${src} APPEND PROPERTY COMPILE_OPTIONS ${opts})
    endif()
  endforeach()
endfunction()
