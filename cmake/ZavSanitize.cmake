# ZAV_SANITIZE=thread builds every target with ThreadSanitizer. `make test` makes such a tree
# of its own (scripts/tsan-tests.sh) and builds in it only the tests that run threads against
# each other; the ordinary build leaves the option empty.
set(ZAV_SANITIZE "" CACHE STRING "Sanitizer to build with: empty (none) or thread")
set_property(CACHE ZAV_SANITIZE PROPERTY STRINGS "" thread)
if(ZAV_SANITIZE STREQUAL "thread")
  # Frame pointers keep the reports' stacks whole in optimised code.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT ZAV_SANITIZE STREQUAL "")
  message(FATAL_ERROR "ZAV_SANITIZE must be empty or \"thread\", not \"${ZAV_SANITIZE}\"")
endif()
