// The bitmap printer with the LX-810L's geometry, driven through its stepper
// calls and pixel() as a printer's controller drives it: the page end, the
// page files read back as PNG, the next page's start, the screen view with
// the head and the inch marks, and the page written at exit.

#include "bus/centronics/epson/bitmap_printer.h"

#include "emu/bare_root_device.h"
#include "emu/device_test_support.h"
#include "emu/machine_builder.h"
#include "osd/scratch_folder.h"

#include "corefile.h"
#include "input/ioport.h"
#include "osdepend.h"
#include "png.h"
#include "runtime/driver.h"
#include "runtime/main.h"
#include "runtime/validity.h"
#include "screen.h"
#include "ui/uimain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

DEFINE_DEVICE_TYPE(PRINTERTEST_ROOT, vorn_test::bare_root_device, "printertest_root", "Bitmap Printer Test System")

namespace {

game_driver const s_printer_driver{
	PRINTERTEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, MACHINE_NO_SOUND_HW, "printertest" };

class test_osd : public osd_interface
{
public:
	void init_machine(running_machine &machine) override { }
	void frame_update(bool skip_redraw) override { }
	void poll_input() override { }
};

class test_ui : public ui_manager
{
public:
	void show_timed_popup(s32 seconds, std::string const &text) override { popups.push_back(text); }
	std::vector<std::string> popups;
};

class test_manager : public machine_manager
{
public:
	using machine_manager::machine_manager;
	ui_manager *create_user_interface(running_machine &machine) override { return &m_ui; }
	test_ui m_ui;
};

// the patterns of the standard wiring's phases
constexpr u8 pattern_of_phase[8] = { 10, 8, 9, 1, 5, 4, 6, 2 };

class BitmapPrinter : public devtest::config_test
{
protected:
	~BitmapPrinter() override { m_machine.reset(); }

	void build(std::string const &snapshots, std::vector<std::string> const &more = {})
	{
		std::vector<std::string> args{ "vorn", "-snapshot_directory", snapshots };
		args.insert(args.end(), more.begin(), more.end());
		m_options.parse_arguments(args, OPTION_PRIORITY_CMDLINE);
		build_system([] (machine_config &config, device_t &owner) {
			auto &printer = devtest::add_device<bitmap_printer_device>(config, owner, "printer", BITMAP_PRINTER);
			printer.set_paper(1024, 792, 120, 72);
			printer.set_pf_stepper_ratio(1, 6);
			printer.set_cr_stepper_ratio(1, 1);
		}, s_printer_driver);
		m_manager = std::make_unique<test_manager>(m_options, m_osd);
		m_machine = vorn_test::machine_builder(*m_config).manager(*m_manager).start();
		m_machine->ioport().set_safe_to_read(true);
		m_machine->soft_reset(0);
	}

	bitmap_printer_device &printer() { return *m_machine->root_device().subdevice<bitmap_printer_device>("printer"); }
	std::vector<std::string> &popups() { return m_manager->m_ui.popups; }

	// the paper fed by one half-step; the first step from the initial
	// phase 10 to phase 2 moves nothing
	void feed_half_step()
	{
		m_pf_phase = u8((m_pf_phase + 7) & 7);
		printer().set_pf_stepper_pattern(pattern_of_phase[m_pf_phase]);
	}
	// feeds until the row, or until the page ends on the way
	void feed_to_row(int row)
	{
		while (printer().ypos() < row)
		{
			int const before = printer().ypos();
			feed_half_step();
			if (printer().ypos() < before)
				break;
		}
	}
	void carriage(int direction)
	{
		m_cr_phase = u8((m_cr_phase + (direction > 0 ? 7 : 1)) & 7);
		printer().set_cr_stepper_pattern(pattern_of_phase[m_cr_phase]);
	}

	// a page file decoded: its size, format and pixels
	struct page_file { u32 width = 0, height = 0; u8 bit_depth = 0, color_type = 0; bitmap_argb32 pixels; };
	static bool read_page(std::string const &path, page_file &page)
	{
		util::core_file::ptr file;
		if (util::core_file::open_file(path, OPEN_FLAG_FOR_READ, file))
			return false;
		png_image_info info;
		if (info.read_file(*file))
			return false;
		page.width = info.width;
		page.height = info.height;
		page.bit_depth = info.bit_depth;
		page.color_type = info.color_type;
		bool alpha = false;
		return !info.expand_to_8bit() && !info.expand_to_bitmap(page.pixels, alpha);
	}

