# The NABU PC's files the build assembles (src/CMakeLists.txt): the homebrew
# boot ROM, the run command's network image and the benchmark programs' ones.
# One generated header names them for every test and benchmark program:
#
#   #include "nabupc_build_files.h"
#
#   VORN_NABUPC_BOOT_ROM     the boot ROM file (nabupc/nabupc-u53-...-reva-2732.bin)
#   VORN_NABUPC_ROM_PATH     the build folder, a rompath that finds it
#   VORN_NABUPC_HELLO_NPZ    the run command's network image
#   VORN_NABUPC_POLL_NPZ     the benchmark programs' images: poll and busy
#   VORN_NABUPC_POLL_GRAPHIC1_NPZ  in TEXT 1 and in Graphic 1 with sprites
#   VORN_NABUPC_BUSY_NPZ           off, and the idle wait with interrupts
#   VORN_NABUPC_BUSY_TEXT1_NPZ     off
#   VORN_NABUPC_IDLE_NPZ
#
# Each is defined only where z80asm assembled it, so a test checks with
# "#if defined(...)".  The paths are absolute: only what includes the
# header compiles differently in another checkout, and every other program
# keeps its cached objects.  vorn_nabupc_build_files(<target>) gives a
# program the header's folder and builds the files before it.

if(NOT DEFINED vorn_nabupc_build_files_dir)
  set(vorn_nabupc_build_files_dir ${CMAKE_BINARY_DIR}/tests)
  set(text "// The NABU PC's files this build assembles (tests/nabupc_build_files.cmake).\n#pragma once\n")
  if(TARGET nabupc_boot_rom)
    string(APPEND text "#define VORN_NABUPC_BOOT_ROM \"${VORN_NABUPC_BOOT_ROM}\"\n")
    string(APPEND text "#define VORN_NABUPC_ROM_PATH \"${CMAKE_BINARY_DIR}\"\n")
  endif()
  foreach(program hello busy poll busy_text1 poll_graphic1 idle tiles stream_otir stream_outi)
    string(TOUPPER ${program} name)
    if(TARGET nabupc_${program}_npz)
      string(APPEND text "#define VORN_NABUPC_${name}_NPZ \"${VORN_NABUPC_${name}_NPZ}\"\n")
    endif()
  endforeach()
  # written only when it changes, so a new configure rebuilds nothing
  file(CONFIGURE OUTPUT ${vorn_nabupc_build_files_dir}/nabupc_build_files.h CONTENT "${text}" @ONLY)
endif()

function(vorn_nabupc_build_files target)
  target_include_directories(${target} PRIVATE ${vorn_nabupc_build_files_dir})
  foreach(t nabupc_boot_rom nabupc_hello_npz nabupc_busy_npz nabupc_poll_npz nabupc_busy_text1_npz nabupc_poll_graphic1_npz nabupc_idle_npz nabupc_tiles_npz nabupc_stream_otir_npz nabupc_stream_outi_npz)
    if(TARGET ${t})
      add_dependencies(${target} ${t})
    endif()
  endforeach()
endfunction()
