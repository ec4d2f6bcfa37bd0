// Helpers shared by the validity checker's source files.
#pragma once

#include <string_view>

// the device tree is walked at most this deep by every check
constexpr int VALIDITY_MAX_DEPTH = 255;

// the file-name part of a source path: what follows the last '/', '\' or
// ':', extension kept
std::string_view validity_file_name_part(char const *path);
