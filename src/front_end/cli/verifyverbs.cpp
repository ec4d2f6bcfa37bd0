// The verification verbs: the user's media checked by the media auditor, one
// line per set and a summary whose failures become the exit code.

#include "clifront.h"

#include "verbutil.h"

#include "info/audit.h"

#include "device/devenum.h"
#include "emucore.h"
#include "runtime/emuopts.h"
#include "softlist_dev.h"

#include "osdprint.h"
#include "unzip.h"

#include <sstream>
#include <string>
#include <unordered_set>

namespace {

// Runs the media auditor over systems, device types or software lists picked by name patterns and
// turns its verdicts into printed lines and an exit code. Each verb makes an enumerator and one
// auditor, advances through the systems and hands each verdict to report_audit_result, which reads
// the auditor's records of that set and adds to the verb's tallies. The records hold one set at a
// time, so a set must be reported before the next is checked. After the walk the verb clears the
// zip cache and judges the tallies: a bad set makes it throw instead of printing the final
// summary.
constexpr int MISSING_FILES = 2;
constexpr int NO_SUCH_SYSTEM = 5;

// A set that is the best available counts as correct. One that needs nothing appears in no tally
// unless the caller asks for it to be recorded.
struct audit_tallies
{
	unsigned correct = 0;
	unsigned incorrect = 0;
	unsigned not_found = 0;
};

// Prints one set's report and verdict and counts it.  A set that is absent
// prints nothing; one that needs nothing counts only when asked to.
void report_audit_result(media_audit_engine const &auditor, media_audit_engine::summary result, bool record_none_needed,
		char const *kind, std::string const &set_name, char const *parent, audit_tallies &tallies, std::ostringstream &report)
{
	if (result == media_audit_engine::not_found)
	{
		++tallies.not_found;
		return;
	}
	// verifyroms passes true for systems, so a system without ROMs counts as correct; device
	// types, samples and software items that need nothing leave no trace.
	if ((result == media_audit_engine::none_needed) && !record_none_needed)
		return;

	// One stream serves the whole run: str() drops the previous set's text and clear() resets the
	// state flags, or the reports would pile up.
	report.str(std::string());
	report.clear();
	// The check already graded these records without a stream; this second pass over them writes
	// the detail lines. Files that are plainly good add no text.
	auditor.print_summary(set_name.c_str(), &report);
	std::string const text = report.str();
	if (!text.empty())
		osd_print_info("%s", text);
	osd_print_info("%sset %s ", kind, set_name);
	if (parent)
		osd_print_info("[%s] ", parent);
	switch (result)
	{
	case media_audit_engine::correct:
		osd_print_info("is good\n");
		++tallies.correct;
		break;
	case media_audit_engine::none_needed:
	case media_audit_engine::best_available:
		osd_print_info("is best available\n");
		++tallies.correct;
		break;
	default:
		osd_print_info("is bad\n");
		++tallies.incorrect;
		break;
	}
}

// Audits every entry of each original (or any, with a pattern) list of the
// tree not audited yet; the number of non-empty lists met is counted.
void audit_software_lists(device_t &root, std::string const *pattern, bool originals_only, media_audit_engine &auditor,
		std::unordered_set<std::string> &seen, unsigned &list_count, audit_tallies &tallies, std::ostringstream &report)
{
	device_type_enumerator<software_list_device>::for_each(root, [&] (software_list_device &list)
	{
		if (originals_only && (list.list_type() != software_list_type::original))
			return;
		if (pattern && !verb_util::name_matches(*pattern, list.list_name()))
			return;
		// Several systems can carry the same list, so its name is remembered and its items are
		// audited once per run. An empty list is remembered too, but not counted.
		if (!seen.insert(list.list_name()).second)
			return;
		if (list.items().empty())
			return;
		++list_count;
		for (software_item const &item : list.items())
		{
			media_audit_engine::summary const result = auditor.check_software_media(list, item, "R");
			report_audit_result(auditor, result, false, "rom", list.list_name() + ":" + item.short_name(), nullptr, tallies, report);
		}
	});
}

} // anonymous namespace


