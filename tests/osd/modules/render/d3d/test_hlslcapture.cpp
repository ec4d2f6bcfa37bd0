// Reading the post-processed picture back: read-only locks, rows at the
// surface's pitch, and the failure paths.

#include "osd/output_capture.h"

#include "osd/scratch_folder.h"

#include "modules/render/d3d/hlslcapture.h"

#include "emu/bare_root_device.h"
#include "emu/device_test_support.h"
#include "emu/machine_builder.h"
#include "osd/file_size_limit.h"

#include "media/fileio.h"
#include "runtime/main.h"

#include "corefile.h"
#include "osdentry.h"
#include "osdepend.h"
#include "png.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

DEFINE_DEVICE_TYPE(HLSLSNAP_ROOT, vorn_test::bare_root_device, "hlslsnap_root", "HLSL Snapshot Test System")

namespace {

// a 3 x 2 surface whose rows are 5 pixels apart
class fake_surface : public hlsl_readback_source
{
public:
	fake_surface() : pixels(10)
	{
		for (int y = 0; y < 2; ++y)
			for (int x = 0; x < 5; ++x)
				pixels[y * 5 + x] = (x < 3) ? u32(0xff000000 | (y << 8) | x) : 0xdeadbeef;
	}

	std::int32_t get_render_target_data() override { return data_result; }
	std::int32_t lock(std::uint32_t flags, void const *&bits, int &pitch) override
	{
		lock_flags.push_back(flags);
		bits = pixels.data();
		pitch = 5 * 4;
		return lock_result;
	}
	std::int32_t unlock() override { ++unlocks; return unlock_result; }

	std::vector<u32> pixels;
	std::vector<std::uint32_t> lock_flags;
	int unlocks = 0;
	std::int32_t data_result = 0;
	std::int32_t lock_result = 0;
	std::int32_t unlock_result = 0;
};

TEST(hlsl_read_back, copies_rows_at_the_pitch_under_a_read_only_lock)
{
	fake_surface surface;
	bitmap_rgb32 bitmap(3, 2);
	bitmap.fill(0);
	vorn_test::output_capture capture;
	ASSERT_TRUE(hlsl_read_back(surface, bitmap));
	// read-only (0x10), never discard (0x2000), which leaves the contents undefined
	EXPECT_EQ(std::vector<std::uint32_t>{ 0x10 }, surface.lock_flags);
	EXPECT_EQ(1, surface.unlocks);
	for (int y = 0; y < 2; ++y)
		for (int x = 0; x < 3; ++x)
			EXPECT_EQ(u32(0xff000000 | (y << 8) | x), bitmap.pix(y, x)) << x << "," << y;
	EXPECT_EQ("", capture.all());
}

TEST(hlsl_read_back, failures_skip_the_frame_and_a_failed_unlock_is_reported)
{
	bitmap_rgb32 bitmap(3, 2);
	{
		fake_surface surface;
		surface.data_result = std::int32_t(0x88760868u);
		vorn_test::output_capture capture;
		EXPECT_FALSE(hlsl_read_back(surface, bitmap));
		EXPECT_TRUE(surface.lock_flags.empty());
		EXPECT_EQ("", capture.all());
	}
	{
		fake_surface surface;
		surface.lock_result = std::int32_t(0x8876086cu);
		vorn_test::output_capture capture;
		EXPECT_FALSE(hlsl_read_back(surface, bitmap));
		EXPECT_EQ(0, surface.unlocks);
		EXPECT_EQ("", capture.all());
	}
	{
		fake_surface surface;
		surface.unlock_result = std::int32_t(0x8876086cu);
		vorn_test::output_capture capture;
		EXPECT_TRUE(hlsl_read_back(surface, bitmap));
		EXPECT_EQ("Direct3D: Error 8876086C during texture UnlockRect call\n", capture.verbose());
	}
	{
		// no bitmap (its allocation failed): nothing is read
		fake_surface surface;
		bitmap_rgb32 empty;
		EXPECT_FALSE(hlsl_read_back(surface, empty));
		EXPECT_TRUE(surface.lock_flags.empty());
	}
}

} // anonymous namespace

