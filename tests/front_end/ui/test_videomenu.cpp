// The video menus: the list of render targets, a target's views, rotation
// and scaling, and the snapshot target that keeps its shape while a movie
// records.

#include "ui_harness.h"

#include "confmenu.h"
#include "inputmenu.h"
#include "sliders.h"
#include "slotmenu.h"
#include "videomenu.h"
#include "nabu/nabupc.h"

#include "display/video.h"
#include "render/rendlay.h"
#include "xmlfile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

// Turns each menu entry into one string, in menu order, so that a whole menu can be compared at
// once. An entry with a subtext becomes "text = subtext", the others just their text.
std::vector<std::string> rows_of(ui::menu const &menu)
{
	std::vector<std::string> result;
	for (auto const &entry : menu.items())
		result.push_back(entry.subtext.empty() ? entry.text : (entry.text + " = " + entry.subtext));
	return result;
}

// Compares the text alone, so a row is found whatever its setting shows. The first match wins, and
// -1 means that the menu has no such row.
int index_of(ui::menu const &menu, std::string const &text)
{
	for (int i = 0; i < menu.item_count(); ++i)
		if (menu.items()[i].text == text)
			return i;
	return -1;
}

class VideoMenus : public ::testing::Test
{
protected:
	// The options have to be set before the machine starts. A test that needs further ones, such
	// as snapview or ui_active, assigns them before it calls this.
	void start_nabu()
	{
		roms.write("nabupc/nabupc-u53-90020060-reva-2732.bin", std::string(0x1000, '\0'));
		h.options.assign_value("rompath", roms.path(), OPTION_PRIORITY_CMDLINE);
		h.options.assign_value("snapshot_directory", snaps.path(), OPTION_PRIORITY_CMDLINE);
		h.start(driver_nabupc);
	}

	// Needs a started machine. The frame lets the pushed menu fill its rows before the caller
	// reads them. The reference stays usable while other menus are opened on top, since this one
	// remains on the stack beneath them.
	ui::menu &open_targets()
	{
		ui::menu::push_new_menu<ui::menu_video_targets>(h.ui(), h.container());
		h.ui().activate_menu_ui();
		h.frame();
		return *h.top_menu();
	}

	// Members are destroyed in reverse order, so the harness with its machine goes before the two
	// folders it uses.
	vorn_test::scratch_folder roms, snaps;
	ui_test::ui_harness h;
};

TEST_F(VideoMenus, OneWindowAndTheSnapshotTarget)
{
	start_nabu();
	ui::menu &targets = open_targets();
	// Without a second window the snapshot target is row 1, which the other tests rely on when
	// they select it.
	EXPECT_THAT(rows_of(targets), ElementsAre("Screen #0", "Snapshot", "---", "Return to Previous Menu"));

	// a target's menu opens on its current view
	targets.set_selected_index(0);
	h.press(ITEM_ID_ENTER);
	ui::menu &options = *h.top_menu();
	ASSERT_NE(&options, &targets);
	h.frame();
	// The views are the first rows of the menu, so a view's number is also its row.
	EXPECT_EQ(int(h.target->view()), options.selected_index());
	EXPECT_NE(-1, index_of(options, "Non-Integer Scaling"));
	EXPECT_NE(-1, index_of(options, "Maintain Aspect Ratio"));
}

