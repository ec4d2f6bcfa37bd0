// The plugin menus driven by plugin scripts, plugin.ini, the information
// view with its directive lines and tabs, the export of a system list, and
// the cheat menu over a cheat file.

#include "ui_harness.h"
#include "ui_ports.h"

#include "catalog.h"
#include "cheatmenu.h"
#include "datmenu.h"
#include "exportmenu.h"
#include "pluginmenu.h"
#include "softinfo.h"
#include "vornmgr.h"

#include "cheat/cheatmgr.h"
#include "luaengine.h"
#include "osd/output_capture.h"

#include "runtime/drivenum.h"
#include "runtime/emuopts.h"

#include <algorithm>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ui_test::index_of;
using ui_test::rows_of;

namespace {

// Creates the front-end manager and its Lua engine without starting a machine. A test first
// registers its plugin callbacks through eval() or fills the plugin list, then calls h.start() and
// opens the menu it wants to look at.
class PluginMenus : public ::testing::Test
{
protected:
	PluginMenus()
	{
		front = vorn_machine_manager::create_singleton(h.options, h.osd);
		// The engine is ready from here on, which lets tests run eval() before there is a machine.
		front->lua().initialize(front, front->plugins());
	}
	~PluginMenus() override
	{
		// Null in a test that started no machine, and after CheatMenu's destructor, which ends the
		// machine itself. Otherwise the menus are dropped and a frame is run while the Lua engine
		// still exists, since plugin menus call into it.
		if (h.machine_ptr)
		{
			h.menus().clear_stack();
			h.frame();
		}
		// The harness is a member and is destroyed after this body, so the options and osd given
		// to the manager outlast it.
		vorn_machine_manager::destroy_singleton();
	}

	// Runs a piece of Lua and gives its first result as text. A failure to load or run comes back
	// as "error: " and the message; a result that is neither text nor a number, such as the nil of
	// a chunk without a return, gives an empty string.
	std::string eval(std::string const &code)
	{
		lua_State *const L = front->lua().lua();
		int const base = lua_gettop(L);
		lua_engine::load_result const loaded = front->lua().load_string(code);
		std::string result;
		// The call asks for exactly one result, so a chunk that returns nothing leaves nil on the
		// stack. lua_isstring also accepts numbers, which lua_tostring turns into text.
		if (loaded.valid() && (lua_pcall(L, 0, 1, 0) == LUA_OK) && lua_isstring(L, -1))
			result = lua_tostring(L, -1);
		else if (lua_isstring(L, -1))
			result = std::string("error: ") + lua_tostring(L, -1);
		lua_settop(L, base);
		return result;
	}

