// The sampling profiler's report, the same on every host.

#include "modules/diagnostics/profile_report.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

// Turns raw samples into a ranked list in place: each innermost address becomes its function's
// start, sorting brings equal stacks together, and runs of them are counted and ranked by hits.
// Callers keep their exact addresses, so two call sites in one function count as different stacks.
void print_profile_report(std::uintptr_t *buffer, std::size_t entries, std::size_t stride, profile_symbol_text const &symbol)
{
	std::vector<std::uintptr_t *> list;
	list.reserve(entries);
	for (std::size_t i = 0; i < entries; ++i)
	{
		std::uintptr_t *const entry = buffer + i * stride;
		if (entry[0])
		{
			// samples within one function share its start
			std::uintptr_t start;
			symbol(entry[1], start);
			entry[1] = start;
			list.push_back(entry);
		}
	}

	auto const less_addresses = [] (std::uintptr_t const *a, std::uintptr_t const *b)
	{
		std::uintptr_t const n = std::min(a[0], b[0]);
		for (std::uintptr_t i = 1; i <= n; ++i)
		{
			if (a[i] != b[i])
				return a[i] < b[i];
		}
		// When one stack is a prefix of the other, the shorter sorts first.
		return a[0] < b[0];
	};
	std::sort(list.begin(), list.end(), less_addresses);

	// runs of equal stacks: the first entry's count word becomes the hits
	std::vector<std::pair<std::size_t, std::uintptr_t *> > runs;
	// Counts only non-empty samples; with three of them, a stack seen twice shows 66.7%.
	std::size_t total = 0;
	for (std::size_t i = 0; i < list.size(); )
	{
		std::size_t j = i + 1;
		while ((j < list.size()) && (list[j][0] == list[i][0]) && std::equal(list[i] + 1, list[i] + 1 + list[i][0], list[j] + 1))
			++j;
		runs.emplace_back(j - i, list[i]);
		total += j - i;
		i = j;
	}
	std::stable_sort(runs.begin(), runs.end(), [] (auto const &a, auto const &b)
	{
		// Equal hit counts are ordered by function address.
		if (a.first != b.first)
			return a.first > b.first;
		return a.second[1] < b.second[1];
	});

	for (std::size_t r = 0; (r < runs.size()) && (r < 30); ++r)
	{
		auto const &[hits, entry] = runs[r];
		std::uintptr_t start;
		std::printf("%4.1f%% - %6d : %016llX%s\n", double(hits) * 100.0 / double(total), int(hits), static_cast<unsigned long long>(entry[1]), symbol(entry[1], start).c_str());
		// Word 1 was printed with the hits, so callers start at word 2.
		for (std::uintptr_t i = 2; (i <= entry[0]) && entry[i]; ++i)
			std::printf("                 %016llX%s\n", static_cast<unsigned long long>(entry[i]), symbol(entry[i], start).c_str());
		std::printf("\n");
	}
	std::fflush(stdout);
}
