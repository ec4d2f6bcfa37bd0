// The ranking of the system selection menu's search: every system scored by
// its closest search key to the typed text.
#pragma once

#include "osdcomm.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class running_machine;
struct ui_system_info;

using search_result = std::pair<double, ui_system_info *>;

// the smallest Jaro-Winkler distance of the normalised text to the system's
// keys whose catalogue phase bits are among known_keys (0 an exact match,
// 1 nothing in common); 1 when no key is known
double system_search_score(ui_system_info const &system, std::u32string_view text, u32 known_keys);

// scores every result and sorts them by score, stably, so that equal scores
// keep the order they had
void rank_search_results(std::vector<search_result> &results, std::u32string_view text, u32 known_keys);

// Appends the characters of a pasted text (the host clipboard's) that the filter accepts, stopping
// before the first that would make the text longer than limit bytes;
// undecodable bytes are skipped one by one.  True when anything was added.
bool append_pasted_text(std::string &text, std::string_view pasted, std::size_t limit, std::function<bool (char32_t)> const &filter);

// Appends the printable characters of the host clipboard (through the
// machine's host interface) to the text, without a length limit; true when
// anything was added.
bool paste_clipboard_text(running_machine &machine, std::string &text);
