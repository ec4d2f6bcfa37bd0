// Paths that may run through archives: resolving how much of a path exists
// on the host, finding the rest inside an archive, listing either kind of
// directory, and opening files by such paths.

#include "zippath.h"

#include "corestr.h"
#include "unzip.h"

#include <algorithm>
#include <cctype>
#include <forward_list>
#include <new>
#include <utility>
#include <vector>

namespace {

using entry_type = osd::directory::entry::entry_type;

constexpr bool is_separator(char ch) { return ch == '/'; }

bool is_7z_file(std::string_view path)
{
	return text_ends_with_nocase(path, ".7z");
}

bool zippath_is_zip_file(std::string_view path)
{
	return text_ends_with_nocase(path, ".zip") || text_ends_with_nocase(path, ".imz");
}

bool is_archive_name(std::string_view path)
{
	return zippath_is_zip_file(path) || is_7z_file(path);
}

bool same_ignoring_case(std::string_view a, std::string_view b)
{
	return std::equal(a.begin(), a.end(), b.begin(), b.end(), [] (char x, char y)
	{
		return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
	});
}

// the root, or nothing but separators
bool zippath_is_root(std::string_view path)
{
	for (char const ch : path)
		if (!is_separator(ch))
			return false;
	return true;
}

std::string_view without_trailing_separators(std::string_view path)
{
	while (!path.empty() && is_separator(path.back()))
		path.remove_suffix(1);
	return path;
}

// Reads a name one token at a time for loose comparison: leading separators
// are skipped, a run of separators reads as one '/', letters read lower
// case, and the end reads as the end mark.
class path_token_reader
{
public:
	static constexpr int END = -1;

	explicit path_token_reader(std::string_view text) : m_text(text)
	{
		while (m_pos < m_text.size() && is_separator(m_text[m_pos]))
			++m_pos;
	}

	int next()
	{
		if (m_pos >= m_text.size())
			return END;
		char const ch = m_text[m_pos++];
		if (is_separator(ch))
		{
			while (m_pos < m_text.size() && is_separator(m_text[m_pos]))
				++m_pos;
			return '/';
		}
		return std::tolower(static_cast<unsigned char>(ch));
	}

	// whether only separators are left
	bool only_separators_left() const
	{
		for (std::size_t pos = m_pos; pos < m_text.size(); ++pos)
			if (!is_separator(m_text[pos]))
				return false;
		return true;
	}

	std::size_t consumed() const { return m_pos; }

private:
	std::string_view m_text;
	std::size_t m_pos = 0;
};

// Positions the archive on the entry a sub-path names, or on an entry inside
// the directory it names; −1 and type none when there is neither.
int zippath_find_sub_path(util::archive_file &archive, std::string_view subpath, entry_type &type)
{
	for (int header = archive.rewind_entries(); header >= 0; header = archive.next_entry())
	{
		path_token_reader name(archive.entry_name());
		path_token_reader sub(subpath);
		while (true)
		{
			int const e = name.next();
			int s = sub.next();
			if (s == '/' && sub.only_separators_left())
				s = path_token_reader::END;
			if (s == path_token_reader::END)
			{
				if (e == path_token_reader::END)
				{
					type = archive.entry_is_directory() ? entry_type::DIR : entry_type::FILE;
					return header;
				}
				if (e == '/' || subpath.empty() || name.consumed() <= 1)
				{
					type = entry_type::DIR;
					return header;
				}
				break;
			}
			if (e != s)
				break;
		}
	}
	type = entry_type::NONE;
	return -1;
}

// Finds how much of a path exists on the host.  When that part is an archive
// file, the rest is looked for inside it: archive then holds the open
// archive and newpath the rest.
std::error_condition zippath_resolve(std::string_view path, entry_type &type, util::archive_file::ptr &archive, std::string &newpath)
{
	newpath.clear();
	archive.reset();
	type = entry_type::NONE;

	std::string apath(path);
	std::string trimmed;
	bool went_up = false;
	while (true)
	{
		// trailing separators go, but a path keeps at least two characters
		// and a root stays as it is
		if (!zippath_is_root(apath))
			while (apath.size() > 2 && is_separator(apath.back()))
				apath.pop_back();
		trimmed = apath;

		std::unique_ptr<osd::directory::entry> const info = osd_path_info(apath);
		if (info)
		{
			type = info->type;
		}
		else
		{
			went_up = true;
			apath = zippath_parent_directory(apath);
		}
		if (type != entry_type::NONE)
			break;
		if (zippath_is_root(apath))
			return std::errc::no_such_file_or_directory;
	}

	if (type == entry_type::FILE)
	{
		bool opened = false;
		if (zippath_is_zip_file(trimmed))
			opened = !util::open_zip_path(trimmed, archive);
		else if (is_7z_file(trimmed))
			opened = !util::open_7z_path(trimmed, archive);
		if (opened && trimmed.size() <= path.size())
		{
			newpath.assign(without_trailing_separators(path.substr(trimmed.size())));
			zippath_find_sub_path(*archive, newpath, type);
			if (type == entry_type::NONE)
				return std::errc::no_such_file_or_directory;
			return std::error_condition();
		}
		archive.reset();
	}

	if (went_up)
		return std::errc::no_such_file_or_directory;
	newpath.assign(path);
	return std::error_condition();
}


// the ".." entry first, then the entries of the source
class zippath_directory_base : public util::zippath_directory
{
public:
	osd::directory::entry const *next_entry() override
	{
		if (!m_returned_parent)
		{
			m_returned_parent = true;
			m_entry = osd::directory::entry();
			m_entry.name = "..";
			m_entry.type = entry_type::DIR;
			m_entry.size = 0;
			return &m_entry;
		}
		return read_next_entry();
	}

protected:
	explicit zippath_directory_base(bool returned_parent) : m_returned_parent(returned_parent) { }

