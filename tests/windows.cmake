# The Windows build's tests: one GoogleTest program of every *_windows.cpp
# under tests/ and the files of tests/osd/windows/, and runs of vorn.exe
# compared with the Linux build's vorn (VORN_HOST_TOOLS).  CTest starts each
# program once, under CMAKE_CROSSCOMPILING_EMULATOR (Wine).
file(GLOB_RECURSE windows_test_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/*_windows.cpp ${CMAKE_CURRENT_SOURCE_DIR}/osd/windows/*.cpp)
list(REMOVE_DUPLICATES windows_test_sources)
if(NOT windows_test_sources)
  set(windows_test_sources ${CMAKE_SOURCE_DIR}/src/empty.cpp)
endif()
add_executable(test_windows ${windows_test_sources})
target_link_libraries(test_windows PRIVATE vorn_system_list vorn_all GTest::gtest GTest::gtest_main GTest::gmock)
target_include_directories(test_windows PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(test_windows PRIVATE VORN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
target_link_options(test_windows PRIVATE -Wl,--strip-debug)
set_target_properties(test_windows PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME test_windows COMMAND test_windows WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
# Wine's prefix in the build folder (scripts/windows.sh makes it), no Mono or
# Gecko; a display comes from xvfb-run
# the tests' home holds an ALSA setting that gives Wine's sound providers an
# endpoint (a null device) on a host without sound hardware
file(WRITE ${CMAKE_BINARY_DIR}/winehome/.asoundrc "pcm.!default { type null }\n")
# Mesa's shader cache is off: its writer thread runs at the lowest priority
# and the host's OpenGL joins it when the process ends, after Wine's server
# has seen the last Windows thread go; the server kills a process still
# there half a second later, so on a busy host a run that ended with 0 was
# reported killed (bash's 137)
set(VORN_WINE_ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix" WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=" "HOME=${CMAKE_BINARY_DIR}/winehome"
  MESA_SHADER_CACHE_DISABLE=true)
set_tests_properties(test_windows PROPERTIES TIMEOUT 600 ENVIRONMENT "${VORN_WINE_ENVIRONMENT}")

# vorn.exe beside the Linux vorn: same arguments, relative paths (so that
# both print the same), each run in its own build's folder
set(run_script ${CMAKE_CURRENT_SOURCE_DIR}/windows/compare_runs.sh)
find_program(VORN_BASH bash REQUIRED)
function(vorn_exe_run name expected_exit printout)
  add_test(NAME ${name}
    COMMAND ${VORN_BASH} ${run_script} "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:vorn> ${CMAKE_BINARY_DIR}
      ${VORN_HOST_TOOLS}/vorn ${VORN_HOST_TOOLS} ${expected_exit} "${printout}" ${ARGN})
  # Wine's server and vorn.exe
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "${VORN_WINE_ENVIRONMENT}" PROCESSORS 2)
endfunction()

vorn_exe_run(vorn_exe_version 0 "" -version)
# scripts/run.sh's NABU PC, headless: the printer's printout byte for byte
vorn_exe_run(vorn_exe_nabupc 0 nabupc/printout-compare.txt
  nabupc -rompath "roms$<SEMICOLON>." -hcca hcca_local -npz nabupc/hello.npz -centronics printer
  -printout nabupc/printout-compare.txt -video none -sound none -seconds_to_run 5)
# nothing listening on the port (1, never served) of the null modem's
# socket: the load fails with the socket error's own text, exit status 4
vorn_exe_run(vorn_exe_bitbanger_refused 4 ""
  nabupc -rompath "roms$<SEMICOLON>." -hcca null_modem -bitbanger socket.127.0.0.1:1 -video none -sound none -seconds_to_run 1)
# the same for the remote network adapter's segment server: the machine's
# run ends at the NABU's first request, naming the refused connection with
# the same text, exit status 3
vorn_exe_run(vorn_exe_remote_refused 3 ""
  nabupc -rompath "roms$<SEMICOLON>." -hcca hcca_remote -segment_server 127.0.0.1:1
  -segment_key 0123456789abcdef -segment_iv 0123456789abcdef -video none -sound none -seconds_to_run 5)
# no ROM along the path: the missing-files report and exit status 2
vorn_exe_run(vorn_exe_missing_rom 2 ""
  nabupc -rompath no-roms-here -video none -sound none -seconds_to_run 5)
# the same with both folders reached through symbolic links: the report
# names the rompath, which each program prints its own way
add_test(NAME vorn_exe_missing_rom_linked
  COMMAND ${VORN_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/windows/through_links.sh "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:vorn> ${CMAKE_BINARY_DIR}
    ${VORN_HOST_TOOLS}/vorn ${VORN_HOST_TOOLS} 2 "" nabupc -rompath no-roms-here -video none -sound none -seconds_to_run 5)
set_tests_properties(vorn_exe_missing_rom_linked PROPERTIES TIMEOUT 300 ENVIRONMENT "${VORN_WINE_ENVIRONMENT}")

# vorn.exe's GDI, OpenGL and bgfx windows, the win32 keyboard and the
# pictures of the renderers, on a virtual X server of its own
add_test(NAME vorn_exe_windows
  COMMAND ${VORN_BASH} ${CMAKE_SOURCE_DIR}/tests/osd/sdl/xvfb_test.sh ${VORN_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/osd/windows/display_windows.sh
    "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:vorn> ${CMAKE_BINARY_DIR})
set_tests_properties(vorn_exe_windows PROPERTIES LABELS display PROCESSORS 2 TIMEOUT 300 ENVIRONMENT "${VORN_WINE_ENVIRONMENT}")

# vorn.exe drawing with Direct3D 9 in a window (a display from xvfb-run),
# and falling back to OpenGL without the runtime
add_test(NAME vorn_exe_d3d9
  COMMAND ${VORN_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/windows/d3d_runs.sh "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:vorn> ${CMAKE_BINARY_DIR})
set_tests_properties(vorn_exe_d3d9 PROPERTIES LABELS display PROCESSORS 2 TIMEOUT 300 ENVIRONMENT "${VORN_WINE_ENVIRONMENT}")

# vorn.exe with HLSL post-processing: under Wine every effect fails to
# compile and drawing goes on without it; without d3dx9_43.dll it never starts
add_test(NAME vorn_exe_hlsl
  COMMAND ${VORN_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/windows/hlsl_runs.sh "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:vorn> ${CMAKE_BINARY_DIR})
set_tests_properties(vorn_exe_hlsl PROPERTIES LABELS display PROCESSORS 2 TIMEOUT 300 ENVIRONMENT "${VORN_WINE_ENVIRONMENT}")

# vorn.exe's window sized by the layout alone (maximized and smallest, GDI
# and Direct3D 9): the X window Wine shows is the client area drawn into,
# and the whole screen is in it
add_test(NAME vorn_exe_window_size
  COMMAND ${VORN_BASH} ${CMAKE_SOURCE_DIR}/tests/osd/sdl/xvfb_test.sh ${VORN_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/windows/window_size_runs.sh
    "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:vorn> ${CMAKE_BINARY_DIR})
set_tests_properties(vorn_exe_window_size PROPERTIES LABELS display PROCESSORS 2 TIMEOUT 300 ENVIRONMENT "${VORN_WINE_ENVIRONMENT}")

# vorn.exe's native debugger: commands typed into the console, memory and
# disassembly windows with their address expressions, F9 in a disassembly
# view, and the window arrangement saved and restored
add_test(NAME vorn_exe_debugger
  COMMAND ${VORN_BASH} ${CMAKE_SOURCE_DIR}/tests/osd/sdl/xvfb_test.sh ${VORN_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/osd/windows/debugger_windows.sh
    "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:vorn> ${CMAKE_BINARY_DIR})
set_tests_properties(vorn_exe_debugger PROPERTIES LABELS display PROCESSORS 2 TIMEOUT 300 ENVIRONMENT "${VORN_WINE_ENVIRONMENT}")

# vorn.exe -debug without -debugger: the native debugger opens for the
# default video, GDI and OpenGL, and "quit" in its console ends the run
add_test(NAME vorn_exe_debugger_default
  COMMAND ${VORN_BASH} ${CMAKE_SOURCE_DIR}/tests/osd/sdl/xvfb_test.sh ${VORN_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/osd/windows/debugger_default.sh
    "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:vorn> ${CMAKE_BINARY_DIR})
set_tests_properties(vorn_exe_debugger_default PROPERTIES LABELS display PROCESSORS 2 TIMEOUT 300 ENVIRONMENT "${VORN_WINE_ENVIRONMENT}")

# vorn.exe's menus driven by real key taps: six taps of Down select the main
# menu's seventh entry with the raw input and the window-message keyboards,
# GDI and Direct3D 9; a new image's name typed, and a character of it taken
# back with Backspace, with each keyboard (raw input, window messages,
# DirectInput); the natural keyboard's keys reach the NABU PC with the
# window-message keyboard (xdotool, ImageMagick)
find_program(VORN_WIN_PYTHON3 python3 REQUIRED)
add_test(NAME vorn_exe_menu_keys
  COMMAND ${VORN_BASH} ${CMAKE_SOURCE_DIR}/tests/osd/sdl/xvfb_test.sh ${VORN_WIN_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/windows/menu_keys_test.py
    "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:vorn> ${CMAKE_BINARY_DIR})
set_tests_properties(vorn_exe_menu_keys PROPERTIES LABELS display PROCESSORS 2 TIMEOUT 600 ENVIRONMENT "${VORN_WINE_ENVIRONMENT}"
  PASS_REGULAR_EXPRESSION "all passed" FAIL_REGULAR_EXPRESSION "FAIL:")

# vorn.exe's console streams give way at an exit: a script printing into a
# standard output pipe nobody reads, then Ctrl+C (SIGINT, which Wine makes
# the console's Ctrl+C event), ends in order with status 0 and says what it
# dropped; a pipe read at 100 KB/s gets every line a stop callback prints
add_test(NAME vorn_exe_console_exit
  COMMAND ${VORN_WIN_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/windows/console_exit_test.py
    "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:vorn> ${CMAKE_BINARY_DIR})
set_tests_properties(vorn_exe_console_exit PROPERTIES TIMEOUT 300 ENVIRONMENT "${VORN_WINE_ENVIRONMENT}"
  PASS_REGULAR_EXPRESSION "all passed" FAIL_REGULAR_EXPRESSION "FAIL:")

# vorn.exe on Wine's console on a terminal: the line editor takes each line
# at its Return, and standard output and error on the console reach it in
# the order written
add_test(NAME vorn_exe_console_terminal
  COMMAND ${VORN_WIN_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/windows/console_terminal_test.py
    "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:vorn> ${CMAKE_BINARY_DIR})
set_tests_properties(vorn_exe_console_terminal PROPERTIES TIMEOUT 300 ENVIRONMENT "${VORN_WINE_ENVIRONMENT}"
  PASS_REGULAR_EXPRESSION "all passed" FAIL_REGULAR_EXPRESSION "FAIL:")

# vorn.exe's console streams on pipes at a quick exit: many runs of
# -version and -listfull, four at a time, each print on a pipe what they
# print into a file
add_test(NAME vorn_exe_quick_exit_pipe
  COMMAND ${VORN_WIN_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/windows/quick_exit_pipe_test.py
    "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:vorn> ${CMAKE_BINARY_DIR})
set_tests_properties(vorn_exe_quick_exit_pipe PROPERTIES TIMEOUT 300 ENVIRONMENT "${VORN_WINE_ENVIRONMENT}"
  PASS_REGULAR_EXPRESSION "all passed" FAIL_REGULAR_EXPRESSION "FAIL:")

# vorn.exe given the other hosts' names for standard output as an output
# (-wavwrite, -aviwrite, -mngwrite, -snapname, -record): refused with a line
# and the status that says so, nothing written to standard output, no file
# made of the name
add_test(NAME vorn_exe_standard_output_names
  COMMAND ${VORN_WIN_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/windows/standard_output_names_test.py
    "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:vorn> ${CMAKE_BINARY_DIR})
set_tests_properties(vorn_exe_standard_output_names PROPERTIES TIMEOUT 480 ENVIRONMENT "${VORN_WINE_ENVIRONMENT}"
  PASS_REGULAR_EXPRESSION "all passed" FAIL_REGULAR_EXPRESSION "FAIL:")

# vorn.exe's outputs that fail: a WAV file and an AVI movie over a file on a
# disk that fills part-way say that what the file held is gone, and
# -wavwrite /dev/tty with no terminal gives the host's reason in words
add_test(NAME vorn_exe_failing_outputs
  COMMAND ${VORN_WIN_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/windows/failing_outputs_test.py
    "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:vorn> ${CMAKE_BINARY_DIR})
set_tests_properties(vorn_exe_failing_outputs PROPERTIES TIMEOUT 300 ENVIRONMENT "${VORN_WINE_ENVIRONMENT}"
  PASS_REGULAR_EXPRESSION "all passed" FAIL_REGULAR_EXPRESSION "FAIL:")
