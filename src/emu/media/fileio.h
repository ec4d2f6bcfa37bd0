// Files found along a search path: a ';'-separated list of folders (the text
// of a path option such as "cfg_directory" or "nvram_directory") tried in
// order until the file opens.
//
// This form opens plain host files in those folders; looking inside archives
// and matching by checksum come with the media layer.
#pragma once

#include "osdcomm.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace util { class core_file; }

class emu_file
{
public:
	// a closed file bound to a search path; without one, the current folder
	emu_file(std::string_view searchpath, u32 openflags);
	explicit emu_file(u32 openflags);
	~emu_file();

	emu_file(emu_file const &) = delete;
	emu_file &operator=(emu_file const &) = delete;

	// tries the name in each folder of the search path in order; closes what
	// was open before.  A name found nowhere gives "no such file or
	// directory"; other failures keep their own condition.
	std::error_condition open(std::string_view name);
	void close();

	bool is_open() const { return bool(m_file); }
	// the name given to open, and the path of the file that opened
	std::string const &filename() const { return m_filename; }
	std::string const &fullpath() const { return m_fullpath; }
	u32 openflags() const { return m_openflags; }

	// the file is deleted when it is closed
	void set_remove_on_close(bool remove) { m_remove_on_close = remove; }

	// the open file; throws emu_fatalerror when nothing is open
	operator util::core_file &();

	// text output and flushing, for logs
	int puts(std::string_view text);
	std::error_condition flush();

private:
	std::string m_searchpath;
	u32 m_openflags;
	std::unique_ptr<util::core_file> m_file;
	std::string m_filename;
	std::string m_fullpath;
	bool m_remove_on_close = false;
};
