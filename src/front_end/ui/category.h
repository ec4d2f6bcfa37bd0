// The category files of the option "categorypath": text files that sort
// systems into named groups under "[group]" headers.  The index keeps each
// file's group names and where each group's lines begin; a group's members
// are read only when a filter asks for them.
#pragma once

#include "osdcomm.h"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class ui_options;
struct game_driver;
namespace util { class core_file; }

class category_file_index
{
public:
	explicit category_file_index(ui_options const &options);

	category_file_index(category_file_index const &) = delete;
	category_file_index &operator=(category_file_index const &) = delete;

	std::size_t file_count() const { return m_files.size(); }
	std::string const &file_name(std::size_t file) const { return m_files[file].first; }
	std::size_t group_count(std::size_t file) const { return m_files[file].second.size(); }
	std::string const &group_name(std::size_t file, std::size_t group) const { return m_files[file].second[group].first; }
	// where the group's member lines begin in its file
	u64 group_position(std::size_t file, std::size_t group) const { return m_files[file].second[group].second; }

	// adds the systems of the group to the set
	void load_group_systems(std::size_t file, std::size_t group, std::unordered_set<game_driver const *> &result) const;

	// indexes one open file's groups; a file without groups is left out
	void index_file(std::string const &name, util::core_file &file);
	// the members of a group from an open file at the group's position
	static void read_group_systems(util::core_file &file, std::unordered_set<game_driver const *> &result);

private:
	using group_list = std::vector<std::pair<std::string, u64>>;

	std::string m_categorypath;
	std::vector<std::pair<std::string, group_list>> m_files;
};