namespace {

TEST(hlsl_texture_bitmap, loads_a_png_and_leaves_missing_or_broken_ones_empty)
{
	vorn_test::scratch_folder folder;
	{
		bitmap_argb32 picture(4, 2);
		picture.fill(0xff336699);
		util::core_file::ptr out;
		ASSERT_FALSE(util::core_file::open_file(folder.file("shadow-mask.png"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, out));
		ASSERT_FALSE(write_png_image(*out, nullptr, picture, 0, nullptr));
	}
	std::string const good = vorn_test::read_file(folder.file("shadow-mask.png"));
	folder.write("broken.png", good.substr(0, good.size() / 2));
	folder.write("not-a-png.png", "plain text");

	vorn_test::output_capture capture;
	emu_file file(folder.path(), OPEN_FLAG_FOR_READ);
	bitmap_argb32 bitmap;
	hlsl_load_texture_bitmap(file, "shadow-mask.png", bitmap);
	ASSERT_TRUE(bitmap.valid());
	EXPECT_EQ(4, bitmap.width());
	EXPECT_EQ(2, bitmap.height());
	EXPECT_EQ(0xff336699u, bitmap.pix(1, 3));

	EXPECT_EQ("", capture.all());

	// a missing file is quiet; a broken one only has the reader's message
	struct { char const *name; char const *message; } const cases[] = {
		{ "missing.png", "" }, { "", "" },
		{ "broken.png", "Error reading PNG file\n" }, { "not-a-png.png", "Error reading PNG file\n" },
	};
	for (auto const &c : cases)
	{
		capture.clear();
		bitmap_argb32 other(8, 8);   // a previous picture does not survive
		hlsl_load_texture_bitmap(file, c.name, other);
		EXPECT_FALSE(other.valid()) << c.name;
		EXPECT_EQ(c.message, capture.all()) << c.name;
	}
}

} // anonymous namespace

namespace {

game_driver const s_snapshot_driver{
	HLSLSNAP_ROOT, "0", "2026", "Test Makers", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "hlslsnap" };

class quiet_osd : public osd_interface
{
public:
	void init_machine(running_machine &machine) override { }
	void frame_update(bool skip_redraw) override { }
	void poll_input() override { }
};

// An HLSL snapshot that is not made is a lost output: its line, and the
// program's status says so.  A snapshot folder that cannot be made (a file
// stands where it should be), and a picture cut short by the host's file
// size limit; a written one ends the program with status 0.
class HlslSnapshotDeathTest : public devtest::config_test
{
protected:
	int snapshot_status(std::string const &folder, rlim_t size_limit)
	{
		std::vector<std::string> const args{ "vorn", "-snapshot_directory", folder };
		m_options.parse_arguments(args, OPTION_PRIORITY_CMDLINE);
		build_system(&devtest::test_system_config, s_snapshot_driver);
		machine_manager manager(m_options, m_osd);
		std::unique_ptr<running_machine> const machine = vorn_test::machine_builder(*m_config).manager(manager).start();
		bitmap_rgb32 picture(64, 48);
		for (int y = 0; y < 48; ++y)
			for (int x = 0; x < 64; ++x)
				picture.pix(y, x) = u32(0xff000000 | (x * 0x040201) | (y << 10));
		vorn_test::output_capture capture;
		{
			vorn_test::file_size_limit const limit(size_limit);
			hlsl_write_snapshot_file(*machine, picture);
		}
		std::fprintf(stderr, "%s", capture.all().c_str());
		return osd_end_program(0);
	}

	quiet_osd m_osd;
};

TEST_F(HlslSnapshotDeathTest, ASnapshotNotMadeIsALostOutput)
{
	// forked as it is, so that the runs write into this test's folder
	GTEST_FLAG_SET(death_test_style, "fast");
	vorn_test::scratch_folder scratch;
	scratch.write("taken", "a file where the folder should be");
	struct row { char const *what; std::string folder; rlim_t limit; int status; char const *line; };
	row const rows[] = {
		{ "no folder", scratch.file("taken") + "/snaps", RLIM_INFINITY, 11, "Error creating HLSL snapshot file in .*/taken/snaps \\(.+\\)\n" },
		{ "cut short", scratch.file("cut"), 100, 11, "Error generating PNG for HLSL snapshot \\(File too large\\)\n" },
		{ "written", scratch.file("whole"), RLIM_INFINITY, 0, "^ended\n$" },
	};
	for (row const &r : rows)
	{
		EXPECT_EXIT(
				{
					int const status = snapshot_status(r.folder, r.limit);
					std::fprintf(stderr, "ended\n");
					std::_Exit(status);
				},
				testing::ExitedWithCode(r.status), r.line) << r.what;
	}
	// the written one is a whole picture of the machine's snapshot name
	std::string const png = vorn_test::read_file(scratch.file("whole") + "/hlslsnap/0000.png");
	EXPECT_EQ(std::string("\x89PNG", 4), png.substr(0, 4));
}

} // anonymous namespace
