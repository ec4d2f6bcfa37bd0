// Pieces shared by the POSIX host-file implementations.
#pragma once

#include "osdfile.h"

#include <cerrno>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace osd_posix {

// Connects to "host:port" (the part of a socket path after its prefix).
std::error_condition open_socket(std::string_view hostport, osd_file::ptr &file, std::uint64_t &filesize) noexcept;

// Result of the last failed host call.
inline std::error_condition last_error() noexcept { return osd_errno_condition(errno); }

} // namespace osd_posix
