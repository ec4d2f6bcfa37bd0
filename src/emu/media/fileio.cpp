// Files found along a search path.

#include "media/fileio.h"

#include "emucore.h"

#include "corefile.h"
#include "osdfile.h"

#include <filesystem>

namespace {

// the path of a name inside one folder of a search path; an empty folder is
// the current one, written out so that a name can never be taken for a
// socket or pipe address
std::string path_in_folder(std::string_view folder, std::string_view name)
{
	std::string result(folder.empty() ? std::string_view(".") : folder);
	if (result.back() != '/')
		result.push_back('/');
	result.append(name);
	return result;
}

} // anonymous namespace


emu_file::emu_file(std::string_view searchpath, u32 openflags)
	: m_searchpath(searchpath)
	, m_openflags(openflags)
{
}

emu_file::emu_file(u32 openflags)
	: m_openflags(openflags)
{
}

emu_file::~emu_file()
{
	close();
}

std::error_condition emu_file::open(std::string_view name)
{
	close();
	m_filename.assign(name);

	// the first failure other than a missing file is the one reported
	std::error_condition const missing(std::errc::no_such_file_or_directory);
	std::error_condition result = missing;
	std::string_view rest(m_searchpath);
	while (true)
	{
		std::size_t const separator = rest.find(';');
		std::string_view const folder = rest.substr(0, separator);
		std::string const path = path_in_folder(folder, name);

		util::core_file::ptr file;
		std::error_condition const err = util::core_file::open_file(path, m_openflags, file);
		if (!err && file)
		{
			m_file = std::move(file);
			m_fullpath = path;
			return std::error_condition();
		}
		if (err && (err != missing) && (result == missing))
			result = err;

		if (separator == std::string_view::npos)
			break;
		rest.remove_prefix(separator + 1);
	}
	return result;
}

void emu_file::close()
{
	if (!m_file)
		return;
	m_file.reset();
	if (m_remove_on_close)
	{
		std::error_code ec;
		std::filesystem::remove(m_fullpath, ec);
	}
	m_fullpath.clear();
}

emu_file::operator util::core_file &()
{
	if (!m_file)
		throw emu_fatalerror("operator core_file & used on invalid file");
	return *m_file;
}

int emu_file::puts(std::string_view text)
{
	return m_file ? m_file->write_text(text) : 0;
}

std::error_condition emu_file::flush()
{
	return m_file ? m_file->flush() : std::error_condition();
}
