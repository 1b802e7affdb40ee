# Sanitizers for every target of the build:
#   -DVELMORA_SANITIZE=address,undefined
# compiles and links everything with -fsanitize=<list> -fno-omit-frame-pointer.
# Included before any target is defined, so the options reach all of them (the Qt
# program and its tests as well). `scripts/test --sanitize` builds this way into
# build/sanitize and runs the tests there.
set(VELMORA_SANITIZE "" CACHE STRING
    "Comma-separated sanitizers for -fsanitize= (e.g. address,undefined); empty: none")

if(VELMORA_SANITIZE)
  if(NOT VELMORA_SANITIZE MATCHES "^[a-z-]+(,[a-z-]+)*$")
    message(FATAL_ERROR "VELMORA_SANITIZE: expected a list such as address,undefined, got '${VELMORA_SANITIZE}'")
  endif()
  message(STATUS "Sanitizers: ${VELMORA_SANITIZE}")
  add_compile_options(-fsanitize=${VELMORA_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${VELMORA_SANITIZE})
endif()