TEST_F(VideoMenus, RotationAndScalingStepAround)
{
	start_nabu();
	ui::menu &targets = open_targets();
	targets.set_selected_index(0);
	h.press(ITEM_ID_ENTER);
	ui::menu &options = *h.top_menu();
	h.frame();
	// Only the row number is kept. The entries are read again through items() after each key,
	// because the menu may have been filled anew by then.
	int const rotate = index_of(options, "Rotate");
	ASSERT_GE(rotate, 0);
	EXPECT_EQ("None", options.items()[rotate].subtext);

	// Four steps to the right go once round and end at "None" again; one step left from there
	// wraps to the last rotation.
	options.set_selected_index(rotate);
	for (char const *expected : { "CW 90°", "180°", "CCW 90°", "None" })
	{
		h.press(ITEM_ID_RIGHT);
		h.frame();
		EXPECT_EQ(expected, options.items()[rotate].subtext);
	}
	h.press(ITEM_ID_LEFT);
	h.frame();
	EXPECT_EQ("CCW 90°", options.items()[rotate].subtext);
	// the UI target's container turns with it: left from none is 6 there too
	EXPECT_EQ(6, h.container().get_user_settings().m_orientation);
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ(0, h.container().get_user_settings().m_orientation);

	// a target that is only flipped shows no rotation
	h.target->set_orientation(1);
	// The target was changed behind the menu's back, so its rows are emptied and the next frame
	// fills them from the new state.
	options.clear_items(2);
	h.frame();
	// Orientation 1 is none of the four rotations the row can name, so the row stays but its
	// subtext is empty.
	EXPECT_EQ("", options.items()[rotate].subtext);
	h.target->set_orientation(0);

	int const scaling = index_of(options, "Non-Integer Scaling");
	options.set_selected_index(scaling);
	// Starting from mode 0 makes the wrap visible: Left goes to mode 4, which shows "Off", and
	// Right from there shows "On" again.
	h.target->set_scale_mode(0);
	options.clear_items(2);
	h.frame();
	h.press(ITEM_ID_LEFT);
	h.frame();
	EXPECT_EQ(4, h.target->scale_mode());
	EXPECT_EQ("Off", options.items()[scaling].subtext);
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ("On", options.items()[scaling].subtext);
}

TEST_F(VideoMenus, TheSnapshotTargetIsLockedWhileRecording)
{
	start_nabu();
	ui::menu &targets = open_targets();
	targets.set_selected_index(1);
	h.press(ITEM_ID_ENTER);
	ui::menu &options = *h.top_menu();
	h.frame();
	// The snapshot target has no row for this, unlike a window.
	EXPECT_EQ(-1, index_of(options, "Non-Integer Scaling"));
	int const rotate = index_of(options, "Rotate");
	ASSERT_GE(rotate, 0);

	h.machine().video().begin_recording("movie.mng", movie_format(0));
	// Without a running recording the key below would simply turn the target and the test would
	// prove nothing.
	ASSERT_TRUE(h.machine().video().is_recording());
	render_target &snapshot = *h.machine().video().snapshot_target();
	// The orientation is taken after the recording has begun, so only the key press could change
	// it.
	int const before = snapshot.orientation();
	options.set_selected_index(rotate);
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ(before, snapshot.orientation());
	EXPECT_EQ("Cannot change options while recording!", vorn_ui_manager::popup_text());
	// The same call that starts a recording ends one that is running, so the movie is closed
	// before the machine goes.
	h.machine().video().toggle_movie_recording(movie_format(0));
}

TEST_F(VideoMenus, NativeSnapshotsListNoViews)
{
	// Has to come before start_nabu(), which starts the machine with the options as they are then.
	h.options.assign_value("snapview", "native", OPTION_PRIORITY_CMDLINE);
	start_nabu();
	ASSERT_TRUE(h.machine().video().snap_native());
	ui::menu &targets = open_targets();
	targets.set_selected_index(1);
	h.press(ITEM_ID_ENTER);
	ui::menu &options = *h.top_menu();
	h.frame();
	// With views the list would begin with them, so "Rotate" in row 0 shows that there are none.
	EXPECT_EQ("Rotate", options.items()[0].text);
}

