// The least forms of what the system and software selection menus will keep
// for the whole UI: the catalogue of built-in systems (filled at once, with
// each system's full name) and the favourites list (kept in memory).
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct game_driver;

class system_catalog
{
public:
	struct record
	{
		game_driver const *driver = nullptr;
		std::string description;
	};

	// the catalogue of the run; its first loading phase is done when made
	static system_catalog &instance();

	// waits for the first loading phase; a load that failed counts as done,
	// so the wait never lasts for ever
	void wait_phase1() const;

	// the record of a system by short name, or none
	record const *find(std::string_view shortname) const;

	std::vector<record> const &records() const { return m_records; }

private:
	system_catalog();
	std::vector<record> m_records;
};

class favorites_store
{
public:
	static favorites_store &instance();

	// a running system with the software mounted in its image devices
	bool contains(std::string_view system, std::string_view software = std::string_view()) const;
	void add(std::string_view system, std::string_view software = std::string_view());
	void remove(std::string_view system, std::string_view software = std::string_view());

private:
	mutable std::mutex m_lock;
	std::set<std::pair<std::string, std::string>> m_entries;
};
