# vorn_fuzz_target(<target> SOURCES <files>...
#                  [OPTION <name> <description>] [WITH_CLANG]
#                  [LIBRARIES <libs>...] [INCLUDES <dirs>...]
#                  [LIBFUZZER_SOURCES <files>...])
#
# A fuzzing harness, run by hand.  It is a plain program that runs given
# inputs or random changes of its seeds, built into the tests folder with the
# rest; as a libFuzzer target (VORN_LIBFUZZER defined, -fsanitize=fuzzer) it
# needs clang, and is built that way when the cache option OPTION names is on
# (off by default), or with WITH_CLANG whenever clang compiles the project.
# LIBRARIES defaults to the whole system (always the whole system in the
# shared build); LIBFUZZER_SOURCES are compiled into
# the libFuzzer build only, so that the code under test gets the fuzzer's
# coverage instrumentation.
function(vorn_fuzz_target target)
  cmake_parse_arguments(PARSE_ARGV 1 fuzz "WITH_CLANG" "" "SOURCES;OPTION;LIBRARIES;INCLUDES;LIBFUZZER_SOURCES")
  # the shared build has the whole system in one library, as the tests do
  if(NOT fuzz_LIBRARIES OR VORN_SHARED)
    set(fuzz_LIBRARIES vorn_all)
  endif()
  add_executable(${target} ${fuzz_SOURCES})
  target_link_libraries(${target} PRIVATE ${fuzz_LIBRARIES})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${fuzz_INCLUDES})
  vorn_nabupc_build_files(${target})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

  set(libfuzzer OFF)
  if(fuzz_OPTION)
    list(GET fuzz_OPTION 0 option_name)
    list(GET fuzz_OPTION 1 option_text)
    option(${option_name} "${option_text}" OFF)
    set(libfuzzer ${${option_name}})
  endif()
  if(fuzz_WITH_CLANG AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(libfuzzer ON)
  endif()
  if(libfuzzer)
    target_sources(${target} PRIVATE ${fuzz_LIBFUZZER_SOURCES})
    target_compile_definitions(${target} PRIVATE VORN_LIBFUZZER)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()
