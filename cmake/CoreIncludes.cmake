# The core library stays free of the rules engine and of Qt: no file below core/
# may include an engine/ header or a Qt header. The check runs before the core
# compiles and fails the build with the file, the line and the include.
#
#   velmora_check_core_includes(TARGET DIR)   in a CMakeLists.txt
#   cmake -DDIR=<folder> [-DSTAMP=<file>] -P cmake/CoreIncludes.cmake   on its own

# An include path that is forbidden in the core: engine/ in any position, or a Qt
# header (<QString>, <QtCore/QObject>, <qglobal.h>).
function(_velmora_forbidden_include path out)
  if(path MATCHES "(^|/)engine/" OR path MATCHES "^Q" OR path MATCHES "^q[a-z0-9_]*\\.h$")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT DIR OR NOT IS_DIRECTORY "${DIR}")
    message(FATAL_ERROR "CoreIncludes: DIR must name a folder, got '${DIR}'")
  endif()
  file(GLOB_RECURSE files "${DIR}/*.h" "${DIR}/*.hpp" "${DIR}/*.cpp" "${DIR}/*.inc")
  list(SORT files)
  set(count 0)
  foreach(f IN LISTS files)
    file(READ "${f}" text)
    # One list element per line: semicolons would split a line and an unbalanced
    # square bracket would keep the next semicolon from splitting, so both go first.
    string(REPLACE ";" "" text "${text}")
    string(REPLACE "[" "(" text "${text}")
    string(REPLACE "]" ")" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(n 0)
    foreach(line IN LISTS lines)
      math(EXPR n "${n} + 1")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"]")
        _velmora_forbidden_include("${CMAKE_MATCH_1}" bad)
        if(bad)
          file(RELATIVE_PATH rel "${DIR}" "${f}")
          message("${rel}:${n}: the core must not include engine/ or Qt headers: ${line}")
          math(EXPR count "${count} + 1")
        endif()
      endif()
    endforeach()
  endforeach()
  if(count GREATER 0)
    message(FATAL_ERROR "${count} forbidden include(s) in ${DIR}: the core gets what it needs from the "
                        "engine through parameters (the built-in index, the boot hooks)")
  endif()
  if(STAMP)
    file(TOUCH "${STAMP}")
  endif()
  return()
endif()

set(VELMORA_CORE_INCLUDES_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(velmora_check_core_includes target dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${dir}/*.h" "${dir}/*.hpp" "${dir}/*.cpp" "${dir}/*.inc")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}_includes.stamp")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" "-DDIR=${dir}" "-DSTAMP=${stamp}" -P "${VELMORA_CORE_INCLUDES_SCRIPT}"
    DEPENDS ${files} "${VELMORA_CORE_INCLUDES_SCRIPT}"
    COMMENT "Checking that ${dir} includes neither engine/ nor Qt headers"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_includes)
endfunction()
