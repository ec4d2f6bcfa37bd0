// The category file index.

#include "category.h"

#include "uioptions.h"

#include "media/fileio.h"
#include "runtime/drivenum.h"

#include "corefile.h"
#include "corestr.h"
#include "unicode.h"

#include "osdprint.h"

#include <algorithm>
#include <cstdio>

namespace {

// the header "[name]" of a line that begins with "["; the rest of the line,
// without its line end, when "]" is missing
std::string_view header_name(char const *line)
{
	// The text begins after the "[", and find_first_of gives npos when no end mark is found, which
	// substr takes as "to the end". So "[Shooter]\r\n" gives "Shooter".
	std::string_view text(line + 1);
	return text.substr(0, text.find_first_of("]\r\n"));
}

// names in the order of the classic locale's collation of wide text
template <typename List>
void sort_by_name(List &list)
{
	// The sort is stable, so entries with equal names, such as two groups under the same header
	// text, keep the order in which they were read.
	std::stable_sort(list.begin(), list.end(), [] (auto const &a, auto const &b)
	{
		return utf8_to_wide_text(a.first) < utf8_to_wide_text(b.first);
	});
}

} // anonymous namespace


category_file_index::category_file_index(ui_options const &options)
	: m_categorypath(options.value_text("categorypath"))
{
	search_path_file_enumerator entries{ search_path_iterator(m_categorypath) };
	for (search_path_file_enumerator::entry const *entry = entries.next(); entry; entry = entries.next())
	{
		if (!text_ends_with_nocase(entry->name, ".ini"))
			continue;
		emu_file file(m_categorypath, OPEN_FLAG_FOR_READ);
		if (!file.open(entry->name))
			index_file(entry->name, file);
	}
	sort_by_name(m_files);
}

void category_file_index::index_file(std::string const &name, util::core_file &file)
{
	group_list groups;
	util::bounded_line_reader reader(file);
	char buffer[256];
	while (reader.read_line(buffer, sizeof(buffer)))
	{
		if (buffer[0] != '[')
			continue;
		std::string_view const group = header_name(buffer);
		if (group == "FOLDER_SETTINGS")
			continue;
		// the members begin just after the header line
		u64 position;
		// tell returns zero on success. A header whose position cannot be had is left out, since
		// its members could not be found again later.
		if (!file.tell(position))
			groups.emplace_back(std::string(group), position);
	}
	if (reader.over())
		osd_print_error("%s", util::bounded_line_reader::over_message(name));
	if (groups.empty())
		return;
	sort_by_name(groups);
	m_files.emplace_back(name, std::move(groups));
}

// Both indexes must be below file_count and group_count, as they are not checked here. The file is
// opened anew by its name and read from the stored position, so an edit made since the indexing
// can shift what is found there.
void category_file_index::load_group_systems(std::size_t file, std::size_t group, std::unordered_set<game_driver const *> &result) const
{
	std::string const &name = m_files[file].first;
	emu_file category(m_categorypath, OPEN_FLAG_FOR_READ);
	if (category.open(name))
	{
		osd_print_error("Failed to open category file %s for reading\n", name);
		return;
	}
	u64 const position = group_position(file, group);
	if (category.seek(s64(position), SEEK_SET) || (category.tell() != position))
	{
		osd_print_error("Failed to seek to category offset in file %s\n", name);
		return;
	}
	read_group_systems(category, result);
}

void category_file_index::read_group_systems(util::core_file &file, std::unordered_set<game_driver const *> &result)
{
	util::bounded_line_reader reader(file);
	char buffer[256];
	// The next header ends the group, as does the end of the file. A line that names no listed
	// system is passed over, and a system named twice enters the set once.
	while (reader.read_line(buffer, sizeof(buffer)) && buffer[0] && (buffer[0] != '['))
	{
		std::string_view line(buffer);
		std::string const name(line.substr(0, line.find_first_of("\r\n")));
		int const index = system_list::find_index(name.c_str());
		if (index >= 0)
			result.insert(&system_list::driver(index));
	}
}
