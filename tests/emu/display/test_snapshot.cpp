// Snapshots of a running machine: file names from the "snapname" template
// (index scan, extension letters, mounted image names, time stamps that
// never overwrite), the "snapsize" option, PNG files with their text
// entries, and a failed PNG removed.

#include "emu/device_test_support.h"
#include "emu/bare_root_device.h"

#include "display/video.h"
#include "media/diimage.h"
#include "media/fileio.h"
#include "render/render.h"
#include "runtime/main.h"
#include "runtime/schedule.h"
#include "screen.h"

#include "corefile.h"
#include "osdepend.h"
#include "png.h"
#include "emu/machine_builder.h"

#include "osd/file_size_limit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace snap_test {

// a disk drive that takes any file
class drive_device : public device_t, public device_image_interface
{
public:
	drive_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	char const *image_type_name() const noexcept override { return "floppydisk"; }
	// The drives' instance names start with this text: the first drive is "flop1" and the second
	// "flop2", which are the names the %d_ markers in the templates below refer to.
	char const *brief_type_name() const noexcept override { return "flop"; }
protected:
	void on_start() override { }
};

} // namespace snap_test

DEFINE_DEVICE_TYPE(SNAPTEST_ROOT, vorn_test::bare_root_device, "snaptest_root", "Snapshot Test System")
DEFINE_DEVICE_TYPE(SNAPTEST_DRIVE, snap_test::drive_device, "snaptest_drive", "Snapshot Test Drive")

snap_test::drive_device::drive_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, SNAPTEST_DRIVE, tag, owner, clock)
	, device_image_interface(mconfig, *this)
{
}

namespace {

namespace fs = std::filesystem;
using devtest::output_capture;

// The last string, "snaptest", is what %g expands to, so it is also the folder the tests look in
// and delete. "Test Makers" turns up again in the PNG's System entry.
game_driver const s_snap_driver{
	SNAPTEST_ROOT, "0", "2026", "Test Makers", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "snaptest" };

class quiet_osd : public osd_interface
{
public:
	void init_machine(running_machine &machine) override { }
	void frame_update(bool skip_redraw) override { }
	void poll_input() override { }
};

// Each test calls build() first, then sets a template or takes snapshots through video(). The
// options object outlives a machine, so a test that builds more than once passes the option it
// varies every time and resets m_machine before the next build().
class SnapshotTest : public devtest::config_test
{
protected:
	SnapshotTest()
	{
		// mkdtemp writes the unique letters over the X's in place, so the pattern has to be a
		// modifiable string. The result is copied into m_dir before the string goes away.
		std::string pattern = (fs::temp_directory_path() / "vorn-snap-XXXXXX").string();
		m_dir = mkdtemp(pattern.data());
	}

	~SnapshotTest() override
	{
		// The machine goes first, so that nothing it holds open in the scratch folder is still in
		// use when the folder is deleted.
		m_machine.reset();
		// With an error code, remove_all reports a failed removal through ec instead of throwing
		// out of the destructor.
		std::error_code ec;
		fs::remove_all(m_dir, ec);
	}