	virtual osd::directory::entry const *read_next_entry() = 0;

	osd::directory::entry m_entry;
	bool m_returned_parent;
};

class archive_directory_impl : public zippath_directory_base
{
public:
	archive_directory_impl(util::archive_file::ptr &&archive, std::string &&subpath)
		: zippath_directory_base(false)
		, m_archive(std::move(archive))
		, m_subpath(std::move(subpath))
	{
	}

	bool is_archive() const override { return true; }

protected:
	osd::directory::entry const *read_next_entry() override
	{
		std::string_view subpath = m_subpath;
		while (!subpath.empty() && is_separator(subpath.front()))
			subpath.remove_prefix(1);

		while (true)
		{
			int const header = m_first_read_done ? m_archive->next_entry() : m_archive->rewind_entries();
			m_first_read_done = true;
			if (header < 0)
				return nullptr;

			// the entry's name relative to the listed sub-path; letter case
			// counts here
			std::string const &name = m_archive->entry_name();
			std::size_t const length = subpath.size();
			if (name.size() < length || name.compare(0, length, subpath) != 0)
				continue;
			bool const inside = (length == 0) || (name.size() > length && is_separator(name[length])) || (!m_subpath.empty() && is_separator(m_subpath.back()));
			if (!inside)
				continue;
			std::size_t start = length;
			while (start < name.size() && is_separator(name[start]))
				++start;
			if (start >= name.size())
				continue;
			std::string_view const relative = std::string_view(name).substr(start);

			std::size_t const separator = relative.find('/');
			if (separator != std::string_view::npos || m_archive->entry_is_directory())
			{
				// each directory once, also those that exist only as the
				// prefix of deeper entries
				std::string_view const dirname = relative.substr(0, separator);
				bool seen = false;
				for (std::string const &returned : m_returned_dirs)
					if (same_ignoring_case(returned, dirname))
						seen = true;
				if (seen)
					continue;
				m_returned_dirs.emplace_front(dirname);
				m_entry = osd::directory::entry();
				m_entry.name = m_returned_dirs.front().c_str();
				m_entry.type = entry_type::DIR;
				m_entry.size = 0;
				return &m_entry;
			}

			m_name.assign(relative);
			m_entry = osd::directory::entry();
			m_entry.name = m_name.c_str();
			m_entry.type = entry_type::FILE;
			m_entry.size = m_archive->entry_length();
			m_entry.last_modified = m_archive->entry_modified_time();
			return &m_entry;
		}
	}

private:
	bool m_first_read_done = false;
	util::archive_file::ptr m_archive;
	std::string m_subpath;
	std::forward_list<std::string> m_returned_dirs;
	std::string m_name;
};

class filesystem_directory_impl : public zippath_directory_base
{
public:
	filesystem_directory_impl(std::string_view path, osd::directory::ptr &&directory)
		: zippath_directory_base(zippath_is_root(path))
		, m_directory(std::move(directory))
	{
	}

	bool is_archive() const override { return false; }

protected:
	osd::directory::entry const *read_next_entry() override
	{
		while (true)
		{
			osd::directory::entry const *const entry = m_directory->next_entry();
			if (!entry)
				return nullptr;
			std::string_view const name = entry->name ? entry->name : "";
			if (name == "." || name == "..")
				continue;

			// archives show as directories, so that they can be entered
			if (is_archive_name(name))
			{
				m_name.assign(name);
				m_entry = osd::directory::entry();
				m_entry.name = m_name.c_str();
				m_entry.type = entry_type::DIR;
				m_entry.size = 0;
				m_entry.last_modified = entry->last_modified;
				return &m_entry;
			}
			return entry;
		}
	}

private:
	osd::directory::ptr m_directory;
	std::string m_name;
};

} // anonymous namespace


