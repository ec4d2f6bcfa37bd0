// Files written beside the ones they replace.

#include "runtime/filereplace.h"

#include "osdcore.h"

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
	return err;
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
