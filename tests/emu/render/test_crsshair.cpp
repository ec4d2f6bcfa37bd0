// Crosshairs: the built-in picture and its colours, pictures from files,
// the fade and the automatic hiding on VBLANK, positions from the players'
// fields, drawing into the screen container, and the configuration section.

#include "emu/input/ioport_fixture.h"

#include "input/ioport.h"
#include "render/crsshair.h"
#include "render/render.h"
#include "screen.h"

#include "corefile.h"
#include "png.h"
#include "emu/machine_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// a screen beside the port devices
void add_screen(machine_config &config, device_t &owner)
{
	auto &screen = config.add_device<screen_device>(owner, "screen", SCREEN);
	screen.set_refresh_hz(60u).set_size(320, 240).set_visible_area(0, 319, 0, 239);
}

// The name "crosstest" at the end matters: it names both the settings file, cfg/crosstest.cfg, and
// the picture folder, cross/crosstest, that the tests below write.
game_driver const s_crosshair_driver{
		IOPORT_TEST_SYSTEM, "0", "2026", "VORN", nullptr, nullptr, nullptr, nullptr, "0", nullptr, 0, "crosstest" };

// A test first declares its ports with declare_gun() or by setting m_gun, and writes the pictures
// and settings it needs into m_folder. It then calls start(), which builds the machine from them.
// The accessors below dereference m_machine, so they are valid only after start().
class CrosshairTest : public ::testing::Test
{
protected:
	CrosshairTest()
	{
		// The three folders searched or written by these tests all lie in the scratch folder, so
		// the user's own settings and pictures can't change a result.
		m_options.assign_value("cfg_directory", m_folder.file("cfg"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("nvram_directory", m_folder.file("nvram"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("crosshairpath", m_folder.file("cross"), OPTION_PRIORITY_CMDLINE);
	}

	~CrosshairTest() override
	{
		// The machine goes before the builder that started it, the same order start() uses.
		m_machine.reset();
		m_system.reset();
	}

	// player 1's gun: X drives the crosshair, Y is fixed at the given value
	// unless a Y field is asked for too
	void declare_gun(u8 player = 0, float altaxis = 0.5f, bool with_y = false)
	{
		// The values are captured by copy because the function runs later, from start(), when this
		// call's parameters no longer exist.
		m_gun = [player, altaxis, with_y] (port_definition_builder &b)
		{
			b.begin_port("GUN");
			b.alloc_field(IPT_LIGHTGUN_X, 0x00, 0xff).field_set_min_max(0, 0xff).field_set_sensitivity(100).field_set_player(player);
			// The fixed Y is passed as the last argument of the X field. With a Y field it is 0.0
			// here, and the position comes from that field instead.
			b.field_set_crosshair(CROSSHAIR_AXIS_X, 1.0f, 0.0f, with_y ? 0.0f : altaxis);
			if (with_y)
			{
				// Y takes the upper byte and X the lower, so both fit one port, and a test can
				// find each by its mask, 0xff or 0xff00.
				b.alloc_field(IPT_LIGHTGUN_Y, 0x00, 0xff00).field_set_min_max(0, 0xff00).field_set_sensitivity(100).field_set_player(player);
				b.field_set_crosshair(CROSSHAIR_AXIS_Y, 1.0f, 0.0f, 0.0f);
			}
		};
	}

	void start(bool load_settings = true)
	{
		// A machine left from an earlier start() must go first, since the next line replaces the
		// builder it came from.
		m_machine.reset();
		m_system = std::make_unique<vorn_test::machine_builder>(s_crosshair_driver, m_options, ioport_test::port_devices({ { "gun", m_gun } }, &add_screen));
		m_machine = m_system->manager(m_manager).start();
		// Settings are read once, here, so a test's settings file must be written before start().
		if (load_settings)
			m_machine->configuration().read_all_files();
	}

	crosshair_manager &crosshairs() { return m_machine->crosshair(); }
	screen_device &screen() { return *m_machine->root_device().subdevice<screen_device>("screen"); }
	// Passing true reports the start of a VBLANK, the only edge that advances the fade and the
	// hiding count.
	void vblank(int count = 1) { for (int i = 0; i < count; i++) crosshairs().animate(screen(), true); }
	analog_field_state &gun_x() { return *m_machine->ioport().port(":gun:GUN")->field(0xff)->live().analog; }

	void write_png(std::string const &name, int width, int height)
	{
		// Names may contain folders that don't exist yet, such as cross/crosstest, so the parents
		// are made first.
		std::filesystem::create_directories(std::filesystem::path(m_folder.file(name)).parent_path());
		bitmap_argb32 bitmap(width, height);
		bitmap.fill(0xff123456);
		util::core_file::ptr file;
		// A failed ASSERT leaves only this helper. The test itself goes on, with the failure
		// recorded.
		ASSERT_FALSE(util::core_file::open_file(m_folder.file(name), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file));
		ASSERT_FALSE(write_png_image(*file, nullptr, bitmap, 0, nullptr));
	}

	vorn_test::scratch_folder m_folder;
	emu_options m_options;
	input_test::fake_host_layer m_host;
	// Built from m_options and m_host, so it must stay declared after both.
	ioport_test::test_manager m_manager{ m_options, m_host };
	// the ports of the device "gun"
	ioport_test::port_definition m_gun;
	std::unique_ptr<vorn_test::machine_builder> m_system;
	std::unique_ptr<running_machine> m_machine;
};


TEST_F(CrosshairTest, BuiltInPictureIsTheSymmetricPatternInThePlayersColour)
{
	declare_gun(1);
	start();
	EXPECT_TRUE(crosshairs().usage());
	// Player numbers count from 0 here, while the picture files count from 1: player 0 loads
	// cross1.png.
	player_crosshair const &p1 = *crosshairs().get_crosshair(1);
	EXPECT_TRUE(p1.is_used());
	EXPECT_EQ(CROSSHAIR_VISIBILITY_AUTO, p1.mode());
	EXPECT_TRUE(p1.is_visible());
	ASSERT_NE(nullptr, p1.bitmap());
	bitmap_argb32 const &bitmap = *p1.bitmap();
	ASSERT_EQ(100, bitmap.width());
	ASSERT_EQ(100, bitmap.height());

	// (row, column, set) from the pattern's runs; row 99 - r mirrors row r
	struct { int row, col; bool set; } const cases[] = {
		{ 0, 10, true }, { 0, 9, false }, { 0, 11, false }, { 0, 89, true },
		{ 14, 5, true }, { 14, 76, true }, { 14, 77, false }, { 14, 78, true },
		{ 15, 6, true }, { 15, 93, true }, { 15, 94, false },
		{ 49, 49, true }, { 49, 50, true }, { 49, 48, false }, { 49, 16, false },
		{ 30, 75, false }, { 30, 77, true }
	};
	for (auto const &c : cases)
	{
		// Pixels outside the pattern are white with zero alpha, not black, so both colour and
		// transparency are compared.
		u32 const expected = c.set ? 0xffff4040u : 0x00ffffffu;
		EXPECT_EQ(expected, bitmap.pix(c.row, c.col)) << c.row << "," << c.col;
		// For example, the case at row 14, column 76 also checks row 85, column 76.
		EXPECT_EQ(expected, bitmap.pix(99 - c.row, c.col)) << 99 - c.row << "," << c.col;
	}

	// unused players get no picture and are never shown
	EXPECT_FALSE(crosshairs().get_crosshair(0)->is_used());
	EXPECT_EQ(nullptr, crosshairs().get_crosshair(0)->bitmap());
	// The valid indices end at 9; one past them gives null rather than an error.
	EXPECT_EQ(nullptr, crosshairs().get_crosshair(10));
}

TEST_F(CrosshairTest, PlayersSevenToNineAreWhite)
{
	declare_gun(8);
	start();
	// Row 0, column 10 is a set pixel of the built-in pattern, so it shows the player's colour.
	EXPECT_EQ(0xffffffffu, crosshairs().get_crosshair(8)->bitmap()->pix(0, 10));
}

TEST_F(CrosshairTest, PicturesComeFromTheSystemFolderThenTheGeneralFileThenTheNamedFile)
{
	// Each picture has its own width (7, 4 and 9, against 100 for the built-in one), so the width
	// alone tells which was loaded.
	declare_gun(0);
	write_png("cross/cross1.png", 7, 5);
	write_png("cross/crosstest/cross1.png", 4, 3);
	write_png("cross/mine.png", 9, 2);
	m_folder.write("cross/broken.png", "not a picture");
	start();
	player_crosshair &p0 = *crosshairs().get_crosshair(0);
	ASSERT_NE(nullptr, p0.bitmap());
	EXPECT_EQ(4, p0.bitmap()->width());         // the system's own folder first
	EXPECT_EQ(3, p0.bitmap()->height());
	EXPECT_EQ(0xff123456u, p0.bitmap()->pix(0, 0));

	p0.set_image_name("mine");
	EXPECT_EQ(9, p0.bitmap()->width());

	vorn_test::output_capture output;
	p0.set_image_name("broken");                // falls back to the built-in picture
	EXPECT_EQ(100, p0.bitmap()->width());
	// Here no file exists at all, whereas broken.png exists but can't be decoded. Both end in the
	// built-in picture.
	p0.set_image_name("missing");
	EXPECT_EQ(100, p0.bitmap()->width());

	// This clears the chosen name and runs the search again, so the 4-pixel picture from the
	// system's folder returns.
	p0.use_default_image();
	EXPECT_EQ(4, p0.bitmap()->width());
	EXPECT_TRUE(p0.image_name().empty());

	// the texture hands the picture to the renderers
	ASSERT_NE(nullptr, p0.texture());
	// The pointers are compared, not the pixels: the texture refers to the crosshair's own bitmap
	// and holds no copy.
	EXPECT_EQ(p0.bitmap(), p0.texture()->bitmap());
	EXPECT_EQ(TEXFORMAT_ARGB32, p0.texture()->format());
}

TEST_F(CrosshairTest, GeneralFileWhenTheSystemHasNoFolder)
{
	declare_gun(0);
	write_png("cross/cross1.png", 7, 5);
	start();
	EXPECT_EQ(7, crosshairs().get_crosshair(0)->bitmap()->width());
}

TEST_F(CrosshairTest, FadePulsesOverThirtyTwoVblanks)
{
	declare_gun(0);
	start();
	std::vector<int> fades;
	// One VBLANK more than the cycle of 32, to see it start over.
	for (int i = 0; i < 33; i++)
	{
		vblank();
		fades.push_back(crosshairs().fade());
	}
	std::vector<int> expected;
	for (int k = 1; k <= 15; k++)
		expected.push_back(160 + 6 * k);        // 166 ... 250
	// The rising formula would give 160 + 6 * 16 = 256 at the 16th step, one too many for a colour
	// byte, so the peak is 255.
	expected.push_back(255);
	for (int k = 17; k <= 31; k++)
		expected.push_back(160 + (96 * (255 - 8 * k)) / 128);   // 249 ... 165
	// The falling half divides in integers: step 17 gives 96 * 119 / 128 = 89, hence 249, and step
	// 31 gives 96 * 7 / 128 = 5, hence 165. Step 32 is back at 160.
	expected.push_back(160);
	expected.push_back(166);                    // and again
	EXPECT_EQ(expected, fades);
	// Index 16 holds step 17, as the list starts with step 1. These literals check the formulas
	// above as well.
	EXPECT_EQ(249, expected[16]);
	EXPECT_EQ(165, expected[30]);

	// the end of VBLANK changes nothing
	crosshairs().animate(screen(), false);
	EXPECT_EQ(166, crosshairs().fade());
}

TEST_F(CrosshairTest, AutomaticCrosshairHidesAfterTheDelayAndReturnsWhenMoved)
{
	declare_gun(0, 0.5f);
	start();
	player_crosshair &p0 = *crosshairs().get_crosshair(0);
	gun_x().set_accum(0);
	vblank();                                    // the first position counts as movement
	EXPECT_FLOAT_EQ(0.5f, p0.y());               // the fixed other axis
	EXPECT_TRUE(p0.is_visible());

	// default delay 15: hidden at the 184th VBLANK after the movement
	vblank(183);
	// The count of 184 fits 12 * 15 + 4, and the delay of 0 further down fits the same rule with
	// 4. One VBLANK fewer must still show the crosshair, so both sides of the limit are tested.
	EXPECT_TRUE(p0.is_visible());
	vblank();
	EXPECT_FALSE(p0.is_visible());

	// Any change of position restarts the count, and the crosshair is back at the very next
	// VBLANK.
	gun_x().set_accum(0x8000);
	vblank();
	EXPECT_TRUE(p0.is_visible());

	// delay 0: the 4th VBLANK
	crosshairs().set_auto_time(0);
	vblank(3);
	EXPECT_TRUE(p0.is_visible());
	vblank();
	EXPECT_FALSE(p0.is_visible());
}

TEST_F(CrosshairTest, BothAxesComeFromTheirFields)
{
	declare_gun(0, 0.0f, true);
	start();
	ioport_field &yfield = *m_machine->ioport().port(":gun:GUN")->field(0xff00);
	// The axes are driven to opposite ends, so swapped fields would fail. Accumulators of -0x10000
	// and 0x10000 map to 0.0 and 1.0.
	gun_x().set_accum(-0x10000);                 // far left
	yfield.live().analog->set_accum(0x10000);    // far down
	vblank();
	player_crosshair const &p0 = *crosshairs().get_crosshair(0);
	EXPECT_FLOAT_EQ(0.0f, p0.x());
	EXPECT_FLOAT_EQ(1.0f, p0.y());
}

TEST_F(CrosshairTest, VisibleCrosshairsAreDrawnOverTheirScreenOnly)
{
	declare_gun(0, 0.5f);
	start();
	player_crosshair &p0 = *crosshairs().get_crosshair(0);
	vblank(3);
	render_container &container = *screen().container();
	// Emptied first, so that the count below covers only what draw_crosshairs() adds.
	container.clear_items();
	crosshairs().draw_crosshairs(screen());
	ASSERT_EQ(1u, container.items().count());
	container_item const &item = *container.first_item();
	EXPECT_EQ(container_item::QUAD, item.type);
	// The quad reaches 0.03 to each side and 0.04 up and down. On this 320 by 240 screen both are
	// 9.6 pixels, so it looks square.
	EXPECT_FLOAT_EQ(p0.x() - 0.03f, item.bounds.x0);
	EXPECT_FLOAT_EQ(0.46f, item.bounds.y0);
	EXPECT_FLOAT_EQ(p0.x() + 0.03f, item.bounds.x1);
	EXPECT_FLOAT_EQ(0.54f, item.bounds.y1);
	EXPECT_FLOAT_EQ(float(0xc0) / 255.0f, item.color.a);
	// The fade dims the colour channels and leaves alpha at 0xc0. After three VBLANKs it is 160 +
	// 6 * 3 = 178.
	EXPECT_FLOAT_EQ(float(crosshairs().fade()) / 255.0f, item.color.r);
	EXPECT_FLOAT_EQ(float(crosshairs().fade()) / 255.0f, item.color.b);
	EXPECT_EQ(p0.texture(), item.texture);
	EXPECT_EQ(PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA), item.flags);

	// mode 0 (set by the menu) hides it, mode 1 shows it whether it moves or not
	container.clear_items();
	p0.set_mode(CROSSHAIR_VISIBILITY_OFF);
	p0.set_visible(false);
	vblank(300);
	crosshairs().draw_crosshairs(screen());
	EXPECT_EQ(0u, container.items().count());
	p0.set_mode(CROSSHAIR_VISIBILITY_ON);
	p0.set_visible(true);
	// 300 VBLANKs without movement is well past the 184 at which automatic mode would have hidden
	// it.
	vblank(300);
	crosshairs().draw_crosshairs(screen());
	EXPECT_EQ(1u, container.items().count());
}

TEST_F(CrosshairTest, ASystemWithoutCrosshairFieldsDrawsNothing)
{
	// An ordinary button with no crosshair axis, so no player counts as used although the screen
	// exists.
	m_gun = [] (port_definition_builder &b) { b.begin_port("IN").alloc_field(IPT_OTHER, 0, 0x01, "Button"); };
	start();
	EXPECT_FALSE(crosshairs().usage());
	vblank(10);
	screen().container()->clear_items();
	crosshairs().draw_crosshairs(screen());
	EXPECT_EQ(0u, screen().container()->items().count());
}

TEST_F(CrosshairTest, ConfigurationKeepsModesPicturesAndTheDelay)
{
	declare_gun(1);
	write_png("cross/mine.png", 9, 2);
	// The entries for player 12, which is out of range, and for the unused player 0 come before
	// the good one, so this also checks that loading goes on past them.
	m_folder.write("cfg/crosstest.cfg",
			"<?xml version=\"1.0\"?>\n"
			"<vornconfig version=\"10\">\n"
			"  <system name=\"crosstest\">\n"
			"    <crosshairs>\n"
			"      <crosshair player=\"12\" mode=\"1\" />\n"
			"      <crosshair player=\"0\" mode=\"1\" />\n"
			"      <crosshair player=\"1\" mode=\"1\" pic=\"mine\" />\n"
			"      <autotime val=\"51\" />\n"
			"    </crosshairs>\n"
			"  </system>\n"
			"</vornconfig>\n");
	start();
	EXPECT_EQ(CROSSHAIR_VISIBILITY_ON, crosshairs().get_crosshair(1)->mode());
	EXPECT_EQ(9, crosshairs().get_crosshair(1)->bitmap()->width());
	EXPECT_EQ(CROSSHAIR_VISIBILITY_OFF, crosshairs().get_crosshair(0)->mode());    // unused player
	EXPECT_EQ(15, crosshairs().auto_time());                                         // 51 is out of range

	// Zero is a valid delay and differs from the default of 15, so it has to be written out.
	crosshairs().set_auto_time(0);
	m_machine->configuration().write_all_files();
	std::string const saved = m_folder.read("cfg/crosstest.cfg");
	EXPECT_NE(std::string::npos, saved.find("<crosshair player=\"1\" mode=\"1\" pic=\"mine\" />")) << saved;
	EXPECT_NE(std::string::npos, saved.find("<autotime val=\"0\" />")) << saved;
	EXPECT_EQ(std::string::npos, saved.find("player=\"0\"")) << saved;
}

TEST_F(CrosshairTest, LoadedAutomaticModeStartsHiddenAndDefaultsWriteNothing)
{
	declare_gun(1);
	m_folder.write("cfg/crosstest.cfg",
			"<?xml version=\"1.0\"?>\n"
			"<vornconfig version=\"10\"><system name=\"crosstest\"><crosshairs>"
			"<crosshair player=\"1\" mode=\"2\" /><autotime val=\"-1\" />"
			"</crosshairs></system></vornconfig>\n");
	start();
	// Without a settings file the same mode starts visible; loading it from one starts the
	// crosshair hidden until it moves.
	EXPECT_FALSE(crosshairs().get_crosshair(1)->is_visible());
	// The delay of -1 is below the range, so the default stays.
	EXPECT_EQ(15, crosshairs().auto_time());
	m_machine->configuration().write_all_files();
	// The space after the name keeps the search from matching the enclosing crosshairs element.
	EXPECT_EQ(std::string::npos, m_folder.read("cfg/crosstest.cfg").find("<crosshair ")) << m_folder.read("cfg/crosstest.cfg");
}

} // anonymous namespace