	vorn_test::scratch_folder m_folder;
	test_osd m_osd;
	std::unique_ptr<test_manager> m_manager;
	std::unique_ptr<running_machine> m_machine;
	u8 m_pf_phase = 2;       // the phase the first pattern (9) gives
	u8 m_cr_phase = 2;
};

TEST_F(BitmapPrinter, PagesEndPastTheBottomMarginAndAreWrittenAsPng)
{
	build(m_folder.path());
	EXPECT_EQ(1024, m_machine->root_device().subdevice<screen_device>("printer:screen")->width());
	EXPECT_EQ(384, m_machine->root_device().subdevice<screen_device>("printer:screen")->height());
	EXPECT_EQ(18, printer().ypos());

	printer().set_pf_stepper_pattern(9);   // phase 2: no movement from 10
	m_pf_phase = 2;
	feed_to_row(100);
	ASSERT_EQ(100, printer().ypos());
	printer().pixel(100, 200) = 0;
	printer().pixel(100, 1023) = 0;
	feed_to_row(773);
	EXPECT_EQ(773, printer().ypos());
	EXPECT_FALSE(std::filesystem::exists(m_folder.file("printertest/0000.png")));
	printer().pixel(773, 5) = 0;

	// row 774 is past 792 - 18 - 1
	feed_to_row(774);
	std::string const first = m_folder.file("printertest/0000.png");
	ASSERT_TRUE(std::filesystem::exists(first));
	EXPECT_EQ(std::vector<std::string>{ "writing printer snapshot" }, popups());
	page_file page;
	ASSERT_TRUE(read_page(first, page));
	EXPECT_EQ(1024u, page.width);
	EXPECT_EQ(792u, page.height);
	EXPECT_EQ(8, page.bit_depth);
	EXPECT_EQ(2, page.color_type);        // RGB
	int black = 0;
	for (int y = 0; y < 792; ++y)
		for (int x = 0; x < 1024; ++x)
		{
			u32 const rgb = page.pixels.pix(y, x) & 0xffffff;
			if (rgb == 0)
				++black;
			else
				ASSERT_EQ(0xffffffu, rgb) << y << "," << x;
		}
	EXPECT_EQ(3, black);
	EXPECT_EQ(0u, page.pixels.pix(100, 200) & 0xffffff);
	EXPECT_EQ(0u, page.pixels.pix(100, 1023) & 0xffffff);
	EXPECT_EQ(0u, page.pixels.pix(773, 5) & 0xffffff);

	// the next page starts at the top margin, the feed rewritten to match
	EXPECT_EQ(18, printer().ypos());
	EXPECT_EQ(108, printer().pf_stepper().abs_step_pos());
	// line feeds before the carriage moves leave it there
	feed_half_step();
	feed_half_step();
	EXPECT_EQ(18, printer().ypos());
	EXPECT_EQ(108, printer().pf_stepper().abs_step_pos());
	carriage(1);
	feed_to_row(774);
	EXPECT_TRUE(std::filesystem::exists(m_folder.file("printertest/0001.png")));
}

TEST_F(BitmapPrinter, CarriageStepsSetTheDirection)
{
	build(m_folder.path());
	printer().set_cr_stepper_pattern(9);  // phase 2: no movement from 10
	EXPECT_EQ(1, printer().cr_direction());
	carriage(1);
	EXPECT_EQ(1, printer().cr_direction());
	EXPECT_EQ(1, printer().xpos());
	carriage(-1);
	EXPECT_EQ(-1, printer().cr_direction());
	EXPECT_EQ(0, printer().xpos());
	// a pattern that moves nothing keeps the direction
	printer().set_cr_stepper_pattern(0);
	EXPECT_EQ(-1, printer().cr_direction());
}

TEST_F(BitmapPrinter, PixelClampsToThePage)
{
	build(m_folder.path());
	struct clamp_case { int y, x; int page_y, page_x; };
	for (clamp_case const &c : { clamp_case{ -5, -7, 0, 0 }, clamp_case{ 900, 2000, 791, 1023 }, clamp_case{ 10, -1, 10, 0 } })
	{
		SCOPED_TRACE(testing::Message() << c.y << "," << c.x);
		EXPECT_EQ(&printer().page().pix(c.page_y, c.page_x), &printer().pixel(c.y, c.x));
	}
}

TEST_F(BitmapPrinter, UnwritableSnapshotFolderIsReportedAndTheMachineRunsOn)
{
	// a file where the folder should be
	std::string const blocked = m_folder.file("blocked");
	m_folder.write("blocked", "not a folder");
	build(blocked);
	printer().set_pf_stepper_pattern(9);
	devtest::output_capture output;
	feed_to_row(774);
	EXPECT_NE(std::string::npos, output.error().find("Error writing printer snapshot")) << output.error();
	EXPECT_NE(std::string::npos, output.error().find(blocked)) << output.error();
	ASSERT_EQ(2u, popups().size());
	EXPECT_NE(std::string::npos, popups()[1].find(blocked));
	// and the paper goes on
	EXPECT_EQ(18, printer().ypos());
}

TEST_F(BitmapPrinter, AHalfPrintedPageIsWrittenAtExit)
{
	build(m_folder.path());
	printer().set_pf_stepper_pattern(9);
	feed_to_row(40);
	printer().pixel(40, 40) = 0;
	m_machine->stop_every_device();
	page_file page;
	ASSERT_TRUE(read_page(m_folder.file("printertest/0000.png"), page));
	EXPECT_EQ(0u, page.pixels.pix(40, 40) & 0xffffff);
	EXPECT_EQ(0xffffffu, page.pixels.pix(41, 40) & 0xffffff);
}

TEST_F(BitmapPrinter, AnUntouchedPageIsNotWrittenAtExit)
{
	build(m_folder.path());
	printer().set_pf_stepper_pattern(9);
	feed_to_row(40);
	m_machine->stop_every_device();
	EXPECT_FALSE(std::filesystem::exists(m_folder.file("printertest")));
}

class PrinterScreen : public BitmapPrinter
{
protected:
	void draw()
	{
		screen_device &screen = *m_machine->root_device().subdevice<screen_device>("printer:screen");
		printer().screen_update_bitmap(screen, m_screen, m_screen.cliprect());
	}
	void set_marks(ioport_value value)
	{
		ioport_field &field = *m_machine->ioport().port(":printer:DRAWMARKS")->fields().front();
		ioport_field_user_settings settings;
		field.get_user_settings(settings);
		settings.value = value;
		field.set_user_settings(settings);
		m_machine->ioport().frame_update();
	}
	// the rows of column x that hold the colour
	std::vector<int> rows_of(int x, u32 color)
	{
		std::vector<int> rows;
		for (int y = 0; y < m_screen.height(); ++y)
			if ((m_screen.pix(y, x) & 0xffffff) == color)
				rows.push_back(y);
		return rows;
	}
	bitmap_rgb32 m_screen{ 1024, 384 };
};

TEST_F(PrinterScreen, TheHeadShowsItsLeds)
{
	build(m_folder.path());
	set_marks(0);
	draw();
	// head at column 0: x = -5; border columns -7..6, rows 343..366 dim red
	int const H = 384;
	EXPECT_EQ(0x3b0000u, m_screen.pix(H - 41, 6) & 0xffffff);
	EXPECT_EQ(0x3b0000u, m_screen.pix(H - 42 + 4 + 20, 0) & 0xffffff);
	// one lit band of 20 rows inside
	std::vector<int> const lit = rows_of(2, 0x00ee00);
	ASSERT_EQ(20u, lit.size());
	EXPECT_EQ(H - 41 + 2, lit.front());
	EXPECT_EQ(H - 41 + 2 + 19, lit.back());

	// two LEDs: two bands of 10 rows, the second off
	printer().set_led_state(2, 0);
	draw();
	EXPECT_EQ(10u, rows_of(2, 0x00ee00).size());
	EXPECT_EQ(10u, rows_of(2, 0x003b00).size());
	printer().set_led_state(2, 1);
	printer().set_led_state(0, 1);
	draw();
	EXPECT_EQ(20u, rows_of(2, 0x00ee00).size());
	EXPECT_EQ(0xee0000u, m_screen.pix(H - 41, 6) & 0xffffff);
}

TEST_F(PrinterScreen, InchMarksAndTheirNumbers)
{
	build(m_folder.path());
	int const W = 1024;
	// print line at 18: off = 384 - 18 - 50 = 316; marks at 316 + s
	set_marks(1);
	draw();
	// quarter marks 12 long in light grey end at W - 2; the whole inch 24 long
	EXPECT_EQ(0x202020u, m_screen.pix(316, W - 2) & 0xffffff);
	EXPECT_EQ(0x202020u, m_screen.pix(316, W - 25) & 0xffffff);
	EXPECT_EQ(0xc0c0c0u, m_screen.pix(316 + 18, W - 2) & 0xffffff);
	EXPECT_EQ(0xc0c0c0u, m_screen.pix(316 + 18, W - 13) & 0xffffff);
	EXPECT_NE(0xc0c0c0u, m_screen.pix(316 + 18, W - 14) & 0xffffff);
	// no numbers: nothing black left of the marks
	for (int x = W - 40; x < W - 26; ++x)
		EXPECT_NE(0u, m_screen.pix(316 + 5, x) & 0xffffff) << x;

	// with numbers: "0" at the first inch; w = 8, h = 2, t = 1
	set_marks(2);
	draw();
	int const top = 316 + 3;             // y + 3h / 2
	// the 0's top segment over columns W - 32 .. W - 25
	EXPECT_EQ(0u, m_screen.pix(top, W - 32) & 0xffffff);
	EXPECT_EQ(0u, m_screen.pix(top, W - 25) & 0xffffff);
	// no middle segment in a 0
	EXPECT_NE(0u, m_screen.pix(top + 1 + 2, W - 30) & 0xffffff);
}

TEST_F(PrinterScreen, TenIsDrawnWithItsOneThreeDigitsLeft)
{
	build(m_folder.path());
	set_marks(2);
	bitmap_rgb32 target(1024, 200);
	target.fill(0xffffff);
	printer().draw_number(10, 1024, 20, target);
	// w = 8: the 0 starts at W - 32, the 1 at W - 56 (right segments only)
	int const top = 20 + 3;
	EXPECT_EQ(0u, target.pix(top, 1024 - 32) & 0xffffff);       // 0's top
	EXPECT_EQ(0u, target.pix(top + 1, 1024 - 56 + 8) & 0xffffff);  // 1's upper right
	EXPECT_EQ(0xffffffu, target.pix(top, 1024 - 56) & 0xffffff);  // the 1 has no top
	EXPECT_EQ(0xffffffu, target.pix(top, 1024 - 80) & 0xffffff);  // nothing further left
}

// the bad paper values: reported by the validity check
TEST(BitmapPrinterConfig, BadPaperIsAValidityError)
{
	struct paper_case { int width, height, hdpi, vdpi; bool good; };
	for (paper_case const &c : { paper_case{ 1024, 792, 120, 72, true }, paper_case{ 0, 792, 120, 72, false },
			paper_case{ 1024, -1, 120, 72, false }, paper_case{ 1024, 792, 120, 3, false }, paper_case{ 1024, 792, 0, 72, false } })
	{
		SCOPED_TRACE(testing::Message() << c.width << " " << c.height << " " << c.hdpi << " " << c.vdpi);
		vorn_test::test_system const printer(s_printer_driver, [&c] (machine_config &config, device_t &owner) {
			devtest::add_device<bitmap_printer_device>(config, owner, "printer", BITMAP_PRINTER).set_paper(c.width, c.height, c.hdpi, c.vdpi);
		});
		devtest::output_capture output;
		emu_options options;
		game_driver const *const table[] = { &printer.driver() };
		validity_checker checker(options, false, std::span<game_driver const *const>(table));
		checker.check_all(s_printer_driver.name);
		EXPECT_EQ(c.good ? 0 : 1, checker.error_count()) << output.error();
	}
}

} // anonymous namespace
