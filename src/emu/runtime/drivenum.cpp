// The list of built-in systems and the enumerator that walks it.

#include "runtime/drivenum.h"

#include "corestr.h"
#include "device/device.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/mconfig.h"
#include "osdcore.h"
#include "softlist_dev.h"
#include "unicode.h"

#include <algorithm>
#include <cstdlib>
#include <string>


//**************************************************************************
//  SYSTEM LIST
//**************************************************************************

namespace {

game_driver const *const s_placeholder_only[] = { &driver____empty };

// constant-initialised, so that it holds the placeholder before any
// installer runs
constinit system_table s_installed_table(s_placeholder_only);

} // anonymous namespace

system_table system_list::table() noexcept
{
	return s_installed_table;
}

system_list::installer::installer(system_table table) noexcept
{
	s_installed_table = table;
}

int system_list::find_index(char const *name) noexcept
{
	return find_index_in(table(), name);
}

int system_list::find_index_in(system_table table, char const *name) noexcept
{
	if (!name)
		return -1;

	// first entry that does not order below the name
	std::string_view const key(name);
	auto const found = std::lower_bound(
			table.begin(),
			table.end(),
			key,
			[] (game_driver const *entry, std::string_view key) { return compare_text_nocase(entry->name, key) < 0; });
	if ((found != table.end()) && !compare_text_nocase((*found)->name, key))
		return int(found - table.begin());
	return -1;
}


//**************************************************************************
//  ENUMERATOR
//**************************************************************************

namespace {

// normalised, case-folded code points of a text, as the query is prepared
std::u32string folded_code_points(std::string_view text)
{
	return utf8_to_codepoints(normalize_utf8_view(text, utf8_normal_form::NFD, true));
}

} // anonymous namespace


system_enumerator::system_enumerator(emu_options &options)
	: m_options(options)
	, m_table(system_list::table())
{
	include_all_but_placeholder();
}

system_enumerator::system_enumerator(emu_options &options, char const *filter)
	: m_options(options)
	, m_table(system_list::table())
{
	include_all_but_placeholder();
	include_matching(filter);
}

system_enumerator::system_enumerator(emu_options &options, game_driver const &system)
	: m_options(options)
	, m_table(system_list::table())
{
	include_all_but_placeholder();
	exclude_all();
	int const index = find(system.name);
	if ((index >= 0) && (&driver(index) == &system))
	{
		include(index);
	}
	else
	{
		// a system that is not built in (a test's own) is the whole table,
		// so that it can be configured and audited all the same
		m_own = &system;
		m_table = system_table(&m_own, 1);
		m_included.assign(1, false);
		m_filtered_count = 0;
		include(0);
	}
}

system_enumerator::system_enumerator(emu_options &options, system_table table, char const *filter)
	: m_options(options)
	, m_table(table)
{
	include_all_but_placeholder();
	include_matching(filter);
}

system_enumerator::~system_enumerator()
{
	// configurations go before the set they were counted in
	m_config_index.clear();
	m_config_recency.clear();
	m_included.clear();
}

void system_enumerator::include_all_but_placeholder()
{
	m_included.assign(total(), true);
	m_filtered_count = total();

	// the placeholder system is run only when no system is named
	int const empty = find("___empty");
	if (empty >= 0)
		exclude(empty);
}

void system_enumerator::include_matching(char const *filter)
{
	exclude_all();
	for (std::size_t index = 0; index < total(); ++index)
		if (name_matches(filter, driver(index)))
			include(index);
}

bool system_enumerator::name_matches(char const *pattern, game_driver const &system)
{
	// names beginning with '_' are hidden from every pattern that does not
	// ask for them explicitly
	if (system.name[0] == '_')
	{
		if (!pattern || (pattern[0] != '_'))
			return false;
	}
	else if (!pattern)
	{
		return true;
	}
	return !compare_text_wildcard(pattern, system.name);
}

void system_enumerator::include(std::size_t index)
{
	if (!m_included[index])
	{
		m_included[index] = true;
		++m_filtered_count;
	}
}

void system_enumerator::exclude(std::size_t index)
{
	if (m_included[index])
	{
		m_included[index] = false;
		--m_filtered_count;
	}
}

void system_enumerator::exclude_all()
{
	std::fill(m_included.begin(), m_included.end(), false);
	m_filtered_count = 0;
}

