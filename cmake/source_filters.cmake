# vorn_exclude_paths(<list variable> <base folder> <regular expression>)
#
# Drops from the list the files whose path relative to the base folder, with
# a "/" in front ("/osd/windows/winmain.cpp" in src), matches the
# expression.  Only the tree's own folders take part: "/windows/" means a
# folder of the tree named so, never one of the folders the checkout lies
# in.
function(vorn_exclude_paths var base regex)
  set(kept)
  foreach(f ${${var}})
    file(RELATIVE_PATH rel ${base} ${f})
    if(NOT "/${rel}" MATCHES "${regex}")
      list(APPEND kept ${f})
    endif()
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()
