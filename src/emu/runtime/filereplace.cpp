// Files written beside the ones they replace.

#include "runtime/filereplace.h"

#include "osdcore.h"

#include <algorithm>
#include <filesystem>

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
	std::error_code ec;
	std::filesystem::path const final(final_path);
	std::string const prefix = final.filename().string() + ".";
	std::string const suffix = ".tmp";
	std::filesystem::directory_iterator entries(final.has_parent_path() ? final.parent_path() : std::filesystem::path("."), ec);
	for (std::filesystem::directory_iterator const end; !ec && (entries != end); entries.increment(ec))
	{
		std::string const name = entries->path().filename().string();
		if ((name.size() <= prefix.size() + suffix.size()) || (name.compare(0, prefix.size(), prefix) != 0) || (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0))
			continue;
		std::string const id = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
		if ((id.size() > 9) || !std::all_of(id.begin(), id.end(), [] (char c) { return (c >= '0') && (c <= '9'); }))
			continue;
		int const process = std::stoi(id);
		std::error_code regular;
		if ((process != osd_process_id()) && !osd_process_exists(process) && entries->is_regular_file(regular))
		{
			std::error_code removed;
			std::filesystem::remove(entries->path(), removed);
		}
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
