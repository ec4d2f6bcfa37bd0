// A file written beside the one it is to replace (a configuration, a saved
// state, NVRAM contents), which takes the final name's place only once it
// is complete: a full disk, a failure part-way or an exit at once never
// costs what was there.  How it takes that place is the host's rule for
// every file written whole (osd_judge_replacement): a rename where that
// keeps what a write in place kept, the bytes copied into the file there
// otherwise (or where the host refuses the rename), and the file a link
// names as the one replaced, the link staying.  A device, a FIFO or a
// socket of that name is never replaced: the replacement is refused.  A
// folder that takes no new file, or a name with no room for the suffix,
// gets the file written in place.
//
// Its name is the final one followed by ".PID.tmp", the process's own id:
// runs that end together in one folder each write a file of their own, and
// none renames another's half-written file.  An exit at once removes it
// (osd_exit_action), and comes neither between its creation and that
// removal being set nor between the rename and the removal being cleared.
// A run that was killed removes nothing: the next one that writes the file
// removes what runs no longer running left beside it, at its first write
// of that name.  Which those are, the
// files' locks tell (osd_file_lock): a run holds the lock on its file from
// just after its creation until it is renamed or removed, and the host
// gives it up when the run ends.  An id does not tell: a run in another PID
// namespace sees other ids, and none of the host's runs.
#pragma once

#include "osdentry.h"
#include "osdfile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace util { class core_file; }

// Why a file of the kinds written here (a configuration, NVRAM contents, a
// state), opened to be read back, is not to be read: it is not a regular
// file (a FIFO, a device such as /dev/zero or /dev/urandom, whose reading
// may never end, or wait for a writer), or it is longer than the limit,
// more than any written here.  Empty when it may be read.  Nothing of the
// file is read to tell.
std::string stored_file_refusal(util::core_file &file, std::uint64_t limit);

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

	// the rename takes the final name itself, whatever holds it: for a
	// file that was refused and is kept under another name already (a
	// broken configuration, a link to a device), which the new one takes
	// the place of
	void replace_name();

private:
	// removes what killed runs left beside the final file, the first time
	// this run writes it
	void sweep_once(std::string const &final_path);


	// takes the lock on the file just opened at the path, making it again
	// through the opener when a sweep removed it meanwhile
	std::error_condition take_lock(std::string const &name, std::string &path, opener const &open);

	osd_exit_action m_removal;
	osd_file_lock::ptr m_lock;
	std::string m_temporary;
	std::string m_target;           // the file replaced: the final one, or the file a link there names
	std::size_t m_suffix_length = 0;
	bool m_pending = false;
	bool m_copy = false;            // the bytes are copied into the file there (a rename would change it)
	bool m_direct = false;          // the file there is written in place: nothing was made beside it
	bool m_not_regular = false;     // a device, a FIFO or a socket has the name: nothing replaces it
};