void command_line_frontend::verb_verifyroms(std::vector<std::string> const &args)
{
	// A lone name without wildcards stops at its first match; no argument or several mean a full
	// run. The size test comes first, so args[0] is not touched when args is empty.
	bool const wildcard_run = (args.size() != 1) || text_has_wildcard(args[0]);
	std::vector<bool> matched(args.size(), false);
	unsigned match_count = 0;
	auto const included = [&] (std::string_view name)
	{
		if (args.empty())
		{
			++match_count;
			return true;
		}
		bool result = false;
		// The loop goes on after a match so that each fitting pattern is marked: with "a*" and
		// "ab", the name "ab" marks both. match_count then rises by two, which is harmless as it
		// is only compared with zero.
		for (std::size_t i = 0; i < args.size(); ++i)
		{
			if (verb_util::name_matches(args[i], name))
			{
				matched[i] = true;
				++match_count;
				result = true;
			}
		}
		return result;
	};

	audit_tallies tallies;
	std::ostringstream report;
	system_enumerator systems(m_options);
	media_audit_engine auditor(systems, m_options);
	while (systems.advance())
	{
		if (!included(systems.driver().name))
			continue;
		media_audit_engine::summary const result = auditor.check_system_media("R");
		game_driver const *const parent = verb_util::parent_system(systems.driver());
		report_audit_result(auditor, result, true, "rom", systems.driver().name, parent ? parent->name : nullptr, tallies, report);
		if (!wildcard_run)
			break;
	}

	// Device types are tried in a full run, or when a lone plain name matched no system.
	if (wildcard_run || (match_count == 0))
	{
		machine_config config(driver____empty, m_options);
		for (device_type_record const *type = device_type_registry::first(); type; type = type->next)
		{
			if (!included(type->shortname))
				continue;
			{
				// The destructor removes "_tmp" at the end of this block, which frees the tag for
				// the next type; the audit has to finish before that.
				verb_util::temporary_device device(config, *type);
				media_audit_engine::summary const result = auditor.check_device_media(device.device(), "R");
				report_audit_result(auditor, result, false, "rom", type->shortname, nullptr, tallies, report);
			}
			if (!wildcard_run)
				break;
		}
	}

	// Cleared ahead of the checks below, because each of them can leave by an exception.
	util::clear_zip_cache();

	for (std::size_t i = 0; i < args.size(); ++i)
		if (!matched[i])
			throw emu_fatalerror(NO_SUCH_SYSTEM, "No matching systems found for '%s'", args[i]);

	// A lone argument that matched but left nothing graded: either its sets are absent, or it
	// matched device types that need no ROMs.
	if ((args.size() == 1) && (match_count > 0) && (tallies.correct == 0) && (tallies.incorrect == 0))
	{
		if (tallies.not_found > 0)
			throw emu_fatalerror(MISSING_FILES, "romset \"%s\" not found!\n", args[0]);
		throw emu_fatalerror(MISSING_FILES, "romset \"%s\" has no roms!\n", args[0]);
	}
	// With 3 good sets and 1 bad one this reads "4 romsets found, 3 were OK"; absent sets are in
	// neither number.
	if (tallies.incorrect > 0)
		throw emu_fatalerror(MISSING_FILES, "%u romsets found, %u were OK.\n", tallies.correct + tallies.incorrect, tallies.correct);
	osd_print_info("%u romsets found, %u were OK.\n", tallies.correct, tallies.correct);
}