bool system_enumerator::advance()
{
	release_current();

	int const last = int(total());
	for (m_current = std::max(m_current + 1, 0); m_current < last; ++m_current)
		if (m_included[m_current])
			return true;
	m_current = last;
	return false;
}

bool system_enumerator::advance_excluded()
{
	release_current();

	int const last = int(total());
	for (m_current = std::max(m_current + 1, 0); m_current < last; ++m_current)
		if (!m_included[m_current])
			return true;
	m_current = last;
	return false;
}

std::shared_ptr<machine_config> const *system_enumerator::cached_config(std::size_t index)
{
	auto const found = m_config_index.find(index);
	if (found == m_config_index.end())
		return nullptr;

	// the entry becomes the most recently used
	m_config_recency.splice(m_config_recency.end(), m_config_recency, found->second);
	return &found->second->second;
}

std::shared_ptr<machine_config> const &system_enumerator::machine_configuration(std::size_t index, emu_options &options)
{
	if (std::shared_ptr<machine_config> const *const cached = cached_config(index))
		return *cached;

	// build before evicting, so that a configuration that fails to build
	// costs no cached entry
	auto config = std::make_shared<machine_config>(driver(index), options);
	while (m_config_recency.size() >= CONFIG_CACHE_COUNT)
	{
		m_config_index.erase(m_config_recency.front().first);
		m_config_recency.pop_front();
	}
	m_config_recency.emplace_back(index, std::move(config));
	auto const entry = std::prev(m_config_recency.end());
	m_config_index.emplace(index, entry);
	return entry->second;
}

void system_enumerator::release_current()
{
	if ((m_current < 0) || (std::size_t(m_current) >= total()))
		return;

	std::shared_ptr<machine_config> const *const cached = cached_config(m_current);
	if (!cached)
		return;

	// the software lists of a system that is no longer current are read
	// again when they are next needed
	visit_devices((*cached)->root_device(), [] (device_t &device)
	{
		if (software_list_device *const list = dynamic_cast<software_list_device *>(&device))
			list->release_list();
	});
}

void system_enumerator::closest_matches(std::string_view text, std::size_t count, int *results)
{
	if (!count)
		return;

	if (text.empty())
	{
		// random suggestions from the included systems
		std::vector<int> listed;
		listed.reserve(m_filtered_count);
		for (std::size_t index = 0; index < total(); ++index)
			if (m_included[index])
				listed.push_back(int(index));

		if (listed.empty())
		{
			std::fill(results, results + count, -1);
			return;
		}

		std::srand(unsigned(osd_ticks()));
		for (std::size_t round = 0; round < (4 * total()); ++round)
		{
			std::size_t const a = std::size_t(std::rand()) % listed.size();
			std::size_t const b = std::size_t(std::rand()) % listed.size();
			std::swap(listed[a], listed[b]);
		}
		for (std::size_t i = 0; i < count; ++i)
			results[i] = listed[i % listed.size()];
		return;
	}

	std::u32string const query = folded_code_points(text);

	// the best systems so far, by ascending penalty and then index
	std::vector<std::pair<double, int>> best;
	best.reserve(count + 1);
	for (std::size_t index = 0; index < total(); ++index)
	{
		if (!m_included[index])
			continue;

		game_driver const &system = driver(index);

		// the short name is compared byte by byte, not normalised
		std::u32string shortname;
		for (char const *c = system.name; *c; ++c)
			shortname.push_back(char32_t(static_cast<unsigned char>(*c)));
		double penalty = jaro_winkler_distance(query, shortname);

		if (penalty != 0.0)
			penalty = std::min(penalty, jaro_winkler_distance(query, folded_code_points(system.type.fullname)));
		if (penalty != 0.0)
		{
			std::string combined(system.manufacturer ? system.manufacturer : "");
			combined.append(" ").append(system.type.fullname);
			penalty = std::min(penalty, jaro_winkler_distance(query, folded_code_points(combined)));
		}

		std::pair<double, int> const candidate(penalty, int(index));
		auto const pos = std::upper_bound(best.begin(), best.end(), candidate);
		if (pos != best.end())
		{
			std::ptrdiff_t const offset = pos - best.begin();
			if (best.size() >= count)
				best.pop_back();
			best.insert(best.begin() + offset, candidate);
		}
		else if (best.size() < count)
		{
			best.push_back(candidate);
		}
	}

	std::size_t i = 0;
	for ( ; i < best.size(); ++i)
		results[i] = best[i].second;
	for ( ; i < count; ++i)
		results[i] = -1;
}