	// a machine with the given number of 320 x 240 screens and two drives
	// (flop1 and flop2); snapshots go to the scratch folder
	running_machine &build(std::vector<std::string> const &arguments = { }, int screens = 1)
	{
		std::vector<std::string> args{ "vorn", "-snapshot_directory", m_dir.string() };
		args.insert(args.end(), arguments.begin(), arguments.end());
		m_options.parse_arguments(args, OPTION_PRIORITY_CMDLINE);
		build_system([screens] (machine_config &config, device_t &owner) {
			// The count may be 1 or 2: index 0 gets the tag "screen" and any later one "screen2",
			// so a third screen would repeat a tag.
			for (int i = 0; i < screens; i++)
			{
				auto &screen = devtest::add_device<screen_device>(config, owner, i ? "screen2" : "screen", SCREEN);
				// The visible area's bounds are inclusive: 0 to 319 and 0 to 239 cover the full
				// 320 x 240.
				screen.set_refresh(ATTOSECONDS_PER_SECOND / 60).set_size(320, 240).set_visible_area(0, 319, 0, 239);
				screen.set_screen_update(screen_update_rgb32_delegate([] (screen_device &, bitmap_rgb32 &bitmap, pixel_rect const &clip) -> u32 {
					// One flat colour lets the rasteriser test check any pixel of the picture
					// against 0x2040c0, whatever the scaling.
					bitmap.fill(0xff2040c0, clip);
					return 0;
				}, "test::update"));
			}
			devtest::add_device(config, owner, "drive1", SNAPTEST_DRIVE);
			devtest::add_device(config, owner, "drive2", SNAPTEST_DRIVE);
		}, s_snap_driver);
		// This replaces the manager that an earlier machine was started with, which is why such a
		// machine must be gone before build() runs again.
		m_manager = std::make_unique<machine_manager>(m_options, m_osd);
		m_machine = vorn_test::machine_builder(*m_config).manager(*m_manager).start();
		m_machine->soft_reset(0);
		return *m_machine;
	}

	// Valid only between build() and the reset of m_machine.
	video_manager &video() { return m_machine->video(); }

	void set_template(std::string const &text) { m_options.assign_value("snapname", text, 152); }