// a second window whose layout has art and two collections, the second
// inside the first: the view choice, the toggles, zoom and aspect
TEST_F(VideoMenus, ViewsTogglesZoomAndAspectOfAWindow)
{
	start_nabu();
	// The screen fills 4 by 3 units and the two lamps sit in the row below it, at y = 3. The view
	// is therefore larger than its screen, which gives the zoom something to do.
	char const *const text =
			"<vornlayout version=\"2\">"
			"<element name=\"lamp\"><rect><color red=\"1\" green=\"0\" blue=\"0\" /></rect></element>"
			"<view name=\"Panel\">"
			"<screen index=\"0\"><bounds x=\"0\" y=\"0\" width=\"4\" height=\"3\" /></screen>"
			"<collection name=\"Outer\"><element ref=\"lamp\"><bounds x=\"0\" y=\"3\" width=\"1\" height=\"1\" /></element>"
			"<collection name=\"Inner\"><element ref=\"lamp\"><bounds x=\"1\" y=\"3\" width=\"1\" height=\"1\" /></element></collection>"
			"</collection></view></vornlayout>";
	xml_tree_node *const layout = xml_tree_node::load_from_text(text, nullptr);
	// A text that fails to parse gives null, and the tree is dereferenced just below.
	ASSERT_NE(nullptr, layout);
	render_target &window = *h.machine().render().create_target(*layout, 0);
	layout->free_document();

	ui::menu &targets = open_targets();
	// The new target is listed after the first window and moves "Snapshot" down to row 2.
	EXPECT_THAT(rows_of(targets), ElementsAre("Screen #0", "Screen #1", "Snapshot", "---", "Return to Previous Menu"));
	targets.set_selected_index(1);
	h.press(ITEM_ID_ENTER);
	ui::menu &options = *h.top_menu();
	h.frame();
	EXPECT_EQ(int(window.view()), options.selected_index());

	// choose the view with the collections: its toggles come after the views
	int const panel = index_of(options, "Panel");
	ASSERT_GE(panel, 0);
	options.set_selected_index(panel);
	h.press(ITEM_ID_ENTER);
	h.frame();
	EXPECT_STREQ("Panel", window.view_label(window.view()));
	// The toggles belong to the chosen view, so they can be looked up only after the menu has been
	// filled for "Panel".
	int const outer = index_of(options, "Outer");
	int const inner = index_of(options, "Inner");
	ASSERT_GE(outer, 0);
	// A nested collection is listed directly after the one that holds it.
	ASSERT_EQ(outer + 1, inner);
	EXPECT_EQ("On", options.items()[outer].subtext);
	// The arrows show where a setting can still go: one that is on can only be turned off, hence
	// the left arrow alone.
	EXPECT_EQ(ui::FLAG_LEFT_ARROW, options.items()[outer].flags);
	EXPECT_EQ(ui::FLAG_LEFT_ARROW, options.items()[inner].flags);

	// the outer one off: the inner one cannot be seen, so it cannot be changed
	options.set_selected_index(outer);
	h.press(ITEM_ID_LEFT);
	h.frame();
	EXPECT_EQ("Off", options.items()[outer].subtext);
	// Bit 0 of the mask belongs to the outer collection.
	EXPECT_EQ(0u, window.visibility_mask() & 1u);
	EXPECT_EQ(ui::FLAG_DISABLE | ui::FLAG_ALT_COLOUR, options.items()[inner].flags);
	// The row stays in the list, so the rows below keep their numbers, but it has no ref any more.
	EXPECT_EQ(nullptr, options.items()[inner].ref);
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ("On", options.items()[outer].subtext);
	// The left arrow is back at once, so the inner collection kept its own "On" while it was
	// hidden.
	EXPECT_EQ(ui::FLAG_LEFT_ARROW, options.items()[inner].flags);

	// a view with art and a screen zooms to the screen
	int const zoom = index_of(options, "Zoom to Screen Area");
	ASSERT_GE(zoom, 0);
	EXPECT_EQ(ui::FLAG_RIGHT_ARROW, options.items()[zoom].flags);
	options.set_selected_index(zoom);
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_TRUE(window.zoom_to_screen());
	EXPECT_EQ("On", options.items()[zoom].subtext);
	h.press(ITEM_ID_LEFT);
	h.frame();
	EXPECT_FALSE(window.zoom_to_screen());

	int const aspect = index_of(options, "Maintain Aspect Ratio");
	ASSERT_GE(aspect, 0);
	options.set_selected_index(aspect);
	h.press(ITEM_ID_LEFT);
	h.frame();
	EXPECT_FALSE(window.keepaspect());
	EXPECT_EQ("Off", options.items()[aspect].subtext);
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_TRUE(window.keepaspect());

	// a screen alone has no art: no zoom, no toggles
	int const standard = index_of(options, "Screen 0 Standard (4:3)");
	// The view rows come before the toggles, so their numbers do not depend on which view is
	// chosen.
	ASSERT_GE(standard, 0);
	options.set_selected_index(standard);
	h.press(ITEM_ID_ENTER);
	h.frame();
	EXPECT_FALSE(window.current_view()->has_art());
	EXPECT_EQ(-1, index_of(options, "Outer"));
	int const plain_zoom = index_of(options, "Zoom to Screen Area");
	ASSERT_GE(plain_zoom, 0);
	// Zoom is greyed out here rather than removed, whereas the toggles are gone.
	EXPECT_EQ(ui::FLAG_DISABLE | ui::FLAG_ALT_COLOUR, options.items()[plain_zoom].flags);
}

