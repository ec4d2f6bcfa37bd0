// Files written beside the ones they replace.

#include "runtime/filereplace.h"

#include "corefile.h"
#include "osdcore.h"
#include "osdfile.h"
#include "strformat.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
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

// the host refuses the rename, though the file could be written in place:
// a file bind-mounted into a container, a folder that refuses renames,
// another file system
bool rename_refused(std::error_code const &ec)
{
	return (ec == std::errc::device_or_resource_busy) || (ec == std::errc::cross_device_link) || (ec == std::errc::operation_not_permitted)
			|| (ec == std::errc::permission_denied) || (ec == std::errc::read_only_file_system) || (ec == std::errc::text_file_busy);
}

} // anonymous namespace

std::string file_replacement::temporary_name(std::string_view final_name)
{
	return osd_beside_name(final_name);
}

std::error_condition file_replacement::create(std::string_view final_name, opener const &open)
{
	discard();
	std::string const name = temporary_name(final_name);
	std::string path;
	std::error_condition err;
	{
		auto const held = osd_exit_action::hold();
		err = open(name, path);
		if (!err)
			err = take_lock(name, path, open);
		if (!err)
			m_removal.remove_file(path);
	}
	if (err)
	{
		// a folder that takes no new file, or a name with no room for the
		// suffix: the file there is written in place, as it always was
		if ((err != std::errc::permission_denied) && (err != std::errc::operation_not_permitted) && (err != std::errc::read_only_file_system)
				&& (err != std::errc::filename_too_long))
			return err;
		std::string direct;
		if (std::error_condition const opened = open(std::string(final_name), direct))
			return opened;
		m_temporary = direct;
		m_target = direct;
		m_suffix_length = 0;
		m_direct = true;
		m_pending = true;
		return std::error_condition();
	}
	m_temporary = path;
	m_suffix_length = name.size() - final_name.size();
	m_pending = true;
	std::string const final_one = final_path();

	// what has the name decides how the file takes its place: a link's
	// target gets the bytes, and the link stays; a file that a rename
	// would change for its users (other links, another owner) gets them
	// copied in; a device, a FIFO or a folder gets nothing
	switch (osd_judge_replacement(final_one, m_target))
	{
	case osd_replacement::NEW:
	case osd_replacement::RENAME:
		break;
	case osd_replacement::IN_PLACE:
		m_copy = true;
		break;
	case osd_replacement::NOT_REGULAR:
		// a folder refuses the rename with the host's own reason; anything
		// else is refused by the replacement
		{
			std::error_code ec;
			m_not_regular = !std::filesystem::is_directory(m_target, ec);
		}
		break;
	}
	sweep_once(final_one);
	return err;
}

void file_replacement::sweep_once(std::string const &final_path)
{
	// what killed runs left is there before this run writes the name: a
	// sweep at its first write finds it, and the saves that follow (a
	// script's save every few frames) list the folder no more.  A run
	// killed meanwhile leaves its file to the next run, as any does
	static std::mutex lock;
	static std::set<std::string> swept;
	{
		std::lock_guard const guard(lock);
		if (!swept.insert(final_path).second)
			return;
	}
	osd_sweep_left_behind(final_path, m_temporary);
}

std::error_condition file_replacement::take_lock(std::string const &name, std::string &path, opener const &open)
{
	// Another run's sweep may find the file between its creation and the
	// lock, take the lock itself and remove it: then the file is made
	// again.  Such a sweep holds the lock only while it removes the file,
	// so a lock held for long is another writer's: a run in another PID
	// namespace with the same id, which opened the same name.  After about
	// a second it is given up as busy, and the file, that run's, stays.
	constexpr int ATTEMPTS = 1000;
	std::error_condition err;
	for (int attempt = 0; attempt < ATTEMPTS; ++attempt)
	{
		err = osd_file_lock::take(path, m_lock);
		if (!err)
			return err;
		// a file system that keeps no locks: the file is written without
		// one, and no sweep there can take a lock to remove any file
		if ((err == std::errc::no_lock_available) || (err == std::errc::operation_not_supported)
				|| (err == std::errc::not_supported) || (err == std::errc::function_not_supported))
			return std::error_condition();
		if (err == std::errc::resource_unavailable_try_again)
			osd_sleep(osd_ticks_per_second() / 1000);
		else if (err == std::errc::no_such_file_or_directory)
			err = open(name, path);
		if (err && (err != std::errc::resource_unavailable_try_again))
			return err;
	}
	return std::errc::device_or_resource_busy;
}

std::string file_replacement::final_path() const
{
	return m_temporary.substr(0, m_temporary.size() - m_suffix_length);
}

std::error_condition file_replacement::replace()
{
	if (!m_pending)
		return std::errc::bad_file_descriptor;
	if (m_direct)
	{
		m_pending = false;
		return std::error_condition();
	}
	if (m_not_regular)
	{
		discard();
		return not_regular_error();
	}
	std::error_code ec;
	std::error_condition copied;
	{
		auto const held = osd_exit_action::hold();
		if (!m_copy)
			std::filesystem::rename(m_temporary, m_target, ec);
		if (m_copy || (ec && rename_refused(ec)))
		{
			// the file there takes the bytes and stays what it is
			ec.clear();
			copied = osd_copy_in_place(m_temporary, m_target);
		}
		if (!ec && !copied)
		{
			m_removal.clear();
			m_pending = false;
			m_lock.reset();
		}
	}
	if (ec || copied)
		discard();
	return copied ? copied : ec.default_error_condition();
}

void file_replacement::discard()
{
	if (!m_pending)
		return;
	if (!m_direct)
	{
		std::error_code ec;
		std::filesystem::remove(m_temporary, ec);
	}
	m_removal.clear();
	m_pending = false;
	m_direct = false;
	m_copy = false;
	m_not_regular = false;
	m_lock.reset();
}

void file_replacement::replace_name()
{
	if (m_direct)
		return;
	m_target = final_path();
	m_copy = false;
	m_not_regular = false;
}
