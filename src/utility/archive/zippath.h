// Paths that may run through archives: of /images/disks.zip/side1/boot.img
// the part after disks.zip names an entry inside that archive.  Files open
// and directories list by such paths; ".zip" and ".imz" are read as ZIP and
// ".7z" as 7-Zip, whatever the letter case.  Only '/' separates.
#pragma once

#include "corefile.h"

#include "osdfile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace util {

// A listing of a host directory or of a directory inside an archive.  The
// first entry is a ".." directory, except at a host root.
class zippath_directory
{
public:
	using ptr = std::unique_ptr<zippath_directory>;

	virtual ~zippath_directory() = default;

	// the next entry, valid until the next call; null at the end
	virtual osd::directory::entry const *next_entry() = 0;
	// whether the listing is inside an archive
	virtual bool is_archive() const = 0;

	static std::error_condition open_path(std::string_view path, ptr &result);
};

} // namespace util

// Opens a file by path, descending into an archive where the path runs
// through one (entries open read-only, as copies in memory; a path naming
// the archive itself opens its first entry).  On success revised_path holds
// the absolute path really opened, with the entry's name inside an archive.
std::error_condition zippath_open_file(std::string_view path, std::uint32_t openflags, util::core_file::ptr &file, std::string &revised_path);

// path and relative joined with '/'; "." keeps the path, ".." goes to its
// parent, a rooted relative path replaces it
std::string zippath_join_paths(std::string_view path, std::string_view relative);

// the path up to and including the separator before its last component;
// empty when it has none
std::string zippath_parent_directory(std::string_view path);