// the NABU PC's main menu offers the setting menus that apply to it, and
// each row opens its own menu
TEST_F(VideoMenus, TheMainMenuOpensTheSettingMenus)
{
	// This system has a keyboard, so its UI controls would start switched off and Tab would not
	// open the menu.
	h.options.assign_value("ui_active", "1", OPTION_PRIORITY_CMDLINE);
	start_nabu();
	h.press(ITEM_ID_TAB);
	ui::menu *const main = h.top_menu();
	ASSERT_NE(nullptr, main);
	// no DIP switches and no crosshairs on this system
	EXPECT_EQ(-1, index_of(*main, "DIP Switches"));
	EXPECT_EQ(-1, index_of(*main, "Crosshair Options"));
	EXPECT_EQ(1, index_of(*main, "Machine Configuration"));

	// The lambdas capture nothing, so they convert to plain function pointers. dynamic_cast on
	// null gives null, so a row that opens no menu fails the check instead of crashing.
	struct row { char const *text; bool (*is)(ui::menu *); };
	row const rows[] = {
		{ "Input Settings", [] (ui::menu *m) { return dynamic_cast<ui::menu_input_options *>(m) != nullptr; } },
		{ "Machine Configuration", [] (ui::menu *m) { return dynamic_cast<ui::menu_settings_machine_config *>(m) != nullptr; } },
		{ "Slot Devices", [] (ui::menu *m) { return dynamic_cast<ui::menu_slot_devices *>(m) != nullptr; } },
		{ "Slider Controls", [] (ui::menu *m) { auto *s = dynamic_cast<ui::menu_sliders *>(m); return s && !s->hidden(); } },
		{ "Video Options", [] (ui::menu *m) { return dynamic_cast<ui::menu_video_targets *>(m) != nullptr; } } };
	for (row const &r : rows)
	{
		// Looked up afresh in each round, since the main menu runs again after every return.
		int const index = index_of(*main, r.text);
		ASSERT_GE(index, 0) << r.text;
		main->set_selected_index(index);
		h.press(ITEM_ID_ENTER);
		EXPECT_TRUE(r.is(h.top_menu())) << r.text;
		h.press(ITEM_ID_ESC);
		// Comparing pointers shows that Escape went back exactly one level, to the same menu
		// object. The next round needs that, because it goes on using main.
		EXPECT_EQ(main, h.top_menu()) << r.text;
	}
}

} // anonymous namespace
