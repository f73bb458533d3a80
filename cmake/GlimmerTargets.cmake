# Shared compile settings and helpers for every Glimmer target.

add_library(glimmer_options INTERFACE)
# -Wno-restrict: g++ 12 reports false overlaps inside std::string at -O3 (GCC bug 105329).
target_compile_options(glimmer_options INTERFACE -Wall -Wextra -Werror -Wno-missing-field-initializers -Wno-restrict)
if(GLIMMER_SANITIZE)
  target_compile_options(glimmer_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(glimmer_options INTERFACE -fsanitize=address,undefined)
endif()
if(GLIMMER_TSAN)
  target_compile_options(glimmer_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(glimmer_options INTERFACE -fsanitize=thread)
endif()

# glimmer_layer(<target> <dir>...): one static library from every .cpp under the dirs
# (no target at all while the dirs hold no sources).
function(glimmer_layer target)
  set(sources "")
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC glimmer_options)
endfunction()

# glimmer_tests(<prefix> DIRS <dir>... LIBS <lib>...): one GoogleTest program per label.
#   *_test.cpp  -> <prefix>_unit         (label unit)
#   *_itest.cpp -> <prefix>_integration  (label integration)
#   *_stest.cpp -> <prefix>_slow         (label slow)
# Files under a support/ folder of any of the dirs are linked into every program. Each program is
# also one test of its own (<program>_in_one_process, label one-process) that runs it whole.
function(glimmer_tests prefix)
  cmake_parse_arguments(T "" "" "DIRS;LIBS" ${ARGN})
  set(support "")
  foreach(dir ${T_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/support/*.cpp")
    list(APPEND support ${found})
  endforeach()
  foreach(kind unit integration slow)
    if(kind STREQUAL "unit")
      set(pattern "*_test.cpp")
    elseif(kind STREQUAL "integration")
      set(pattern "*_itest.cpp")
    else()
      set(pattern "*_stest.cpp")
    endif()
    set(sources "")
    foreach(dir ${T_DIRS})
      file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/${pattern}")
      list(APPEND sources ${found})
    endforeach()
    if(sources)
      set(exe ${prefix}_${kind})
      add_executable(${exe} ${sources} ${support})
      target_include_directories(${exe} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
      target_link_libraries(${exe} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
      # The source tree's assets, wherever the build folder is: the game's own lookup (next to or
      # above the executable) finds nothing in a build folder outside the tree.
      target_compile_definitions(${exe} PRIVATE GLIMMER_TEST_ASSET_ROOT="${PROJECT_SOURCE_DIR}/assets")
      gtest_discover_tests(${exe}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS ${kind}
        EXTRA_ARGS --gtest_color=no)
      # The whole program in one process as well: ctest runs each test in a process of its own,
      # which hides a test that leaves process-wide state (the log level, a sink) to the next.
      add_test(NAME ${exe}_in_one_process COMMAND ${exe} --gtest_color=no)
      set_tests_properties(${exe}_in_one_process PROPERTIES LABELS "${kind};one-process")
    endif()
  endforeach()
endfunction()
