// The media menus over long lists: the file selector rebuilt over a folder
// of 10,000 files, type-ahead among those 10,000 entries, and the software
// item list rebuilt over 5,000 items.  The aims are 20 rebuilds, 2,000
// type-ahead updates and 20 rebuilds a second.  A rebuild is measured as the
// UI frame that makes it, so the drawing of the visible lines is counted
// too; a type-ahead update is the handling of one typed character.

#include "front_end/ui/media_system.h"

#include "filesel.h"
#include "swlist.h"

#include "strformat.h"

#include <benchmark/benchmark.h>

#include <fstream>

namespace {

void BM_FileSelectorPopulate(benchmark::State &state)
{
	vorn_test::scratch_folder folder;
	for (int i = 0; i < 10000; ++i)
		std::ofstream(folder.file(util::string_format("disk%05d.img", (i * 7919) % 10000)));
	ui_test::ui_harness h;
	h.start(ui_test::test_system());
	std::string directory = folder.path(), file;
	s32 result = -1;
	ui::menu::push_new_menu<ui::menu_file_selector>(h.ui(), h.container(), directory, file, true, true, true, result);
	h.ui().activate_menu_ui();
	h.frame();
	for (auto _ : state)
	{
		h.top_menu()->clear_items(0);
		h.frame();
	}
	state.counters["rebuilds/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FileSelectorPopulate)->Unit(benchmark::kMillisecond);

// a selector whose typed characters are handed straight to its handling,
// so that the type-ahead is measured without the frame around it
class typing_selector : public ui::menu_file_selector
{
public:
	using ui::menu_file_selector::menu_file_selector;

	void type(char32_t ch)
	{
		ui::menu_action action;
		action.key = IPT_SPECIAL;
		action.character = ch;
		handle(&action);
	}
};

void BM_FileSelectorTypeAhead(benchmark::State &state)
{
	vorn_test::scratch_folder folder;
	for (int i = 0; i < 10000; ++i)
		std::ofstream(folder.file(util::string_format("%c%05d.img", char('a' + i % 26), i)));
	ui_test::ui_harness h;
	h.start(ui_test::test_system());
	std::string directory = folder.path(), file;
	s32 result = -1;
	ui::menu::push_new_menu<typing_selector>(h.ui(), h.container(), directory, file, true, true, true, result);
	h.ui().activate_menu_ui();
	h.frame();
	typing_selector &selector = dynamic_cast<typing_selector &>(*h.top_menu());
	// each step changes the selection or searches the whole list
	char32_t const keys[] = { U'q', U'9', U'\b', U'\b', U'z', U'\b' };
	std::size_t step = 0;
	for (auto _ : state)
		selector.type(keys[step++ % std::size(keys)]);
	state.counters["updates/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FileSelectorTypeAhead);

void BM_SoftwareListPopulate(benchmark::State &state)
{
	vorn_test::scratch_folder folder;
	std::string list = "<softwarelist name=\"demo\" description=\"Demo disks\">\n";
	for (int i = 0; i < 5000; ++i)
		list += util::string_format("<software name=\"item%04d\"><description>Program %d</description><year>1984</year><publisher>P</publisher>"
				"<part name=\"flop1\" interface=\"floppy_5_25\"><dataarea name=\"flop\" size=\"1\"><rom name=\"x.img\" size=\"1\" crc=\"00000000\"/></dataarea></part></software>\n",
				(i * 7919) % 10000, (i * 104729) % 5000);
	list += "</softwarelist>\n";
	folder.write("hash/demo.xml", list);

	ui_test::ui_harness h;
	h.options.assign_value("hashpath", folder.file("hash"), OPTION_PRIORITY_CMDLINE);
	h.start(ui_test::media_system());
	software_list_device *const softlist = h.machine().root_device().subdevice<software_list_device>("softlist");
	std::string name;
	ui::menu::push_new_menu<ui::menu_software_list>(h.ui(), h.container(), softlist, "floppy_5_25", name);
	h.ui().activate_menu_ui();
	h.frame();
	if (h.top_menu()->item_count() < 5000)
		state.SkipWithError("the list was not read");
	for (auto _ : state)
	{
		h.top_menu()->clear_items(2);
		h.frame();
	}
	state.counters["rebuilds/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoftwareListPopulate)->Unit(benchmark::kMillisecond);

} // anonymous namespace
