// TCP streams of "socket.host:port" paths, over asio on every host.
#pragma once

#include "osdfile.h"

#include <cstdint>
#include <string_view>
#include <system_error>

// Connects to "host:port" (the part of a socket path after its prefix).
std::error_condition osd_open_socket(std::string_view hostport, osd_file::ptr &file, std::uint64_t &filesize) noexcept;

// Listens on "host:port" for one client.
std::error_condition osd_open_listening_socket(std::string_view hostport, osd_file::ptr &file, std::uint64_t &filesize) noexcept;

// Opens a "socket.host:port" path: connects, or opened with
// OPEN_FLAG_MAKE_FILE listens there for one client.
std::error_condition osd_open_socket_path(std::string_view path, std::uint32_t openflags, osd_file::ptr &file, std::uint64_t &filesize) noexcept;
