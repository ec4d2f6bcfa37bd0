// Files written beside the ones they replace.

#include "runtime/filereplace.h"

#include "corefile.h"
#include "osdcore.h"
#include "osdfile.h"
#include "strformat.h"

#include <algorithm>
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

std::string file_replacement::temporary_name(std::string_view final_name)
{
	return std::string(final_name) + "." + std::to_string(osd_process_id()) + ".tmp";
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
		return err;
	m_temporary = path;
	m_suffix_length = name.size() - final_name.size();
	m_pending = true;
	sweep_left_behind(final_path());
	return err;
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

void file_replacement::sweep_left_behind(std::string const &final_path)
{
	// a run that was killed (SIGKILL, a power cut) ran no exit action: its
	// file beside the final one stays, under its id.  Its writer held a
	// lock on it while writing, which the host gave up with the process:
	// only a file whose lock can be taken goes, and it is removed while the
	// lock is held.  A running writer, whatever its id and wherever it
	// runs, still holds its lock.
	// The folder's part ends with its separator (a name alone is in the
	// working folder); the host's own listing reads its names as they are.
	std::size_t const split = final_path.find_last_of("/\\");
	std::string const folder = (split == std::string::npos) ? std::string() : final_path.substr(0, split + 1);
	std::string const prefix = final_path.substr(folder.size()) + ".";
	std::string_view const suffix = ".tmp";
	std::string const own = temporary_name(final_path.substr(folder.size()));
	osd::directory::ptr const listing = osd::directory::open_path(folder.empty() ? std::string(".") : folder);
	while (osd::directory::entry const *const entry = listing ? listing->next_entry() : nullptr)
	{
		std::string_view const name = entry->name;
		if ((entry->type != osd::directory::entry::entry_type::FILE) || (name.size() <= prefix.size() + suffix.size())
				|| !name.starts_with(prefix) || !name.ends_with(suffix) || (name == own))
			continue;
		std::string_view const id = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
		if ((id.size() > 9) || !std::all_of(id.begin(), id.end(), [] (char c) { return (c >= '0') && (c <= '9'); }))
			continue;
		std::string const path = folder + std::string(name);
		osd_file_lock::ptr abandoned;
		if (!osd_file_lock::take(path, abandoned))
			osd_delete_file(path);
	}
}

std::string file_replacement::final_path() const
{
	return m_temporary.substr(0, m_temporary.size() - m_suffix_length);
}

std::error_condition file_replacement::replace()
{
	if (!m_pending)
		return std::errc::bad_file_descriptor;
	std::error_code ec;
	{
		auto const held = osd_exit_action::hold();
		std::filesystem::rename(m_temporary, final_path(), ec);
		if (!ec)
		{
			m_removal.clear();
			m_pending = false;
			m_lock.reset();
		}
	}
	if (ec)
		discard();
	return ec.default_error_condition();
}

void file_replacement::discard()
{
	if (!m_pending)
		return;
	std::error_code ec;
	std::filesystem::remove(m_temporary, ec);
	m_removal.clear();
	m_pending = false;
	m_lock.reset();
}
