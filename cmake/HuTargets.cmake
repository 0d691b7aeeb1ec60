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

# hu_add_tests(NAME <name> DIR <folder> LIBS <libs...>)
# One GoogleTest executable from every .cpp of <folder>; each test case becomes a CTest test.
function(hu_add_tests)
  cmake_parse_arguments(T "" "NAME;DIR" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${T_NAME} ${sources})
  hu_sanitizer_suppressions(${T_NAME})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${HU_TEST_OUTPUT_DIRECTORY})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${T_NAME} PRIVATE HU_SOURCE_DIR="${CMAKE_SOURCE_DIR}" HU_BINARY_DIR="${CMAKE_BINARY_DIR}"
    HU_BIN_DIR="${CMAKE_BINARY_DIR}/bin" HU_DEVICE_IMAGE_DIR="${HU_DEVICE_DIR}")
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30)
endfunction()

# hu_add_benchmark(NAME <name> SOURCES <files...> LIBS <libs...>)
# Benchmarks build with the tree but never run as tests.
function(hu_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
endfunction()