	ui_test::ui_harness h;
	vorn_machine_manager *front = nullptr;
};


//**************************************************************************
//  PLUGIN MENUS
//**************************************************************************

TEST(PluginFlagWords, ItemAndProcessingFlags)
{
	// The words are read in sequence and may be surrounded by extra blanks. "off" sets
	// FLAG_DISABLE and a later "on" takes it away again, so "off on" ends at 0. The 1 and "x"
	// passed along are the index and the text of the item, which are used to name it in a message.
	struct { char const *words; u32 flags; } const items[] = {
		{ "heading on", ui::FLAG_HEADING },
		{ "on heading", ui::FLAG_HEADING },
		{ "off on", 0 },
		{ "off", ui::FLAG_DISABLE },
		{ "lr invert", ui::FLAG_LEFT_ARROW | ui::FLAG_RIGHT_ARROW | ui::FLAG_ALT_COLOUR },
		{ "  l   r ", ui::FLAG_LEFT_ARROW | ui::FLAG_RIGHT_ARROW },
		{ "", 0 } };
	for (auto const &item : items)
		EXPECT_EQ(item.flags, ui::plugin_item_flags(item.words, 1, "x")) << item.words;

	// An unknown word is reported and skipped while the known words beside it still count: "l
	// sparkle" gives the left arrow and one message that names item 4.
	vorn_test::output_capture output;
	EXPECT_EQ(ui::FLAG_LEFT_ARROW, ui::plugin_item_flags("l sparkle", 4, "Item"));
	// Passed by reference as a second result. It starts false and the string has no "idle" in it,
	// so the true checked below has to come from the other words.
	bool idle = false;
	EXPECT_EQ(ui::PROCESS_SKIP_KEY_INPUT | ui::PROCESS_LR_ALWAYS, ui::plugin_process_flags("nokeys lralways wobble", idle));
	EXPECT_TRUE(idle);
	EXPECT_EQ("menu_plugin_opt: unknown flag 'sparkle' for item 4 (Item)\nmenu_plugin_opt: unknown processing flag 'wobble'\n", output.text(OSD_OUTPUT_CHANNEL_INFO));
}

TEST_F(PluginMenus, APluginBuildsItsMenuAndHearsEveryEvent)
{
	// The event function notes its calls as "index:event" and returns true only for a cancel while
	// keep_open is set; until the test sets that global it is nil, which counts as false. The
	// populate function returns the items, the index of the item to select and the processing
	// flags.
	eval(R"(
		events = {}
		local changed = false
		emu.register_menu(
			function (index, event)
				table.insert(events, index .. ":" .. event)
				if event == "cancel" and keep_open then return true end
				return false
			end,
			function ()
				return { { "Title", "", "heading on" }, { "Both", "x", "lr invert" }, { "---", "", "" }, { "After", "y", "" } }, 4, ""
			end,
			"Test Menu")
		)");
	h.start(ui_test::test_system());
	h.open_menu(std::make_unique<ui::menu_plugin>(h.ui(), h.container()));
	EXPECT_THAT(rows_of(*h.top_menu()), ElementsAre("Test Menu", "---", "Return to Previous Menu"));
	// Kept so that the closing steps below can check that the very same menu is on top again, not
	// a new one with the same rows.
	ui::menu *const list = h.top_menu();
	h.press(ITEM_ID_ENTER);
	ui::menu *const plugin = h.top_menu();
	ASSERT_NE(nullptr, dynamic_cast<ui::menu_plugin_opt *>(plugin));
	EXPECT_THAT(rows_of(*plugin), ElementsAre("Title", "Both = x", "---", "After = y", "---", "Return to Previous Menu"));
	EXPECT_EQ(ui::FLAG_HEADING, plugin->items()[0].flags);
	EXPECT_EQ(ui::FLAG_LEFT_ARROW | ui::FLAG_RIGHT_ARROW | ui::FLAG_ALT_COLOUR, plugin->items()[1].flags);
	// the separator uses up an index; the populate function chose item 4
	EXPECT_EQ(reinterpret_cast<void *>(std::intptr_t(4)), plugin->items()[3].ref);
	EXPECT_EQ("After", plugin->selected_entry()->text);

	// Drops whatever opening the menu may have recorded, so that the comparison below sees two
	// events only.
	eval("events = {}");
	// The typed character reaches the plugin as its code, with the index of the selected item: z
	// is 122 and "After" is item 4, hence "4:122". Left on "Both", item 2, then gives "2:left".
	h.machine().ui_input().queue_char(h.target, U'z');
	h.frame(2);
	ASSERT_TRUE(h.select_row("Both"));
	h.press(ITEM_ID_LEFT);
	EXPECT_EQ("4:122\t2:left", eval("return table.concat(events, '\\t')"));

	// the cancel key asks the plugin first: a change keeps the menu open
	eval("events = {} keep_open = true");
	// The function returns true this time, so the key is used up and the menu stays.
	h.press(ITEM_ID_ESC);
	EXPECT_EQ(plugin, h.top_menu());
	eval("keep_open = false");
	h.press(ITEM_ID_ESC);
	EXPECT_EQ(list, h.top_menu());

	// "Return to Previous Menu" closes the plugin menu only
	h.press(ITEM_ID_ENTER);
	// Opened anew from the list. If the last row did nothing, this pointer would still be on top;
	// if it closed too much, the list would not be.
	ui::menu *const again = h.top_menu();
	ASSERT_TRUE(h.select_row("Return to Previous Menu"));
	h.press(ITEM_ID_ENTER);
	h.frame();
	EXPECT_NE(again, h.top_menu());
	EXPECT_EQ(list, h.top_menu());
}

TEST_F(PluginMenus, ShowMenuOpensThePluginMenuAloneAndPauses)
{
	// The nil in second place names no item to select. The third value holds the processing flags,
	// and "idle" is what wants_idle() reports below.
	eval(R"(emu.register_menu(function () return false end, function () return { { "Only", "", "" } }, nil, "idle" end, "Shown"))");
	h.start(ui_test::test_system());
	// Another menu is opened first on purpose: with something already on the stack, the null
	// parent below shows that the plugin menu replaced it and was not put on top of it.
	h.open_menu(std::make_unique<ui::menu_plugin>(h.ui(), h.container()));
	h.ui().show_plugin_options_menu("Shown");
	h.frame();
	auto *const plugin = dynamic_cast<ui::menu_plugin_opt *>(h.top_menu());
	ASSERT_NE(nullptr, plugin);
	EXPECT_EQ(nullptr, plugin->parent());
	EXPECT_TRUE(plugin->wants_idle());
	EXPECT_TRUE(h.machine().paused());
}

TEST_F(PluginMenus, PluginsChoiceIsWrittenToPluginIni)
{
	// A reference into the front end's own list, so the entries added here are those the menu
	// works on, and list[0].start can be read back after the key press.
	auto &list = front->plugins().plugins();
	list.push_back({ "hiscore", "Hi-score saver", "plugin", "plugins/hiscore", false });
	list.push_back({ "json", "JSON library", "library", "plugins/json", true });
	list.push_back({ "data", "Data viewer", "plugin", "plugins/data", true });
	h.start(ui_test::test_system());
	h.open_menu(std::make_unique<ui::menu_plugins_configure>(h.ui(), h.container()));
	// The library is not offered as a choice, so two rows stand for three entries.
	EXPECT_THAT(rows_of(*h.top_menu()), ElementsAre("Hi-score saver = Off", "Data viewer = On", "---", "Return to Previous Menu"));
	ASSERT_TRUE(h.select_row("Hi-score saver"));
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_TRUE(list[0].start);
	// By the time the menu has been left and one more frame has run, the choice has to be in
	// plugin.ini.
	h.press(ITEM_ID_ESC);
	h.frame();
	std::string text = h.ini.read("plugin.ini");
	// A byte order mark at the start and carriage returns are taken out, so that the comparison
	// does not depend on how the text file was written.
	if (text.rfind("\xef\xbb\xbf", 0) == 0)
		text.erase(0, 3);
	std::erase(text, '\r');
	// The library is in the file with its start flag although the menu did not show it; leaving it
	// out would lose that setting.
	EXPECT_EQ("#\n# PLUGINS OPTIONS\n#\nhiscore                   1\njson                      1\ndata                      1\n", text);
}

TEST_F(PluginMenus, OnlyLibrariesMeansNoPluginsFound)
{
	// With a library as its sole entry the list is not empty, yet nothing in it can be shown, so
	// the placeholder row has to appear.
	front->plugins().plugins().push_back({ "json", "JSON library", "library", "plugins/json", true });
	h.start(ui_test::test_system());
	h.open_menu(std::make_unique<ui::menu_plugins_configure>(h.ui(), h.container()));
	EXPECT_THAT(rows_of(*h.top_menu()), ElementsAre("No plugins found", "---", "Return to Previous Menu"));
}


TEST_F(PluginMenus, TheMainMenuOffersCheatsPluginsAndTheInformationView)
{
	// A registered plugin menu and a data_list answer with one text in it are in place before the
	// machine starts, to give "Plugin Options" and "External DAT View" something to show.
	eval(R"(
		emu.register_menu(function () return false end, function () return {} end, "Tool")
		emu.register_callback(function () return { "History" } end, "data_list")
		)");
	h.options.assign_value("cheat", "1", OPTION_PRIORITY_CMDLINE);
	h.options.assign_value("plugins", "1", OPTION_PRIORITY_CMDLINE);
	h.start(ui_test::test_system());
	h.press(ITEM_ID_TAB);
	std::vector<std::string> const rows = rows_of(*h.top_menu());
	auto const video = std::find(rows.begin(), rows.end(), "Video Options");
	ASSERT_NE(rows.end(), video);
	// The five rows are compared as one run, which checks their order and that nothing stands
	// between them.
	EXPECT_EQ((std::vector<std::string>{ "Video Options", "Cheat", "Plugin Options", "External DAT View", "---" }), std::vector<std::string>(video, video + 5));

	ASSERT_TRUE(h.select_row("Plugin Options"));
	h.press(ITEM_ID_ENTER);
	EXPECT_NE(nullptr, dynamic_cast<ui::menu_plugin *>(h.top_menu()));
	h.press(ITEM_ID_ESC);
	ASSERT_TRUE(h.select_row("External DAT View"));
	h.press(ITEM_ID_ENTER);
	auto *const view = dynamic_cast<ui::menu_dats_view *>(h.top_menu());
	ASSERT_NE(nullptr, view);
	// One label in the data_list answer makes one tab.
	EXPECT_EQ(1u, view->tabs().size());
}

TEST_F(PluginMenus, ADataListAnswerThatIsNoTextTableGivesNoInformationView)
{
	h.start(ui_test::test_system());
	// An empty table, a table whose first entry is a number, and a plain string instead of a
	// table. In the second the 'x' after the number does not help, whereas a number that comes
	// after a text is just skipped, as the test of the system view shows.
	for (char const *const answer : { "{}", "{ 7, 'x' }", "'History'" })
	{
		eval(std::string("emu.register_callback(function () return ") + answer + " end, 'data_list')");
		// The main menu of the previous round has to be gone, so that TAB builds a new one and the
		// new answer is asked for.
		ui::menu::get_global_state(h.ui()).clear_stack();
		h.frame();
		h.press(ITEM_ID_TAB);
		EXPECT_EQ(-1, index_of(*h.top_menu(), "External DAT View")) << answer;
		h.press(ITEM_ID_ESC);
	}
}


//**************************************************************************
//  INFORMATION VIEW
//**************************************************************************

// the lines of a layout as text, with where each is anchored
std::vector<std::string> layout_lines(ui_text_flow const &layout)
{
	std::vector<std::string> result;
	for (std::size_t i = 0; i < layout.lines(); ++i)
	{
		ui_text_flow::flow_line const &line = layout.line(i);
		std::string text;
		for (auto const &c : line.chars)
			text += utf8_from_codepoint(c.character);
		// right_justify_count is the index of the first right-justified character, so 0 means the
		// whole line is on the right. It is tested first, and a line with both counts at 0 is
		// therefore marked 'r'. A line of two columns has its right part further on and is marked
		// by its left part.
		char const anchor = (line.right_justify_count == 0) ? 'r' : (line.left_justify_count == 0) ? 'c' : 'l';
		result.push_back(std::string(1, anchor) + ":" + text);
	}
	return result;
}

TEST_F(PluginMenus, DirectiveLinesSetTheJustification)
{
	h.start(ui_test::test_system());
	// A directive is "#j" and a letter, ended by a line feed, and the whole line is removed from
	// the text. An unknown letter such as x is removed too but leaves the text on the left. "#jc"
	// without a line feed is not a directive and is shown as it stands.
	struct { char const *text; std::vector<std::string> lines; } const cases[] = {
		{ "#jc\nabc", { "c:abc" } },
		{ "#jr\nabc", { "r:abc" } },
		{ "#jx\nabc", { "l:abc" } },
		// the line feed at index 2: no directive, the whole text
		{ "#j\nabc", { "l:#j", "l:abc" } },
		{ "#jc", { "l:#jc" } },
		{ "plain", { "l:plain" } } };
	for (auto const &c : cases)
	{
		// A new layout for each case, as append_dat_text adds to what is already there.
		ui_text_flow layout = h.ui().make_text_flow(h.container(), 1.0f, ui_text_flow::justify::left, ui_text_flow::wrap::word);
		ui::append_dat_text(layout, c.text, 0xffffffff, 1.0f);
		EXPECT_EQ(c.lines, layout_lines(layout)) << c.text;
	}

	// two columns: the part after the tab is right-justified on the same line
	ui_text_flow columns = h.ui().make_text_flow(h.container(), 1.0f, ui_text_flow::justify::left, ui_text_flow::wrap::word);
	ui::append_dat_text(columns, "#j2\nName\tValue\nplain\n", 0xffffffff, 1.0f);
	ASSERT_GE(columns.lines(), 2u);
	ui_text_flow::flow_line const &first = columns.line(0);
	EXPECT_NE(ui_text_flow::UNSET, first.right_justify_count);
	// The right part begins at the V of "Value", so the tab itself does not belong to it.
	EXPECT_EQ(U'V', first.chars[first.right_justify_count].character);
}

TEST_F(PluginMenus, TheSystemViewShowsThePluginsTabs)
{
	// The 7 among the labels is no text and is skipped, which leaves two tabs. The other two
	// callbacks are asked by tab number counted from 0, not by place in the Lua table: "Info"
	// stands third in the table but is asked for as 1, hence "v1" and "Plain info". The name given
	// to data_list is kept in a global for the check below.
	eval(R"(
		emu.register_callback(function (name) asked = name return { "History", 7, "Info" } end, "data_list")
		emu.register_callback(function (i) return "v" .. i end, "data_version")
		emu.register_callback(function (i) if i == 0 then return "#jc\nCentred history" end return "Plain info" end, "data")
		)");
	h.start(ui_test::test_system());
	ui_system_info const record(ui_test::test_system(), 0, true);
	h.open_menu(std::make_unique<ui::menu_dats_view>(h.ui(), h.container(), &record));
	auto &view = *static_cast<ui::menu_dats_view *>(h.top_menu());
	EXPECT_EQ("uitest", eval("return asked"));
	ASSERT_EQ(2u, view.tabs().size());
	EXPECT_EQ("History", view.tabs()[0].label);
	EXPECT_EQ("v1", view.tabs()[1].revision);
	h.frame();
	std::string const shown = h.text();
	EXPECT_THAT(shown, HasSubstr("UI Test System"));
	EXPECT_THAT(shown, HasSubstr("Centred history"));
	EXPECT_THAT(shown, HasSubstr("Revision: v0"));
	h.press(ITEM_ID_LEFT);      // the first tab: nothing
	EXPECT_EQ(0, view.current_tab());
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ(1, view.current_tab());
	EXPECT_THAT(h.text(), HasSubstr("Plain info"));
	h.press(ITEM_ID_RIGHT);     // the last tab: nothing
	EXPECT_EQ(1, view.current_tab());
	std::filesystem::create_directories("ui_pictures");
	ASSERT_TRUE(h.save_png("ui_pictures/dats_view.png"));
}

TEST_F(PluginMenus, ASoftwareItemWithoutPluginHasOnlyItsListInfo)
{
	h.start(ui_test::test_system());
	// No data_list callback is registered here, so the one tab there is comes from infotext.
	ui_software_info software;
	software.shortname = "game";
	software.longname = "A Game";
	software.listname = "nabupc_flop";
	software.infotext = "Made in 1984";
	h.open_menu(std::make_unique<ui::menu_dats_view>(h.ui(), h.container(), &software));
	auto &view = *static_cast<ui::menu_dats_view *>(h.top_menu());
	ASSERT_EQ(1u, view.tabs().size());
	EXPECT_EQ("Software List Info", view.tabs()[0].label);
	h.frame();
	std::vector<std::string> const lines = h.text_lines();
	// The line has to match as a whole, so no revision may follow the label when no plugin
	// supplies one.
	EXPECT_THAT(lines, testing::Contains("Revision:"));
	EXPECT_THAT(h.text(), HasSubstr("Made in 1984"));
	EXPECT_THAT(h.text(), HasSubstr("A Game"));
}


//**************************************************************************
//  EXPORT
//**************************************************************************

TEST_F(PluginMenus, TheTextListFollowsTheBuiltInOrder)
{
	vorn_test::scratch_folder folder;
	h.start(ui_test::test_system());
	// Sends the exported files to the scratch folder, where the test can read them and where no
	// earlier export can take a name.
	h.ui().options().assign_value("ui_path", folder.path(), OPTION_PRIORITY_CMDLINE);
	int const nabu = system_list::find_index("nabupc");
	ASSERT_GE(nabu, 0);
	game_driver const &nabupc = system_list::driver(nabu);
	// NABU PC is given twice, with the test system in between, to show that the output is not a
	// plain copy of this list.
	h.open_menu(std::make_unique<ui::menu_export>(h.ui(), h.container(), std::vector<game_driver const *>{ &nabupc, &ui_test::test_system(), &nabupc }));
	EXPECT_THAT(rows_of(*h.top_menu()), ElementsAre("Export list in XML format (like -listxml)", "Export list in XML format (like -listxml, but exclude devices)",
			"Export list in TXT format (like -listfull)", "---", "Return to Previous Menu"));
	ASSERT_TRUE(h.select_row("Export list in TXT format (like -listfull)"));
	h.press(ITEM_ID_ENTER);
	// the test system is not built in: left out; NABU PC listed once
	EXPECT_EQ("Name:             Description:\nnabupc            \"NABU PC\"\n", folder.read("exported.txt"));
	EXPECT_EQ("exported.txt saved in UI settings folder.", vorn_ui_manager::popup_text());
	// The same row is still selected, so this exports again. "exported.txt" is taken by now and
	// the file gets the first number, 0000.
	h.press(ITEM_ID_ENTER);
	EXPECT_TRUE(folder.exists("exported_0000.txt"));
	// An empty file is enough to take a name. With the plain name, 0000 and 0001 gone, the next
	// free one is 0002. Names are looked up with their extension, so for ".xml" the plain name is
	// still free.
	folder.write("exported_0001.txt", "");
	auto &menu = *static_cast<ui::menu_export *>(h.top_menu());
	EXPECT_EQ("exported_0002", menu.free_base_name(".txt"));
	EXPECT_EQ("exported", menu.free_base_name(".xml"));
}

TEST_F(PluginMenus, XmlExportsWithAndWithoutDevices)
{
	vorn_test::scratch_folder folder;
	h.start(ui_test::test_system());
	h.ui().options().assign_value("ui_path", folder.path(), OPTION_PRIORITY_CMDLINE);
	int const nabu = system_list::find_index("nabupc");
	ASSERT_GE(nabu, 0);
	h.open_menu(std::make_unique<ui::menu_export>(h.ui(), h.container(), std::vector<game_driver const *>{ &system_list::driver(nabu) }));
	ASSERT_TRUE(h.select_row("Export list in XML format (like -listxml)"));
	h.press(ITEM_ID_ENTER);
	EXPECT_EQ("exported.xml saved in UI settings folder.", vorn_ui_manager::popup_text());
	ASSERT_TRUE(h.select_row("Export list in XML format (like -listxml, but exclude devices)"));
	h.press(ITEM_ID_ENTER);
	// The first export already holds "exported.xml", so the second one goes to a numbered file and
	// both can be compared.
	EXPECT_EQ("exported_0000.xml saved in UI settings folder.", vorn_ui_manager::popup_text());
	std::string const with = folder.read("exported.xml");
	std::string const without = folder.read("exported_0000.xml");
	EXPECT_THAT(with, HasSubstr("name=\"nabupc\""));
	EXPECT_THAT(without, HasSubstr("name=\"nabupc\""));
	// Both files contain the system; the devices it uses, marked with isdevice, are in the first
	// one only.
	EXPECT_THAT(with, HasSubstr("isdevice=\"yes\""));
	EXPECT_THAT(without, testing::Not(HasSubstr("isdevice=\"yes\"")));
}

TEST_F(PluginMenus, AnEmptyListGivesTheHeaderAlone)
{
	vorn_test::scratch_folder folder;
	h.start(ui_test::test_system());
	h.ui().options().assign_value("ui_path", folder.path(), OPTION_PRIORITY_CMDLINE);
	// The menu is neither opened nor drawn: text_list() builds the text without writing a file,
	// and an empty list of systems must not stop the header from appearing.
	ui::menu_export menu(h.ui(), h.container(), {});
	EXPECT_EQ("Name:             Description:\n", menu.text_list());
}


//**************************************************************************
//  CHEATS
//**************************************************************************

class CheatMenu : public PluginMenus
{
protected:
	CheatMenu()
	{
		// The file bears the short name of the test system, "uitest". The middle entry has neither
		// script nor comment and serves as a separator in the menu.
		cheats.write("uitest.xml", "<?xml version=\"1.0\"?>\n<vorncheat version=\"1\">\n"
				"<cheat desc=\"First\"><comment>Read me</comment><script state=\"run\"><action>temp0=1</action></script></cheat>\n"
				"<cheat desc=\"---\"/>\n"
				"<cheat desc=\"Second\"><script state=\"run\"><action>temp0=2</action></script></cheat>\n"
				"</vorncheat>\n");
		h.options.assign_value("cheatpath", cheats.path(), OPTION_PRIORITY_CMDLINE);
		h.options.assign_value("cheat", "1", OPTION_PRIORITY_CMDLINE);
		// The manager needs a running machine, so it is made by a hook that start() calls while
		// the machine is being set up. The hook has to be in place before that call.
		h.at_init = [this] (running_machine &machine) { manager = std::make_unique<cheat_manager>(machine); };
		h.start(ui_test::test_system());
		h.ui().set_cheats(manager.get());
		h.open_menu(std::make_unique<ui::menu_cheat>(h.ui(), h.container()));
	}
	// the machine ends first: its frames call the cheat engine
	~CheatMenu() override
	{
		// The order counts: the menu that shows the cheats goes first, then the UI's pointer to
		// the manager, then the machine. The manager is a member and is destroyed after this body,
		// so it outlives the machine. The base destructor finds machine_ptr null and leaves out
		// its own clearing of the menus.
		h.menus().clear_stack();
		h.frame();
		h.ui().set_cheats(nullptr);
		h.machine().fire_notification(MACHINE_NOTIFY_EXIT);
		h.machine_ptr.reset();
	}

