// Files written beside the ones they replace.

#include "runtime/filereplace.h"

#include "osdcore.h"
#include "osdfile.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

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

void file_replacement::sweep_left_behind(std::string const &final_path)
{
	// a run that was killed (SIGKILL, a power cut) ran no exit action: its
	// file beside the final one stays, under its id.  Only a file whose
	// process is gone goes; a running one may still be writing its own.
	// The folder's part ends with its separator (a name alone is in the
	// working folder); the host's own listing reads its names as they are.
	std::size_t const split = final_path.find_last_of("/\\");
	std::string const folder = (split == std::string::npos) ? std::string() : final_path.substr(0, split + 1);
	std::string const prefix = final_path.substr(folder.size()) + ".";
	std::string_view const suffix = ".tmp";
	osd::directory::ptr const listing = osd::directory::open_path(folder.empty() ? std::string(".") : folder);
	while (osd::directory::entry const *const entry = listing ? listing->next_entry() : nullptr)
	{
		std::string_view const name = entry->name;
		if ((entry->type != osd::directory::entry::entry_type::FILE) || (name.size() <= prefix.size() + suffix.size())
				|| !name.starts_with(prefix) || !name.ends_with(suffix))
			continue;
		std::string_view const id = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
		if ((id.size() > 9) || !std::all_of(id.begin(), id.end(), [] (char c) { return (c >= '0') && (c <= '9'); }))
			continue;
		int const process = std::stoi(std::string(id));
		if ((process != osd_process_id()) && !osd_process_exists(process))
			osd_delete_file(folder + std::string(name));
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
}
