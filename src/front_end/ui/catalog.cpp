// The built-in systems' catalogue and the favourites, in memory.

#include "catalog.h"

#include "runtime/driver.h"
#include "runtime/drivenum.h"

system_catalog &system_catalog::instance()
{
	static system_catalog catalog;
	return catalog;
}

system_catalog::system_catalog()
{
	for (std::size_t i = 0; i < system_list::total(); ++i)
	{
		game_driver const &driver = system_list::driver(i);
		m_records.push_back(record{ &driver, driver.type.fullname ? driver.type.fullname : driver.name });
	}
}

void system_catalog::wait_phase1() const
{
	// everything is read when the catalogue is made
}

system_catalog::record const *system_catalog::find(std::string_view shortname) const
{
	for (record const &item : m_records)
		if (item.driver && (shortname == item.driver->name))
			return &item;
	return nullptr;
}

favorites_store &favorites_store::instance()
{
	static favorites_store store;
	return store;
}

bool favorites_store::contains(std::string_view system, std::string_view software) const
{
	std::lock_guard<std::mutex> guard(m_lock);
	return m_entries.count({ std::string(system), std::string(software) }) != 0;
}

void favorites_store::add(std::string_view system, std::string_view software)
{
	std::lock_guard<std::mutex> guard(m_lock);
	m_entries.emplace(std::string(system), std::string(software));
}

void favorites_store::remove(std::string_view system, std::string_view software)
{
	std::lock_guard<std::mutex> guard(m_lock);
	m_entries.erase({ std::string(system), std::string(software) });
}
