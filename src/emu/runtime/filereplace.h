// A file written beside the one it is to replace (a configuration, a saved
// state, NVRAM contents), which takes the final name's place only once it
// is complete: a full disk, a failure part-way or an exit at once never
// costs what was there.  The file beside, its lock and the sweep of what
// killed runs left are the host's, shared with every output
// (osd_make_beside), and so is the rule for what takes the place how
// (osd_judge_replacement, osd_settle_beside): a rename where that keeps
// what a write in place kept, the complete bytes copied into the file
// there otherwise (or where the host refuses the rename), and the file a
// link names as the one replaced or made, the link staying.  A device, a
// FIFO, a socket or a folder of that name (or one a link there names) is
// never replaced: every caller (a state, NVRAM contents, the
// configuration) has the replacement refused by create() itself, before
// anything is made or written, and the link stays.  A folder that takes no new file, or a name with no room for
// the suffix (osd_beside_means_in_place), gets the file written in place.
// An exit at once removes the file beside (osd_exit_action), and comes
// neither between its creation and that removal being set nor between the
// settling and the removal being cleared.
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
	// opens the file at the path, which is there, for writing
	using opener = std::function<std::error_condition (std::string const &path)>;

	file_replacement() = default;
	// removes the file unless it took the final name
	~file_replacement() { discard(); }
	file_replacement(file_replacement const &) = delete;
	file_replacement &operator=(file_replacement const &) = delete;

	// makes the file beside the one at the path (or the path itself, where
	// it is written in place) and opens it through the opener; the reason
	// when it could not
	std::error_condition create(std::string const &final_path, opener const &open);

	// the file written, and the one it is to replace
	std::string const &temporary_path() const { return m_temporary; }
	std::string const &final_path() const { return m_final; }
	// whether the file written is the one of the name itself (a folder
	// that takes no new file): nothing of it is to be removed
	bool writes_in_place() const { return m_direct; }

	// the file, closed by now, takes the final name; the host's reason when
	// it could not, and failure_text says it with what the file there
	// holds then
	std::error_condition replace();
	std::string const &failure_text() const { return m_failure; }

	// removes the file (what was written is not to be kept)
	void discard();

	// what the file of the final name holds after a failure that came
	// before replace(), for the end of the line that says the failure:
	// "; it still holds what it held" where a file was there and nothing
	// was written into it, what reached it where it was written in place
	std::string left_text() const;

private:
	osd_exit_action m_removal;
	osd_file_lock::ptr m_lock;
	std::string m_temporary;
	std::string m_final;
	std::string m_target;           // the file replaced or made: the final one, or the file a link there names
	std::string m_failure;
	bool m_pending = false;
	bool m_was_there = false;       // a regular file had the name (or the link's target) when it was created
	bool m_was_direct = false;      // and it was written in place
	bool m_copy = false;            // the bytes are copied into the file there (a rename would change it)
	bool m_direct = false;          // the file there is written in place: nothing was made beside it
};
