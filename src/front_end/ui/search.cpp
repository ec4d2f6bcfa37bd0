// The system search's ranking.

#include "search.h"

#include "catalog.h"

#include "runtime/machine.h"

#include "osdepend.h"

#include "corestr.h"
#include "unicode.h"

#include <algorithm>

// Ranks systems by how near their names come to the typed text, and adds pasted text to that
// input. A system's score is the smallest distance over its keys, so lower is better and 0.0 ends
// the comparison early. Name keys are read only when known_keys marks them as ready, while the
// reading keys are used whenever key_reading is not empty. rank_search_results stores the scores
// in the results before sorting on them.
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
	// The stable sort keeps systems with equal scores in the order they came in.
	std::stable_sort(results.begin(), results.end(), [] (search_result const &a, search_result const &b) { return a.first < b.first; });
}

bool append_pasted_text(std::string &text, std::string_view pasted, std::size_t limit, std::function<bool (char32_t)> const &filter)
{
	bool added = false;
	while (!pasted.empty())
	{
		char32_t ch;
		int const used = utf8_decode_char(&ch, pasted);
		if (used <= 0)
		{
			// Skips a single byte that does not decode, so decoding picks up again at the next
			// valid character.
			pasted.remove_prefix(1);
			continue;
		}
		pasted.remove_prefix(std::size_t(used));
		if (!filter(ch))
			continue;
		char encoded[6];
		int const length = utf8_encode_char(encoded, sizeof(encoded), ch);
		if (length <= 0)
			continue;
		// Stops at the first character that does not fit, so none is cut in half: with 9 bytes
		// used of 10, a two-byte character ends the paste even if a one-byte character follows.
		if ((text.size() + std::size_t(length)) > limit)
			break;
		text.append(encoded, std::size_t(length));
		added = true;
	}
	return added;
}

bool paste_clipboard_text(running_machine &machine, std::string &text)
{
	osd_interface *const host = machine.osd_layer();
	if (!host)
		return false;
	return append_pasted_text(text, host->clipboard_text(), std::string::npos, [] (char32_t ch) { return unicode_char_is_printable(ch); });
}
