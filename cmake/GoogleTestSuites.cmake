# Read by CTest before it runs the tests (each test program's include file, made by
# hu_add_tests): every GoogleTest suite of a test program becomes one CTest test, which runs the
# suite's tests in one process. A process of its own for each test paid the program's start and
# its loading again and again, more than most of these tests take. The list is made again when the
# program, or this script, is newer than it. Each is labelled with its program's name (ctest -L
# picks programs).
#
# A suite is skipped only when all its tests were: GoogleTest then passes none and lists the
# skipped ones last; a suite with a failed test among the skipped ones fails.
set(HU_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")
set(HU_SUITE_SKIPPED
    "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\] [^\n]*\n)*$")

function(hu_google_test_suites program label listing working_directory)
  if(NOT EXISTS "${program}")
    get_filename_component(name "${program}" NAME)
    add_test("${name}_NOT_BUILT" "${name}_NOT_BUILT")
    return()
  endif()
  if(NOT EXISTS "${listing}" OR "${program}" IS_NEWER_THAN "${listing}" OR "${HU_SUITES_SCRIPT}" IS_NEWER_THAN "${listing}")
    execute_process(COMMAND "${program}" --gtest_list_tests WORKING_DIRECTORY "${working_directory}"
                    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${program} --gtest_list_tests ended with ${result}:\n${output}${errors}")
    endif()
    string(REPLACE ";" "\\;" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    set(text "")
    foreach(line IN LISTS lines)
      # A suite's line starts in the first column and ends its name with a dot; a typed suite's
      # line then names its type after a #.
      if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        if(NOT suite MATCHES "^DISABLED_")
          string(APPEND text "add_test([==[${suite}.*]==] [==[${program}]==] [==[--gtest_filter=${suite}.*]==])\n"
                 "set_tests_properties([==[${suite}.*]==] PROPERTIES WORKING_DIRECTORY [==[${working_directory}]==]"
                 " LABELS [==[${label}]==] SKIP_REGULAR_EXPRESSION [==[${HU_SUITE_SKIPPED}]==])\n")
        endif()
      endif()
    endforeach()
    file(WRITE "${listing}" "${text}")
  endif()
  include("${listing}")
endfunction()