void command_line_frontend::verb_verifysamples(std::vector<std::string> const &args)
{
	std::string const pattern = args.empty() ? std::string("*") : args[0];
	// The pattern filters the enumerator, so count shows whether a system matched even when none
	// of the matches needs samples.
	system_enumerator systems(m_options, pattern.c_str());
	media_audit_engine auditor(systems, m_options);
	audit_tallies tallies;
	std::ostringstream report;
	unsigned count = 0;
	while (systems.advance())
	{
		++count;
		media_audit_engine::summary const result = auditor.check_system_samples();
		game_driver const *const parent = verb_util::parent_system(systems.driver());
		report_audit_result(auditor, result, false, "sample", systems.driver().name, parent ? parent->name : nullptr, tallies, report);
	}

	util::clear_zip_cache();

	if (count == 0)
		throw emu_fatalerror(NO_SUCH_SYSTEM, "No matching systems found for '%s'", pattern);
	if ((tallies.correct == 0) && (tallies.incorrect == 0))
	{
		if (tallies.not_found > 0)
			throw emu_fatalerror(MISSING_FILES, "sampleset \"%s\" not found!\n", pattern);
		throw emu_fatalerror(MISSING_FILES, "sampleset \"%s\" not required!\n", pattern);
	}
	if (tallies.incorrect > 0)
		throw emu_fatalerror(MISSING_FILES, "%u samplesets found, %u were OK.\n", tallies.correct + tallies.incorrect, tallies.correct);
	osd_print_info("%u samplesets found, %u were OK.\n", tallies.correct, tallies.correct);
}

void command_line_frontend::verb_verifysoftlist(std::vector<std::string> const &args)
{
	std::string const pattern = args.empty() ? std::string("*") : args[0];
	system_enumerator systems(m_options);
	media_audit_engine auditor(systems, m_options);
	audit_tallies tallies;
	std::ostringstream report;
	std::unordered_set<std::string> seen;
	unsigned list_count = 0;
	// The pattern names lists, not systems, so the enumerator is unfiltered and the lists of every
	// system's configuration are compared with it.
	while (systems.advance())
		audit_software_lists(systems.config()->root_device(), &pattern, false, auditor, seen, list_count, tallies, report);

	util::clear_zip_cache();

	if (list_count == 0)
		throw emu_fatalerror(NO_SUCH_SYSTEM, "No matching software lists found for '%s'", pattern);
	if ((tallies.correct == 0) && (tallies.incorrect == 0))
		throw emu_fatalerror(MISSING_FILES, "no romsets found for software list \"%s\"!\n", pattern);
	if (tallies.incorrect > 0)
		throw emu_fatalerror(MISSING_FILES, "%u romsets found in %u software lists, %u were OK.\n", tallies.correct + tallies.incorrect, list_count, tallies.correct);
	osd_print_info("%u romsets found in %u software lists, %u romsets were OK.\n", tallies.correct, list_count, tallies.correct);
}

void command_line_frontend::verb_verifysoftware(std::vector<std::string> const &args)
{
	std::string const pattern = args.empty() ? std::string("*") : args[0];
	system_enumerator systems(m_options, pattern.c_str());
	// Tested before the walk, so that an unknown system is told apart from one that matched but
	// has no software.
	if (systems.count() == 0)
		throw emu_fatalerror(NO_SUCH_SYSTEM, "No matching systems found for '%s'", pattern);

	media_audit_engine auditor(systems, m_options);
	audit_tallies tallies;
	std::ostringstream report;
	std::unordered_set<std::string> seen;
	unsigned list_count = 0;
	while (systems.advance())
		audit_software_lists(systems.config()->root_device(), nullptr, true, auditor, seen, list_count, tallies, report);

	util::clear_zip_cache();

	if ((tallies.correct == 0) && (tallies.incorrect == 0))
		throw emu_fatalerror(MISSING_FILES, "romset \"%s\" has no software entries defined!\n", pattern);
	if (tallies.incorrect > 0)
		throw emu_fatalerror(MISSING_FILES, "%u romsets found in %u software lists, %u were OK.\n", tallies.correct + tallies.incorrect, list_count, tallies.correct);
	osd_print_info("%u romsets found in %u software lists, %u romsets were OK.\n", tallies.correct, list_count, tallies.correct);
}
