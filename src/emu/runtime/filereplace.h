// A file written beside the one it is to replace (a configuration, a saved
// state, NVRAM contents), which takes the final name only once it is
// complete: a full disk, a failure part-way or an exit at once never costs
// what was there.
//
// Its name is the final one followed by ".PID.tmp", the process's own id:
// runs that end together in one folder each write a file of their own, and
// none renames another's half-written file.  An exit at once removes it
// (osd_exit_action), and comes neither between its creation and that
// removal being set nor between the rename and the removal being cleared.
// A run that was killed removes nothing: the next one that writes the file
// removes what runs no longer running left beside it.
#pragma once

#include "osdentry.h"

#include <functional>
#include <string>
#include <string_view>
#include <system_error>

class file_replacement
{
public:
	// opens the file of the name for writing (replacing one left behind)
	// and gives the full path it opened
	using opener = std::function<std::error_condition (std::string const &name, std::string &path)>;

	file_replacement() = default;
	// removes the file unless it took the final name
	~file_replacement() { discard(); }
	file_replacement(file_replacement const &) = delete;
	file_replacement &operator=(file_replacement const &) = delete;

	// the name of the file written beside the one of the name
	static std::string temporary_name(std::string_view final_name);

	// creates the file beside the one of the name through the opener; the
	// opener's error when it could not
	std::error_condition create(std::string_view final_name, opener const &open);

	// the file written, and the one it is to replace
	std::string const &temporary_path() const { return m_temporary; }
	std::string final_path() const;

	// the file, closed by now, takes the final name; the host's reason when
	// it could not, and then the file is removed
	std::error_condition replace();

	// removes the file (what was written is not to be kept)
	void discard();

private:
	// removes the files beside the final one that runs no longer running
	// left (a killed run's "NAME.PID.tmp")
	static void sweep_left_behind(std::string const &final_path);

	osd_exit_action m_removal;
	std::string m_temporary;
	std::size_t m_suffix_length = 0;
	bool m_pending = false;
};
