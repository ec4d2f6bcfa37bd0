// Files written beside the ones they replace.

#include "runtime/filereplace.h"

#include "corefile.h"
#include "osdfile.h"
#include "strformat.h"

#include <filesystem>
#include <string_view>

std::string stored_file_refusal(util::core_file &file, std::uint64_t limit)
{
	if (file.is_stream())
		return "it is not a regular file";
	std::uint64_t length = 0;
	if (file.length(length))
		return "its length cannot be told";
	if (length > limit)
		return util::string_format("it is %u bytes long, more than the %u bytes of the largest one written", length, limit);
	return std::string();
}

namespace {

// why nothing is written over what holds a state's or a configuration's
// name when it is not a regular file
class replacement_error_category final : public std::error_category
{
public:
	char const *name() const noexcept override { return "replacement"; }
	std::string message(int) const override
	{
		return "what has that name is not a regular file (a device, a FIFO or a folder), and is left as it is";
	}
};

std::error_condition not_regular_error()
{
	static replacement_error_category const category;
	return std::error_condition(1, category);
}

} // anonymous namespace

std::error_condition file_replacement::create(std::string const &final_path, opener const &open)
{
	discard();
	m_failure.clear();
	m_final = final_path;
	m_was_there = m_was_direct = false;

	// what has the name decides where the file is made and how it takes
	// that place: a link's target gets the bytes (or is made), and the
	// link stays; a file that a rename would change for its users (other
	// links, another owner, an access control list) gets them copied in;
	// a device, a FIFO or a folder gets nothing
	switch (osd_judge_replacement(final_path, m_target))
	{
	case osd_replacement::NEW:
		break;
	case osd_replacement::RENAME:
		m_was_there = true;
		break;
	case osd_replacement::IN_PLACE:
		// (also what the host could not tell: a folder on the way that is
		// a plain file)
		{
			std::error_code ec;
			m_copy = true;
			m_was_there = std::filesystem::is_regular_file(m_target, ec);
		}
		break;
	case osd_replacement::NOT_REGULAR:
		// nothing is made beside a folder (said with the host's own
		// reason), a device, a FIFO or a socket; a link to one stays
		{
			std::error_code ec;
			bool const folder = std::filesystem::is_directory(m_target, ec);
			m_target = final_path;
			std::error_condition const refused = folder ? std::error_condition(std::errc::is_a_directory) : not_regular_error();
			m_failure = osd_error_text(refused);
			return refused;
		}
	case osd_replacement::PLANTED_LINK:
		return osd_planted_link_error();
	}

	std::error_condition err;
	for (bool folders_made = false; ; folders_made = true)
	{
		auto const held = osd_exit_action::hold();
		osd_file::ptr made;
		err = osd_make_beside(m_target, made, m_temporary);
		// the opener opens it again by its name; the lock taken on it as it
		// was made holds it until it is settled
		if (!err && (err = osd_file_lock::keep(made, m_lock)))
			osd_delete_file(m_temporary);
		if (!err)
		{
			err = open(m_temporary);
			if (err)
			{
				osd_delete_file(m_temporary);
				m_lock.reset();
			}
			else
			{
				m_removal.remove_file(m_temporary);
			}
		}
		if ((err != std::errc::no_such_file_or_directory) || folders_made)
			break;
		// the folder the file goes in is made, as an output's is
		std::error_code ec;
		std::filesystem::path const folder = std::filesystem::path(m_target).parent_path();
		// (another run may make it meanwhile)
		if (folder.empty() || (!std::filesystem::create_directories(folder, ec) && ec))
			break;
	}
	if (err)
	{
		// a folder that takes no new file, or a name with no room for the
		// suffix: the file there is written in place, as it always was
		if (!osd_beside_means_in_place(err))
		{
			m_copy = false;
			return err;
		}
		// under the exit's hold, as the file beside is made: once an exit at
		// once has begun, the file there is not cut
		auto const held = osd_exit_action::hold();
		if (std::error_condition const opened = open(m_target))
		{
			m_copy = false;
			return opened;
		}
		m_temporary = m_target;
		m_direct = true;
		m_was_direct = true;
	}
	m_pending = true;
	return std::error_condition();
}

std::error_condition file_replacement::replace()
{
	m_failure.clear();
	if (!m_pending)
		return std::errc::bad_file_descriptor;
	if (m_direct)
	{
		m_pending = false;
		m_direct = false;
		return std::error_condition();
	}
	osd_settle_outcome outcome;
	{
		auto const held = osd_exit_action::hold();
		outcome = osd_settle_beside(m_temporary, m_target, m_copy);
		m_removal.clear();
		m_pending = false;
		m_copy = false;
		m_lock.reset();
	}
	if (outcome.error)
		m_failure = osd_settle_failure_text(outcome);
	return outcome.error;
}

void file_replacement::discard()
{
	if (!m_pending)
		return;
	if (!m_direct)
		osd_delete_file(m_temporary);
	m_removal.clear();
	m_pending = false;
	m_direct = false;
	m_copy = false;
	m_lock.reset();
}

std::string file_replacement::left_text() const
{
	if (!m_was_there)
		return std::string();
	if (m_was_direct)
		return "; it was written in place, and holds what reached it";
	return "; it still holds what it held";
}

