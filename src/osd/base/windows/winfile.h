// Pieces shared by the Windows host-file implementations.
#pragma once

#include "osdfile.h"

#include <cstdint>
#include <string_view>
#include <system_error>

namespace osd_win {

// A named pipe "\\.\pipe\NAME" by name: connects to it, or with
// OPEN_FLAG_MAKE_FILE serves it when nobody does.
std::error_condition open_pipe(std::string_view name, std::uint32_t openflags, osd_file::ptr &file, std::uint64_t &filesize) noexcept;

} // namespace osd_win