	vorn_test::scratch_folder cheats;
	std::unique_ptr<cheat_manager> manager;
};

TEST_F(CheatMenu, SeparatorsCommentsAndReloading)
{
	// The separator from the cheat file becomes a row of its own, besides the one the menu puts
	// before its closing rows.
	EXPECT_THAT(rows_of(*h.top_menu()), ElementsAre("First = Off", "---", "Second = Off", "---", "Reset All", "Reload All", "Return to Previous Menu"));

	// moving onto a cheat with a comment shows it; onto one without clears it
	ASSERT_TRUE(h.select_row("Second"));
	// Up from "Second" passes over the separator and lands on "First", the cheat with the comment.
	h.press(ITEM_ID_UP);
	EXPECT_EQ("Cheat Comment:\nRead me", vorn_ui_manager::popup_text());
	ASSERT_TRUE(h.select_row("First"));
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ("First = On", rows_of(*h.top_menu())[0]);

	// Reloading reads the file again, so "First", switched on just before, is back to off. The
	// rows are new as well, yet the selection has to stay on "Reload All" and not jump to the top.
	ASSERT_TRUE(h.select_row("Reload All"));
	h.press(ITEM_ID_ENTER);
	h.frame();
	EXPECT_EQ("All cheats reloaded", vorn_ui_manager::popup_text());
	EXPECT_EQ("First = Off", rows_of(*h.top_menu())[0]);
	EXPECT_EQ("Reload All", h.top_menu()->selected_entry()->text);
}

} // anonymous namespace
