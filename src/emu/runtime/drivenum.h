// The list of built-in systems and the enumerator that walks it.
//
// The list is a constant table of system records sorted by short name
// (case-insensitively); a system's position in it is its index everywhere in
// the program. The enumerator keeps a set of included systems chosen by a
// name filter, steps through them, builds and caches their machine
// configurations, and ranks systems by how closely their names resemble a
// typed text.
#pragma once

#include "emufwd.h"

#include <cstddef>
#include <list>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

using system_table = std::span<game_driver const *const>;

// The systems layer hands its list to the core when the program starts (the
// list is generated at build time from the systems' folder); until then, and
// in a program built without the systems, the list holds the placeholder
// alone.
class system_list
{
public:
	// every built-in system, sorted by short name
	static system_table table() noexcept;
	static std::size_t total() noexcept { return table().size(); }
	static game_driver const &driver(std::size_t index) noexcept { return *table()[index]; }

	// index of the system of that short name (any letter case); -1 when there
	// is none or no name is given
	static int find_index(char const *name) noexcept;

	// the same search over another table sorted the same way
	static int find_index_in(system_table table, char const *name) noexcept;

	// makes the table the list of built-in systems; it must hold the
	// placeholder and stay alive for the rest of the run
	class installer
	{
	public:
		explicit installer(system_table table) noexcept;
	};
};


class system_enumerator
{
public:
	// every system but the placeholder
	explicit system_enumerator(emu_options &options);
	// the systems whose short names match the pattern (none: all but the placeholder)
	system_enumerator(emu_options &options, char const *filter);
	// exactly that system; one that is not built in is a table of its own
	system_enumerator(emu_options &options, game_driver const &system);
	// the filtered form over another table sorted like the system list (tools
	// and tests that walk systems of their own)
	system_enumerator(emu_options &options, system_table table, char const *filter);
	~system_enumerator();

	system_enumerator(system_enumerator const &) = delete;
	system_enumerator &operator=(system_enumerator const &) = delete;

	// the table walked, its size and its records
	system_table table() const noexcept { return m_table; }
	std::size_t total() const noexcept { return m_table.size(); }
	game_driver const &driver(std::size_t index) const noexcept { return *m_table[index]; }
	int find(char const *name) const noexcept { return system_list::find_index_in(m_table, name); }

	// the current system; -1 before the first step, total() after the last
	int current() const noexcept { return m_current; }
	game_driver const &driver() const noexcept { return driver(m_current); }
	std::size_t count() const noexcept { return m_filtered_count; }
	bool included(std::size_t index) const noexcept { return m_included[index]; }

	// whether a system's short name matches a pattern ('?' and '*'); names
	// beginning with '_' match only patterns that do too
	static bool name_matches(char const *pattern, game_driver const &system);

	// changing the included set
	void include(std::size_t index);
	void exclude(std::size_t index);
	void exclude_all();

	// stepping
	void reset() noexcept { m_current = -1; }
	bool advance();
	bool advance_excluded();

	// machine configurations, built once and kept for the most recently used
	// systems
	std::shared_ptr<machine_config> const &machine_configuration(std::size_t index, emu_options &options);
	std::shared_ptr<machine_config> const &config() { return machine_configuration(m_current, m_options); }

	// lets the current system's software lists go, keeping its configuration
	void release_current();

	// fills results[0..count) with the indices of the included systems most
	// like the text, best first, padded with -1; an empty text gives a random
	// choice instead
	void closest_matches(std::string_view text, std::size_t count, int *results);

	// capacity of the configuration cache
	static constexpr std::size_t CONFIG_CACHE_COUNT = 100;

private:
	using config_entry = std::pair<std::size_t, std::shared_ptr<machine_config>>;

	void include_all_but_placeholder();
	void include_matching(char const *filter);
	std::shared_ptr<machine_config> const *cached_config(std::size_t index);

	int m_current = -1;
	std::size_t m_filtered_count = 0;
	game_driver const *m_own = nullptr;     // the one system, when it is not built in
	emu_options &m_options;
	system_table m_table;
	std::vector<bool> m_included;
	// most recently used at the back
	std::list<config_entry> m_config_recency;
	std::unordered_map<std::size_t, std::list<config_entry>::iterator> m_config_index;
};
