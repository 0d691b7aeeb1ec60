# Small helpers so that each folder's CMakeLists.txt stays a few lines.

# hu_sanitizer_suppressions(<targets...>)
# Programs of the sanitizer build carry the suppressions of leaks inside system libraries.
function(hu_sanitizer_suppressions)
  if(HU_SANITIZE)
    foreach(target ${ARGN})
      target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/lsan_suppressions.cpp)
    endforeach()
  endif()
endfunction()

# hu_test_code(<targets...>)
# Test code is built for a quick build, not for speed: the code under test is the optimised code of
# the libraries a test links, while most of a test's own compile time went to optimising the test
# framework's macros. Line tables are enough for a failing test's backtrace.
function(hu_test_code)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-Og -g1>)
  endforeach()
endfunction()

# hu_install(<package> <targets...>)
# What a Debian package of the unit holds (make package): programs into its bin/, shared
# libraries into its lib/, in the package <package> (unit, or sim for the simulators).
function(hu_install package)
  install(TARGETS ${ARGN} RUNTIME DESTINATION ${HU_INSTALL_DIR}/bin COMPONENT ${package}
    LIBRARY DESTINATION ${HU_INSTALL_DIR}/lib COMPONENT ${package})
endfunction()

# hu_add_tests(NAME <name> DIR <folder> [EACH_TEST_ALONE] [USES <testing libraries...>]
#              [LIBS <libs...>] [SOURCES <files...>] [NEEDS <programs...>])
# One GoogleTest executable from every .cpp of <folder> (and SOURCES), on the testing libraries of
# the layers it tests (platform_testing, skin_testing, shell_testing, bt_testing, phone_testing)
# and the libraries under test. Each GoogleTest suite becomes a CTest test, "Suite.*", its tests run in one
# process (cmake/GoogleTestSuites.cmake). EACH_TEST_ALONE: each test case a CTest test of its own,
# named as GoogleTest names it (a parameterised case by its name or number, never by a dump of its
# parameter's bytes, which holds addresses), for tests that each start a whole unit: they run side
# by side, and each has its own time limit. Either way each is labelled with <name>. NEEDS: the
# programs it runs, built before it.
function(hu_add_tests)
  cmake_parse_arguments(T "EACH_TEST_ALONE" "NAME;DIR" "USES;LIBS;SOURCES;NEEDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  add_executable(${T_NAME} ${sources} ${T_SOURCES})
  hu_sanitizer_suppressions(${T_NAME})
  hu_test_code(${T_NAME})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${HU_TEST_OUTPUT_DIRECTORY})
  target_link_libraries(${T_NAME} PRIVATE ${T_USES} ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  if(T_EACH_TEST_ALONE)
    # Each takes one "unit" place of CTest's resource file, when the run names one (the Makefile's):
    # a whole unit is several busy processes, and too many side by side only wait for each other.
    gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES DISCOVERY_TIMEOUT 30
      PROPERTIES LABELS ${T_NAME} RESOURCE_GROUPS units:1)
  else()
    set(suites ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_suites)
    file(GENERATE OUTPUT ${suites}_include.cmake CONTENT
      "include([==[${CMAKE_SOURCE_DIR}/cmake/GoogleTestSuites.cmake]==])
hu_google_test_suites([==[$<TARGET_FILE:${T_NAME}>]==] ${T_NAME} [==[${suites}.cmake]==] [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${suites}_include.cmake)
  endif()
  if(T_NEEDS)
    hu_test_needs(${T_NAME} ${T_NEEDS})
  endif()
endfunction()

# hu_test_needs(<tests> <targets...>)
# What a test executable runs is built before it: those of the targets the build defines. The
# programs may live in folders configured later, so the look waits for the end of the project.
function(hu_test_needs tests)
  # A deferred call reads its variables when it runs: the names go in as text now.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL hu_add_needed ${tests} ${ARGN})")
endfunction()

function(hu_add_needed tests)
  foreach(needed ${ARGN})
    if(TARGET ${needed})
      add_dependencies(${tests} ${needed})
    endif()
  endforeach()
endfunction()

# hu_add_benchmark(NAME <name> SOURCES <files...> LIBS <libs...>)
# Benchmarks build with the tree (bench/, where Google Benchmark is installed) but never run as tests.
function(hu_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
endfunction()

# hu_add_fuzzer(NAME <name> SOURCES <files...> LIBS <libs...>)
# A fuzz entry as a libFuzzer program, into build/fuzz; only with -DHU_FUZZ=ON (clang). Every build
# runs the same entries over their seeds through fuzz_seed_runner, whatever the switch.
function(hu_add_fuzzer)
  if(NOT HU_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# hu_forbid_folder(FOLDER <folder> TARGETS <targets...>)
# Fails the configuration when one of the targets, or a target it links (directly or through
# others), is built from <folder> or takes include folders from it. Checked once every folder has
# added its targets.
function(hu_forbid_folder)
  cmake_parse_arguments(F "" "FOLDER" "TARGETS" ${ARGN})
  # A deferred call reads its arguments when it runs: they are put in as text now.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]]
    CALL _hu_check_forbidden_folder [[${CMAKE_SOURCE_DIR}/${F_FOLDER}]] [[${F_TARGETS}]])")
endfunction()

function(_hu_check_forbidden_folder folder targets)
  set(pending ${targets})
  set(seen)
  while(pending)
    list(POP_FRONT pending target)
    if(NOT TARGET ${target} OR target IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${target})
    get_target_property(imported ${target} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(places ${source_dir})
    foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
      get_target_property(dirs ${target} ${property})
      if(dirs)
        list(APPEND places ${dirs})
      endif()
    endforeach()
    foreach(place ${places})
      cmake_path(IS_PREFIX folder "${place}" NORMALIZE inside)
      if(inside)
        message(FATAL_ERROR "${target} reaches ${folder} (${place}), which the targets ${targets} must not use")
      endif()
    endforeach()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(links ${target} ${property})
      if(links)
        string(REGEX REPLACE "\\$<LINK_ONLY:([^>]*)>" "\\1" links "${links}")
        list(APPEND pending ${links})
      endif()
    endforeach()
  endwhile()
endfunction()

# hu_forbid_includes(NAME <test> SCAN <folder> FORBIDDEN <folders...>)
# The test <test> fails when a source or header under <folder> includes a header of one of the
# forbidden folders, by path or by name (ForbiddenIncludes.cmake). Folders from the project's root.
function(hu_forbid_includes)
  cmake_parse_arguments(F "" "NAME;SCAN" "FORBIDDEN" ${ARGN})
  list(TRANSFORM F_FORBIDDEN PREPEND ${CMAKE_SOURCE_DIR}/)
  # One argument to the script: its folders apart as a list, not as the command's words.
  list(JOIN F_FORBIDDEN "$<SEMICOLON>" forbidden)
  add_test(NAME ${F_NAME} COMMAND ${CMAKE_COMMAND} -DSCAN=${CMAKE_SOURCE_DIR}/${F_SCAN} -DFORBIDDEN=${forbidden}
    -P ${CMAKE_SOURCE_DIR}/cmake/ForbiddenIncludes.cmake)
endfunction()