std::string zippath_parent_directory(std::string_view path)
{
	std::string_view const trimmed = without_trailing_separators(path);
	std::size_t const separator = trimmed.find_last_of('/');
	if (separator == std::string_view::npos)
		return std::string();
	return std::string(path.substr(0, separator + 1));
}

std::string zippath_join_paths(std::string_view path, std::string_view relative)
{
	if (relative == ".")
		return std::string(path);
	if (relative == "..")
		return zippath_parent_directory(path);
	if (osd_path_is_rooted(relative))
		return std::string(relative);
	std::string result(path);
	if (!path.empty() && !is_separator(path.back()))
		result += '/';
	result += relative;
	return result;
}

std::error_condition util::zippath_directory::open_path(std::string_view path, ptr &result)
{
	try
	{
		result.reset();
		entry_type type;
		util::archive_file::ptr archive;
		std::string subpath;
		std::error_condition const err = zippath_resolve(path, type, archive, subpath);
		if (err)
			return err;
		if (type != entry_type::DIR)
			return std::errc::not_a_directory;

		if (archive)
		{
			result = std::make_unique<archive_directory_impl>(std::move(archive), std::move(subpath));
			return std::error_condition();
		}

		osd::directory::ptr directory = osd::directory::open_path(std::string(path));
		if (!directory)
			return std::errc::io_error;
		result = std::make_unique<filesystem_directory_impl>(path, std::move(directory));
		return std::error_condition();
	}
	catch (std::bad_alloc const &)
	{
		result.reset();
		return std::errc::not_enough_memory;
	}
}

std::error_condition zippath_open_file(std::string_view path, std::uint32_t openflags, util::core_file::ptr &file, std::string &revised_path)
{
	std::error_condition result = std::errc::no_such_file_or_directory;
	file.reset();
	revised_path.clear();

	util::archive_file::ptr archive;
	std::string mainpath(path);
	std::string subpath;
	// what the host said of the path itself, kept for when no archive on
	// the way up holds it (a file that exists but cannot be opened is not
	// "no such file")
	std::error_condition host_error;
	while (!mainpath.empty() && !file)
	{
		// a path component naming an archive: the rest is looked for inside
		if (is_archive_name(mainpath))
		{
			if (zippath_is_zip_file(mainpath))
				util::open_zip_path(mainpath, archive);
			else
				util::open_7z_path(mainpath, archive);
		}
		if (archive)
		{
			entry_type type = entry_type::FILE;
			int const header = subpath.empty() ? archive->rewind_entries() : zippath_find_sub_path(*archive, subpath, type);
			if (header < 0)
			{
				result = (openflags & OPEN_FLAG_MAKE_FILE) ? std::errc::permission_denied : std::errc::no_such_file_or_directory;
			}
			else if (type == entry_type::DIR)
			{
				result = std::errc::is_a_directory;
			}
			else if (openflags & OPEN_FLAG_FOR_WRITE)
			{
				// entries are never written
				result = std::errc::permission_denied;
			}
			else
			{
				std::vector<std::uint8_t> data;
				try
				{
					data.resize(std::size_t(archive->entry_length()));
					result = archive->extract_entry(data.data(), data.size());
					if (!result)
						result = util::core_file::open_memory_copy(data.data(), data.size(), OPEN_FLAG_FOR_READ, file);
				}
				catch (std::bad_alloc const &)
				{
					result = std::errc::not_enough_memory;
				}
				if (!result && subpath.empty())
					subpath = archive->entry_name();
			}
			break;
		}

		if (subpath.empty())
		{
			result = util::core_file::open_file(path, openflags, file);
			host_error = result;
		}
		else
			result = std::errc::no_such_file_or_directory;

		if (result)
		{
			// one level up: the last component joins the part looked for
			// inside an archive
			std::string const parent = zippath_parent_directory(mainpath);
			std::string const last = mainpath.substr(parent.size());
			subpath = subpath.empty() ? last : (last + '/' + subpath);
			mainpath.assign(without_trailing_separators(parent));
			file.reset();
		}
	}

	if (result && !archive && host_error)
		result = host_error;

	if (!result)
	{
		std::error_condition const err = osd_absolute_path(revised_path, mainpath);
		if (err)
		{
			file.reset();
			revised_path.clear();
			return err;
		}
		if (!subpath.empty())
		{
			revised_path += '/';
			revised_path += subpath;
		}
	}
	return result;
}
