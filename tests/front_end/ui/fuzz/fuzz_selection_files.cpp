// Fuzzing harness of the selection menus' file readers, run by hand.  The
// first byte of an input chooses the reader, the rest is the file: 0 the
// translated system names, 1 favorites.ini, 2 a filter file (both families),
// 3 a category file (indexed, then every group read), 4 the availability
// cache.  Whatever the file holds, the reader must skip, warn or give
// nothing: never crash, hang or grow without bound.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined,
// option SELECTION_FILES_LIBFUZZER) it is a libFuzzer target; built without,
// it runs the files named on its command line, or with -n COUNT that many
// pseudo-random changes of each seed file named.

#include "osd/quiet_output.h"

#include "availability.h"
#include "catalog.h"
#include "category.h"
#include "favorites.h"
#include "filters.h"
#include "softinfo.h"
#include "uioptions.h"

#include "runtime/driver.h"
#include "runtime/drivenum.h"

#include "corefile.h"

#include "utility/fuzz/fuzz_runner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

namespace {

void check(bool condition, char const *what)
{
	if (!condition)
	{
		std::fprintf(stderr, "broken invariant: %s\n", what);
		std::abort();
	}
}

// options whose folders do not exist, so that nothing is read or written
ui_options &options()
{
	static ui_options *const made = []
	{
		auto *const result = new ui_options;
		result->assign_value("ui_path", "/nonexistent/vorn-fuzz", OPTION_PRIORITY_CMDLINE);
		result->assign_value("categorypath", "/nonexistent/vorn-fuzz", OPTION_PRIORITY_CMDLINE);
		return result;
	}();
	return *made;
}

system_catalog &catalog()
{
	static system_catalog *const made = []
	{
		auto *const result = new system_catalog(system_list::table());
		result->start_loading(options());
		result->wait_for_phases(system_catalog::phase_all);
		return result;
	}();
	return *made;
}

void exercise(std::uint8_t const *data, std::size_t size)
{
	if (!size)
		return;
	vorn_test::quiet_output quiet;
	unsigned const reader = data[0] % 5;
	util::core_file::ptr file;
	if (util::core_file::open_memory(data + 1, size - 1, OPEN_FLAG_FOR_READ, file))
		return;

	switch (reader)
	{
	case 0:
		catalog().load_translated_names(*file);
		for (ui_system_info const &system : catalog().systems())
			check(system.display_name.size() < 1024, "a description longer than a line");
		break;

	case 1:
		{
			favorites_store store(options());
			store.read(*file);
			for (ui_software_info const &entry : store.entries())
				check(entry.driver != nullptr, "an entry without its system");
			store.apply_sorted([] (ui_software_info const &) { });
		}
		break;

	case 2:
		{
			system_filter_set set;
			set.add_manufacturer("NABU");
			set.add_year("1984");
			set.finish();
			ui_system_info const system(system_list::driver(0), 0, true);
			while (ui::machine_filter::ptr filter = ui::machine_filter::read_from_file(*file, set, 0))
				filter->matches(system);
			file->seek(0, SEEK_SET);
			software_filter_choices choices;
			choices.add_list("flop", "Floppies");
			choices.finish();
			ui_software_info const item(system_list::driver(0));
			while (ui::software_filter::ptr filter = ui::software_filter::read_from_file(*file, choices, 0))
				filter->matches(item);
		}
		break;

	case 3:
		{
			category_file_index index(options());
			index.index_file("fuzz.ini", *file);
			for (std::size_t f = 0; f < index.file_count(); ++f)
			{
				for (std::size_t g = 0; g < index.group_count(f); ++g)
				{
					// the groups are read where the index says they begin
					std::unordered_set<game_driver const *> members;
					check(!file->seek(s64(index.group_position(f, g)), SEEK_SET), "a group position outside the file");
					category_file_index::read_group_systems(*file, members);
					check(members.size() <= system_list::total(), "more members than systems");
				}
			}
		}
		break;

	case 4:
		read_availability_list(*file);
		break;
	}
}

} // anonymous namespace


extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	exercise(data, size);
	return 0;
}

#if !defined(VORN_LIBFUZZER)
int main(int argc, char **argv)
{
	return vorn_test::run_fuzz_inputs(argc, argv, exercise);
}
#endif
