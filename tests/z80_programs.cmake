# vorn_z80_test_program(<source.asm> TESTS <test targets>...)
#
# A Z80 test program, assembled at build time with z80asm into a header that
# the tests include as "z80_programs/<name>.h": the program's bytes as one
# flat image from its first address (z80_program::<name>), and its labels
# and equates (z80_program::<name>_labels), so a test can find a place in the
# program by name.  A program with gaps fills them with "ds" up to the next
# address, since z80asm writes what it assembles one block after another.
find_program(Z80ASM_PROGRAM z80asm)
if(NOT Z80ASM_PROGRAM)
  message(FATAL_ERROR "z80asm is needed to assemble the Z80 test programs (scripts/setup.sh installs it)")
endif()
set(VORN_Z80_PROGRAM_DIR ${CMAKE_BINARY_DIR}/tests/z80_programs)
set(VORN_Z80_PROGRAM_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/z80_program_header.cmake)

function(vorn_z80_test_program source)
  cmake_parse_arguments(PARSE_ARGV 1 z80 "" "" "TESTS")
  get_filename_component(name ${source} NAME_WE)
  set(bin ${VORN_Z80_PROGRAM_DIR}/${name}.bin)
  set(labels ${VORN_Z80_PROGRAM_DIR}/${name}.lbl)
  set(header ${VORN_Z80_PROGRAM_DIR}/${name}.h)
  add_custom_command(OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VORN_Z80_PROGRAM_DIR}
    COMMAND ${Z80ASM_PROGRAM} --label=${labels} -o ${bin} ${source}
    COMMAND ${CMAKE_COMMAND} -DNAME=${name} -DSOURCE=${source} -DBINARY=${bin} -DLABELS=${labels} -DHEADER=${header} -P ${VORN_Z80_PROGRAM_SCRIPT}
    DEPENDS ${source} ${VORN_Z80_PROGRAM_SCRIPT}
    COMMENT "Assembling ${name}.asm"
    VERBATIM)
  add_custom_target(z80_program_${name} DEPENDS ${header})
  foreach(t ${z80_TESTS})
    if(TARGET ${t})
      add_dependencies(${t} z80_program_${name})
      target_include_directories(${t} PRIVATE ${CMAKE_BINARY_DIR}/tests)
    endif()
  endforeach()
endfunction()