	// the name the next snapshot gets, relative to the scratch folder, with
	// the file it opened
	std::string next_name(std::unique_ptr<emu_file> &file, char const *extension = "png")
	{
		// Expanding a name also creates the file, and the folders above it, so the name is taken
		// from then on and a second call has to find another one. The caller's file stays open
		// until it resets the pointer.
		file = std::make_unique<emu_file>(m_dir.string(), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
		std::error_condition const err = video().expand_snapshot_name(*file, extension);
		// A failure comes back as text too, so a test can compare names and errors in the same
		// way.
		if (err)
			return "error " + err.message();
		return fs::path(file->fullpath()).lexically_relative(m_dir).string();
	}

	std::string next_name(char const *extension = "png")
	{
		// The file is closed on return but stays on disk, so its name still counts as used.
		std::unique_ptr<emu_file> file;
		return next_name(file, extension);
	}

	void touch(std::string const &relative)
	{
		// An output stream does not create folders, so the parent has to exist before the file is
		// opened.
		fs::create_directories((m_dir / relative).parent_path());
		std::ofstream(m_dir / relative) << "x";
	}

	fs::path m_dir;
	quiet_osd m_osd;
	std::unique_ptr<machine_manager> m_manager;
	std::unique_ptr<running_machine> m_machine;
};


//**************************************************************************
//  NAMES
//**************************************************************************

TEST_F(SnapshotTest, TemplatesExpandToTheFirstFreeName)
{
	build();
	fs::path const game = m_dir / "game.dsk";
	std::ofstream(game) << "disk";
	auto *const drive1 = dynamic_cast<device_image_interface *>(m_machine->root_device().subdevice("drive1"));
	ASSERT_NE(nullptr, drive1);
	ASSERT_EQ("flop1", drive1->brief_instance_name());
	// load() returns an error condition, so false means that the image was mounted.
	ASSERT_FALSE(drive1->load(game.string()));

	// With 0000 to 0002 present, "%g/%i" yields 0003. The mounted game.dsk gives "game", without
	// its extension. For an empty drive the marker vanishes along with the underscore after it,
	// leaving "0000" rather than "_0000". A template with two device markers ends up with the same
	// name as the default one.
	struct { char const *name; char const *snapname; std::vector<char const *> existing; char const *expected; } const cases[] = {
		{ "default", "", { }, "snaptest/0000.png" },
		{ "default index skips existing files", "%g/%i", { "snaptest/0000.png", "snaptest/0001.png", "snaptest/0002.png" }, "snaptest/0003.png" },
		{ "the template's own extension letters", "%g/%i.PNG", { }, "snaptest/0000.PNG" },
		{ "mounted image name", "%g/%d_flop1_%i", { }, "snaptest/game_0000.png" },
		{ "nothing mounted", "%g/%d_flop2_%i", { }, "snaptest/0000.png" },
		{ "two device markers", "%d_flop1/%d_flop1_%i", { }, "snaptest/0000.png" },
		{ "no index: the template itself", "shot", { }, "shot.png" },
		{ "no index: overwritten", "shot", { "shot.png" }, "shot.png" },
		{ "index past 9999", "big%i", { }, "big0000.png" },
	};
	for (auto const &tc : cases)
	{
		for (char const *existing : tc.existing)
			touch(existing);
		set_template(tc.snapname);
		EXPECT_EQ(tc.expected, next_name()) << tc.name;
		// The names made for this row are cleared, so the next row's scan starts at 0000 again.
		fs::remove_all(m_dir / "snaptest");
	}

	// the image name stays with the drive, not with the template
	drive1->unload();
	set_template("%g/%d_flop1_%i");
	EXPECT_EQ("snaptest/0000.png", next_name());
}

TEST_F(SnapshotTest, TimeStampedNamesNeverOverwrite)
{
	build();
	set_template("%g/%t");
	// Group 1 is the stamp, eight digits, an underscore and six digits; group 2 is the suffix
	// added when that stamp is already taken, and is empty otherwise.
	std::regex const stamped(R"(snaptest/(\d{8}_\d{6})(_\d+)?\.png)");
	// retried when the second changes between the two names, each time
	// without the names taken before (one of them may hold the new second)
	for (int attempt = 0; attempt < 3; attempt++)
	{
		fs::remove_all(m_dir / "snaptest");
		std::string const first = next_name();
		std::string const second = next_name();
		// The matches point into the strings they were made from, so the names are kept in
		// variables that live as long as the matches do.
		std::smatch a, b;
		ASSERT_TRUE(std::regex_match(first, a, stamped)) << first;
		ASSERT_TRUE(std::regex_match(second, b, stamped)) << second;
		EXPECT_TRUE(a[2].str().empty());
		// If the second changed in between, the second name has a fresh stamp and needs no suffix,
		// so there is nothing to compare and the attempt starts over.
		if (a[1] != b[1])
			continue;
		EXPECT_EQ("_1", b[2].str());
		std::string const third = next_name();
		std::smatch c;
		ASSERT_TRUE(std::regex_match(third, c, stamped)) << third;
		// The third name may fall into a new second as well; then only its form is checked.
		if (a[1] == c[1])
		{
			EXPECT_EQ("_2", c[2].str());
		}
		return;
	}
	ADD_FAILURE() << "the clock kept changing seconds";
}

TEST_F(SnapshotTest, AnIndexScanThatOnlyFailsEndsWithTheError)
{
	build();
	// every name is too long for the host: each fails, never with "no such
	// file", so the scan gives up and reports the failure
	set_template("%g/" + std::string(300, 'x') + "%i");
	// The 300 letters alone exceed the 255 bytes that common file systems allow for one name, so
	// no index can make the name fit.
	EXPECT_EQ("error " + std::make_error_condition(std::errc::filename_too_long).message(), next_name());
}


//**************************************************************************
//  PICTURES
//**************************************************************************

struct png_file
{
	std::error_condition err;
	u32 width = 0, height = 0;
	std::list<std::pair<std::string, std::string>> text;
};

// An open failure leaves the size at 0 x 0 and the text empty. After a failed read the other
// fields are still copied, so callers check err first.
png_file read_png(fs::path const &path)
{
	png_file result;
	util::core_file::ptr file;
	result.err = util::core_file::open_file(path.string(), OPEN_FLAG_FOR_READ, file);
	if (result.err)
		return result;
	png_image_info info;
	result.err = info.read_file(*file);
	result.width = info.width;
	result.height = info.height;
	result.text = info.textlist;
	return result;
}

TEST_F(SnapshotTest, SnapsizeSetsThePictureSize)
{
	// The height of 200 differs from the screen's 240, so a picture that merely took the screen's
	// size would not pass.
	build({ "-snapsize", "320x200" });
	s32 width, height;
	video().snapshot_size(width, height);
	EXPECT_EQ(320, width);
	EXPECT_EQ(200, height);

	video().write_snapshots();
	png_file const png = read_png(m_dir / "snaptest" / "0000.png");
	ASSERT_FALSE(png.err) << png.err.message();
	EXPECT_EQ(320u, png.width);
	EXPECT_EQ(200u, png.height);
	// Lists compare in order, so Software has to come before System. The System text is the
	// driver's maker, a space and the root device's full name.
	std::list<std::pair<std::string, std::string>> const expected_text = {
		{ "Software", std::string(application_name()) + " " + build_version_string() },
		{ "System", "Test Makers Snapshot Test System" } };
	EXPECT_EQ(expected_text, png.text);

	std::vector<u32> pixels;
	video().snapshot_pixels(pixels);
	EXPECT_EQ(320u * 200u, pixels.size());
}

TEST_F(SnapshotTest, UnusableSnapsizesFallBackToAutomatic)
{
	// The warning is expected only when both numbers are usable but the picture is too big. For
	// example, 30000 x 30000 is 900,000,000 pixels, or 3,600,000,000 bytes at four bytes a pixel.
	// Malformed, negative and zero sizes fall back silently.
	struct { char const *value; bool warned; } const cases[] = {
		{ "320", false },                 // one number only
		{ "-320x240", false },
		{ "0x240", false },
		{ "100000x100000", true },        // far more than a picture may hold
		{ "30000x30000", true },
	};
	for (auto const &tc : cases)
	{
		// The capture begins before build(), so a warning given while the machine starts is caught
		// too.
		output_capture capture;
		build({ "-snapsize", tc.value });
		s32 width, height, auto_width, auto_height;
		video().snapshot_size(width, height);
		video().snapshot_target()->minimum_size(auto_width, auto_height);
		EXPECT_EQ(auto_width, width) << tc.value;
		EXPECT_EQ(auto_height, height) << tc.value;
		EXPECT_EQ(tc.warned, capture.warning().find("cannot be allocated; using the automatic size") != std::string::npos) << tc.value << ": " << capture.warning();
		m_machine.reset();
	}
}

TEST_F(SnapshotTest, AFailedPictureIsRemovedAfterItsMessage)
{
	build({ "-snapsize", "640x480" });
	std::unique_ptr<emu_file> file;
	std::string const name = next_name(file);
	ASSERT_EQ("snaptest/0000.png", name);

	// the host refuses to let the file grow past 100 bytes
	output_capture capture;
	std::error_condition err;
	{
		// The limit lasts for this block only; it is lifted before the checks, so that it cannot
		// affect anything written after the snapshot.
		vorn_test::file_size_limit const limit(100);
		err = video().write_snapshot_png(nullptr, *file);
	}

	EXPECT_TRUE(err);
	// the host's reason, with no code of its own
	EXPECT_EQ("Error generating PNG for snapshot (File too large)\n", capture.error());
	// The file is closed before the check, so a removal that happens only on closing counts as
	// well.
	file.reset();
	EXPECT_FALSE(fs::exists(m_dir / name));
}

// runs the machine past the first frame, so that each screen's picture is
// in its container
void run_one_frame(running_machine &machine)
{
	bool reached = false;
	scheduler_timer &stop = machine.scheduler().allocate_timer(timer_expired_delegate([&reached] (s32) { reached = true; }, "test::stop"));
	// 1/60 s plus 1/600 s is about 18.3 ms: past the first frame's end at 16.7 ms and well before
	// the second's at 33.3 ms.
	stop.arm(attotime(0, ATTOSECONDS_PER_SECOND / 60 + ATTOSECONDS_PER_SECOND / 600));
	// The callback writes to a local flag by reference, so the function may not return before the
	// timer has fired.
	while (!reached)
		machine.scheduler().run_timeslice();
}

TEST_F(SnapshotTest, TheScreenReachesThePictureThroughTheRasteriser)
{
	for (char const *bilinear : { "-nosnapbilinear", "-snapbilinear" })
	{
		build({ "-snapsize", "640x480", bilinear, "-nothrottle" });
		m_machine->render().create_target(0);
		// The picture is taken from what the screen has drawn, so a frame has to run before the
		// snapshot is written.
		run_one_frame(*m_machine);
		video().write_snapshots();

		util::core_file::ptr file;
		ASSERT_FALSE(util::core_file::open_file((m_dir / "snaptest" / "0000.png").string(), OPEN_FLAG_FOR_READ, file));
		bitmap_argb32 picture;
		ASSERT_FALSE(read_png_into_bitmap(*file, picture));
		ASSERT_EQ(640, picture.width());
		ASSERT_EQ(480, picture.height());
		// the screen's colour fills the picture of its 4:3 view
		EXPECT_EQ(0x2040c0u, picture.pix(240, 320) & 0xffffff) << bilinear;
		// pix() takes the row first: (240, 320) is the centre and (10, 10) lies near a corner,
		// which shows that no border surrounds the image. The mask drops the alpha byte, leaving
		// the colour alone to be compared.
		EXPECT_EQ(0x2040c0u, picture.pix(10, 10) & 0xffffff) << bilinear;
		file.reset();
		m_machine.reset();
		// Without this the second round would write 0001.png, and the test would read the first
		// round's picture again.
		fs::remove_all(m_dir / "snaptest");
	}
}

TEST_F(SnapshotTest, NativeSnapshotsWriteOnePicturePerShownScreen)
{
	build({ "-snapview", "native" }, 2);
	ASSERT_TRUE(video().snap_native());
	// a host window whose view shows every screen
	render_target *const window = m_machine->render().create_target(0);
	// The view has to be chosen before the snapshot, because the screens it shows decide which
	// pictures are written.
	window->select_view(window->select_configured_view("Left-to-Right", 0, 1));
	video().write_snapshots();
	EXPECT_TRUE(fs::exists(m_dir / "snaptest" / "0000.png"));
	EXPECT_TRUE(fs::exists(m_dir / "snaptest" / "0001.png"));
	// Two screens give exactly two pictures, numbered by the same index scan as other snapshots.
	EXPECT_FALSE(fs::exists(m_dir / "snaptest" / "0002.png"));
}

TEST_F(SnapshotTest, NativeSnapshotsSkipScreensNoWindowShows)
{
	build({ "-snapview", "native" }, 2);
	// a host window whose view shows the first screen alone
	render_target &window = *m_machine->render().create_target(0);
	auto &first = dynamic_cast<screen_device &>(*m_machine->root_device().subdevice("screen"));
	auto &second = dynamic_cast<screen_device &>(*m_machine->root_device().subdevice("screen2"));
	bool found = false;
	// The view is found by what it shows, not by its name or position. The loop ends as soon as
	// one fits, without selecting another, so that view is still the active one when the snapshot
	// is written.
	for (unsigned view = 0; view < window.views().size() && !found; view++)
	{
		window.select_view(view);
		found = window.shows_screen(first) && !window.shows_screen(second);
	}
	ASSERT_TRUE(found);
	video().write_snapshots();
	png_file const shown = read_png(m_dir / "snaptest" / "0000.png");
	// Reading the file back proves that it is a readable PNG, not just that a file of that name
	// exists.
	EXPECT_FALSE(shown.err);
	EXPECT_FALSE(fs::exists(m_dir / "snaptest" / "0001.png"));
}

} // anonymous namespace
