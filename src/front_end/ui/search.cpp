// The system search's ranking.

#include "search.h"

#include "catalog.h"

#include "corestr.h"

#include <algorithm>

double system_search_score(ui_system_info const &system, std::u32string_view text, u32 known_keys)
{
	double score = 1.0;
	auto const closer = [&score, text] (std::u32string const &key)
	{
		score = std::min(score, jaro_winkler_distance(text, key));
		return score == 0.0;
	};
	if ((known_keys & system_catalog::phase_short_keys) && closer(system.key_short_name))
		return score;
	if (!system.key_reading.empty() && (closer(system.key_reading) || closer(system.key_maker_reading)))
		return score;
	if ((known_keys & system_catalog::phase_name_keys) && closer(system.key_display_name))
		return score;
	if ((known_keys & system_catalog::phase_maker_keys) && closer(system.key_maker_display_name))
		return score;
	if ((known_keys & system_catalog::phase_full_name_keys) && !system.key_full_name.empty())
	{
		if (closer(system.key_full_name))
			return score;
		if (known_keys & system_catalog::phase_maker_full_name_keys)
			closer(system.key_maker_full_name);
	}
	return score;
}

void rank_search_results(std::vector<search_result> &results, std::u32string_view text, u32 known_keys)
{
	for (search_result &result : results)
		result.first = system_search_score(*result.second, text, known_keys);
	std::stable_sort(results.begin(), results.end(), [] (search_result const &a, search_result const &b) { return a.first < b.first; });
}
