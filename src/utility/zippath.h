// Opening files by paths that may run through archives.
#pragma once

#include "corefile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

// Opens a file by path.  On success file holds the open file and revised_path
// the path that was really opened.  Only host files are reached here so far:
// paths into archives are not descended into yet.
std::error_condition zippath_open_file(std::string_view path, std::uint32_t openflags, util::core_file::ptr &file, std::string &revised_path);
