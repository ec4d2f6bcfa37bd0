// Floppy drives: characteristics and registration, rotation, index and
// ready, head movement, mounting, creating and saving images, and flux
// reading and writing.

#include "devices/imagedev/floppy_test_system.h"

#include "vfi_dsk.h"

#include "emu/runtime/state_patch.h"

#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include <unistd.h>

// Puts floppy drives into small machines built per test and checks them through their signal
// lines, their image files and the raw cells of a track. Most tests call build_nabu first, then
// load or create an image, then start the motor, because the expected times count from the moment
// rotation starts. Writing flux marks the image dirty, and stopping the motor or unloading the
// disk saves it. The flux tests skip image files as input and put cell positions straight into the
// track. One misbehaving format object is shared by several tests, which set its switches before
// they load.
DEFINE_DEVICE_TYPE(FLOPTEST_ROOT, vorn_test::bare_root_device, "floptest_root", "Floppy Test System")

namespace {

using namespace floppytest;

game_driver const s_driver{
	FLOPTEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "floptest" };

// a format that identifies everything and throws or fails as told
struct trouble_format : floppy_image_format_t
{
	int identify(util::random_read &, u32, std::vector<u32> const &) const override { return 1; }
	bool load(util::random_read &, u32, std::vector<u32> const &, floppy_image &image) const override
	{
		if (mode == 0)
			throw std::invalid_argument("broken layout");
		if (mode == 1)
			throw std::out_of_range("out of range");
		// The track is filled before the result is known, so mode 2 fails with a half-built image
		// in hand. The load test then checks that the drive holds no image at all.
		image.cells(0, 0) = { 1000, 2000 };
		return mode != 2;
	}
	// Together with supports_save() returning true this makes a save that is tried and fails,
	// which differs from a format that is never asked to save.
	bool save(util::random_read_write &, std::vector<u32> const &, floppy_image const &) const override { return false; }
	char const *name() const noexcept override { return "trouble"; }
	char const *description() const noexcept override { return "trouble"; }
	char const *extensions() const noexcept override { return "bad"; }
	bool supports_save() const noexcept override { return saves; }
	// 0 throws invalid_argument, 1 throws out_of_range, 2 returns false and 3 loads normally. The
	// value survives from one test to the next, so a test sets it before loading.
	mutable int mode = 0;
	// The failed-save test needs true here, so the test that clears it sets it back at its end.
	bool saves = true;
};
trouble_format g_trouble;

class FloppyTest : public floppy_machine_test
{
protected:
	// Slots 0 and 1 hold NABU drives with their formats, slot 2 stays empty, slot 3 has a drive
	// but no formats of its own, and slot 4 has a one-sided drive that knows the trouble format.
	void build_nabu()
	{
		build_machine([] (machine_config &config, device_t &owner) {
			add_nabu_connector(config, owner, "0");
			add_nabu_connector(config, owner, "1");
			// Without a default option the slot gets no card, and drive() on this connector
			// returns null.
			auto &empty = devtest::add_device<floppy_connector>(config, owner, "2", FLOPPY_CONNECTOR, 0);
			empty.add_card_option("525dd", FLOPPY_525_DD);
			auto &bare = devtest::add_device<floppy_connector>(config, owner, "3", FLOPPY_CONNECTOR, 0);
			bare.add_card_option("35dd", FLOPPY_35_DD);
			bare.set_default_option("35dd");
			auto &trouble = devtest::add_device<floppy_connector>(config, owner, "4", FLOPPY_CONNECTOR, 0);
			trouble.add_card_option("525ssdd", FLOPPY_525_SSDD);
			trouble.set_default_option("525ssdd");
			trouble.set_formats([] (format_registration &fr) { fr.add(g_trouble); });
		}, s_driver);
		start();
		// watch the first drive's callbacks
		floppy_image_device &d = drive();
		// The callbacks go in after start(), so the two lists hold only what happens from here on.
		// Each entry pairs the machine time with the new level of the line.
		d.set_index_pulse_callback(floppy_image_device::index_pulse_cb([this] (floppy_image_device *, int state) { m_index.emplace_back(now(), state); }));
		d.set_ready_callback(floppy_image_device::ready_cb([this] (floppy_image_device *, int state) { m_ready.emplace_back(now(), state); }));
	}

	floppy_image_device &drive(char const *tag = "0:525dd") { return dev(tag); }

	// The size decides the kind of disk: 204,800 bytes is single-sided and 409,600, twice that, is
	// double-sided.
	std::string write_nabu(char const *name, std::size_t size, u8 seed = 0)
	{
		m_folder.write(name, nabu_file(size, seed));
		return m_folder.file(name);
	}

	std::vector<std::pair<attotime, int>> m_index, m_ready;
};

TEST_F(FloppyTest, NabuDriveCharacteristicsAndRegistration)
{
	build_nabu();
	floppy_image_device &d = drive();
	EXPECT_EQ(42, d.get_tracks());
	EXPECT_EQ(2, d.get_sides());
	EXPECT_EQ(300.0f, d.get_rpm());
	EXPECT_EQ((std::vector<u32>{ floppy_image::SSSD, floppy_image::SSDD, floppy_image::DSDD }), d.get_variants());
	EXPECT_STREQ("floppy_5_25", d.softlist_interface_name());
	EXPECT_STREQ("vfi,dfi,img", d.extension_list());
	// The built-in vfi and dfi come first and the connector's own formats follow, so nabupc_cpm
	// sits at index 2. The extension list keeps the same order.
	ASSERT_EQ(3u, d.get_formats().size());
	EXPECT_STREQ("vfi", d.get_formats()[0]->name());
	EXPECT_STREQ("dfi", d.get_formats()[1]->name());
	EXPECT_STREQ("nabupc_cpm", d.get_formats()[2]->name());
	ASSERT_EQ(1u, d.get_fs_choices().size());
	EXPECT_STREQ("u525dsdd", d.get_fs_choices()[0].name);
	EXPECT_EQ(3u, d.formats().size());
	EXPECT_STREQ("floppydisk", d.image_type_name());
	EXPECT_STREQ("flop", d.brief_type_name());

	// the empty slot hands nothing over; a connector without formats still has the built-in two
	EXPECT_EQ(nullptr, dev<floppy_connector>("2").drive());
	EXPECT_EQ(&d, dev<floppy_connector>("0").drive());
	floppy_image_device &bare = drive("3:35dd");
	EXPECT_EQ(2u, bare.get_formats().size());
	EXPECT_STREQ("vfi,dfi", bare.extension_list());
	ASSERT_EQ(1u, bare.get_fs_choices().size());
	// The blank kinds offered depend on the size of the drive: this 3.5" one gets u35dsdd where
	// the 5.25" drive above gets u525dsdd.
	EXPECT_STREQ("u35dsdd", bare.get_fs_choices()[0].name);
	EXPECT_STREQ("floppy_3_5", bare.softlist_interface_name());
}

TEST_F(FloppyTest, DriveTypesTable)
{
	struct { device_type_record const *type; int tracks; int sides; float rpm; std::size_t variants; } const cases[] = {
		{ &FLOPPY_3_SSDD, 42, 1, 300, 1 }, { &FLOPPY_35_ED, 84, 2, 300, 5 }, { &FLOPPY_525_VTECH, 40, 1, 85, 1 },
		{ &FLOPPY_525_HD, 84, 2, 360, 6 }, { &FLOPPY_8_DSDD, 77, 2, 360, 3 }, { &SONY_OA_D31V, 70, 1, 600, 2 },
		{ &TEAC_FD_55G, 77, 2, 360, 6 }, { &IBM_6360, 77, 1, 360, 1 },
	};
	build_machine([&cases] (machine_config &config, device_t &owner) {
		int i = 0;
		for (auto const &c : cases)
		{
			// The slot is named by the row's position in the table, so the checking loop must walk
			// the rows in the same order. Row 7, for example, is the IBM 6360 at "7:drive".
			std::string const tag = std::to_string(i++);
			auto &con = devtest::add_device<floppy_connector>(config, owner, tag.c_str(), FLOPPY_CONNECTOR, 0);
			con.add_card_option("drive", *c.type);
			con.set_default_option("drive");
		}
	}, s_driver);
	start();
	int i = 0;
	for (auto const &c : cases)
	{
		floppy_image_device &d = dev((std::to_string(i++) + ":drive").c_str());
		EXPECT_EQ(c.tracks, d.get_tracks()) << d.name();
		EXPECT_EQ(c.sides, d.get_sides()) << d.name();
		EXPECT_EQ(c.rpm, d.get_rpm()) << d.name();
		EXPECT_EQ(c.variants, d.get_variants().size()) << d.name();
	}
	EXPECT_STREQ("IBM 6360 8\" single-sided single density floppy drive", dev("7:drive").name());
	EXPECT_EQ(1, dev("7:drive").trk00_r());   // no track-0 sensor
}

TEST_F(FloppyTest, MotorOnWithImageTurnsReadyAfterOneRevolution)
{
	build_nabu();
	floppy_image_device &d = drive();
	ASSERT_FALSE(d.load(write_nabu("a.img", 409'600)));
	EXPECT_FALSE(d.wpt_r());
	run_until(ms(10));
	// The motor line is active low: 0 starts the motor, 1 stops it.
	d.mon_w(0);
	// Rotation begins at the index position, so the pulse is on at the very moment the motor
	// starts.
	EXPECT_EQ(1, d.idx_r());
	// Ready is active low as well, so true means not ready yet.
	EXPECT_TRUE(d.ready_r());
	run_until(ms(209));
	EXPECT_TRUE(d.ready_r());
	run_until(ms(211));
	EXPECT_FALSE(d.ready_r());
	ASSERT_EQ(1u, m_ready.size());
	// At 300 rpm a revolution takes 200 ms. The motor started at 10 ms, so the first full turn
	// ends at 210 ms and ready falls there.
	EXPECT_EQ(ms(210), m_ready[0].first);
	EXPECT_EQ(0, m_ready[0].second);
	// the index pulse lasts 2 ms of every 200 ms
	EXPECT_EQ(ms(10), m_index[0].first);
	EXPECT_EQ(1, m_index[0].second);
	EXPECT_EQ(ms(12), m_index[1].first);
	EXPECT_EQ(0, m_index[1].second);
	// Index pulses start at 10, 210 and 410 ms. The time is now 211 ms, so the next one is the
	// third.
	EXPECT_EQ(d.next_index_time(), ms(410));

	// motor off: not ready, no rotation
	d.mon_w(1);
	EXPECT_TRUE(d.ready_r());
	EXPECT_EQ(attotime::never, d.next_index_time());
	EXPECT_EQ(attotime::never, d.next_flux_transition(now()));
}

TEST_F(FloppyTest, MountingWhileTheMotorRunsStartsRotationAtOnce)
{
	build_nabu();
	floppy_image_device &d = drive();
	d.mon_w(0);
	run_until(ms(50));
	EXPECT_EQ(0, d.idx_r());
	ASSERT_FALSE(d.load(write_nabu("a.img", 204'800)));
	// The line read 0 just before, at the same machine time. It reads 1 now because mounting
	// starts a new revolution at 50 ms.
	EXPECT_EQ(1, d.idx_r());
	run_until(ms(251));
	// Mounting with the motor on takes two revolutions to become ready, not one. The index passes
	// at 250 ms, which is not enough, and again at 450 ms, which is.
	EXPECT_TRUE(d.ready_r());
	run_until(ms(451));
	EXPECT_FALSE(d.ready_r());

	// unloading with the motor on keeps the index pulsing
	d.unload();
	EXPECT_TRUE(d.ready_r());
	std::size_t const pulses = m_index.size();
	run_for(ms(400));
	EXPECT_GT(m_index.size(), pulses);
}

TEST_F(FloppyTest, StepsPhasesAndSides)
{
	build_nabu();
	floppy_image_device &d = drive();
	// A step is a pulse, low and then high again. The quarter-position check further down shows
	// that the drive acts on the fall.
	auto step = [&d] { d.stp_w(0); d.stp_w(1); };
	EXPECT_EQ(0, d.trk00_r());
	// Direction 1 leads towards cylinder 0 and direction 0 away from it. At cylinder 0 an outward
	// step moves nothing.
	d.dir_w(1);
	step();
	EXPECT_EQ(0, d.get_cyl());
	d.dir_w(0);
	// Fifty steps are more than the 42 cylinders, so the head has to stop by itself at 41.
	for (int i = 0; i < 50; i++)
		step();
	EXPECT_EQ(41, d.get_cyl());
	EXPECT_EQ(1, d.trk00_r());

	// a step at the limit still clears the disk-change line when a disk is in
	ASSERT_FALSE(d.load(write_nabu("a.img", 409'600)));
	EXPECT_EQ(0, d.dskchg_r());
	step();
	EXPECT_EQ(41, d.get_cyl());
	EXPECT_EQ(1, d.dskchg_r());

	// phases: quarter steps, opposite phases and 0 move nothing
	d.dir_w(1);
	for (int i = 0; i < 50; i++)
		step();
	// Each row starts from where the previous one left the head, so their order matters. Counting
	// 4 * cyl + subcyl, the patterns 1, 3, 2, 6, 4, 12, 8, 9 stand for positions 0 to 7 and repeat
	// every two cylinders. From position 8 (cylinder 2), pattern 9 is one quarter back and gives
	// cylinder 1, quarter 3. Pattern 4 is four quarters away in both directions, so the head
	// stays.
	struct { int phases; int cyl; int subcyl; } const moves[] = {
		{ 1, 0, 0 }, { 3, 0, 1 }, { 2, 0, 2 }, { 6, 0, 3 }, { 4, 1, 0 }, { 5, 1, 0 }, { 0, 1, 0 }, { 12, 1, 1 }, { 8, 1, 2 }, { 9, 1, 3 }, { 1, 2, 0 }, { 4, 2, 0 }, { 1, 2, 0 }, { 9, 1, 3 },
	};
	for (auto const &m : moves)
	{
		d.seek_phase_w(m.phases);
		EXPECT_EQ(m.phases, d.get_phases());
		EXPECT_EQ(m.cyl, d.get_cyl()) << m.phases;
		EXPECT_EQ(m.subcyl, d.get_subcyl()) << m.phases;
	}
	d.seek_phase_w(2);
	EXPECT_TRUE(d.wpt_r());   // phase 1 doubles as write protect

	// a step resets the quarter position
	d.seek_phase_w(3);
	EXPECT_EQ(1, d.get_subcyl());
	d.stp_w(0);
	EXPECT_EQ(0, d.get_subcyl());
	d.stp_w(1);

	// one-sided drive keeps head 0
	floppy_image_device &single = drive("4:525ssdd");
	single.ss_w(1);
	// The head in use is limited by the drive, while get_actual_ss() keeps the level last put on
	// the line.
	EXPECT_EQ(0, single.get_side());
	EXPECT_EQ(1, single.get_actual_ss());
	d.ss_w(1);
	EXPECT_EQ(1, d.get_side());
}

TEST_F(FloppyTest, LoadErrorsAreReportedNeverFatal)
{
	build_nabu();
	floppy_image_device &d = drive();
	m_folder.write("junk.img", std::string(300'000, 'x'));
	EXPECT_TRUE(d.load(m_folder.file("junk.img")));
	EXPECT_EQ("Unable to identify the image format", d.image_error_message());
	// the device's own code gives way to "Internal error"; its message stays
	EXPECT_EQ(std::error_condition(image_error::INTERNAL), d.image_error_code());
	EXPECT_FALSE(d.exists());
	m_folder.write("empty.img", "");
	EXPECT_TRUE(d.load(m_folder.file("empty.img")));
	EXPECT_TRUE(d.load(m_folder.file("missing.img")));
	EXPECT_FALSE(d.exists());

	floppy_image_device &t = drive("4:525ssdd");
	m_folder.write("x.bad", "data");
	// The code column is the device's own code for the failure. The drive reports INTERNAL in its
	// place, so the column serves only to label a failed check.
	struct { int mode; image_error code; char const *text; } const cases[] = {
		{ 0, image_error::INVALIDIMAGE, "broken layout" },
		{ 1, image_error::INVALIDIMAGE, "out of range" },
		{ 2, image_error::UNSUPPORTED, "Incompatible image format or corrupted data" },
	};
	for (auto const &c : cases)
	{
		g_trouble.mode = c.mode;
		EXPECT_TRUE(t.load(m_folder.file("x.bad")));
		EXPECT_EQ(std::error_condition(image_error::INTERNAL), t.image_error_code()) << int(c.code);
		EXPECT_EQ(c.text, t.image_error_message());
		EXPECT_EQ(nullptr, t.get_image());
	}
	EXPECT_EQ("Invalid image", std::error_condition(image_error::INVALIDIMAGE).message());
	EXPECT_EQ("Unknown error", std::error_condition(9, image_category()).message());
}

TEST_F(FloppyTest, ReadOnlyAndUnsaveableImages)
{
	build_nabu();
	floppy_image_device &d = drive();
	std::string const path = write_nabu("ro.img", 409'600);
	std::filesystem::permissions(path, std::filesystem::perms::owner_read, std::filesystem::perm_options::replace);
	ASSERT_FALSE(d.load(path));
	// the superuser may write any file
	if (::geteuid() != 0)
	{
		EXPECT_TRUE(d.is_readonly());
		EXPECT_TRUE(d.wpt_r());
	}
	d.unload();
	std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);

	// a format that cannot save leaves the disk writable, with one warning
	floppy_image_device &t = drive("4:525ssdd");
	g_trouble.mode = 3;
	g_trouble.saves = false;
	m_folder.write("x.bad", "data");
	ASSERT_FALSE(t.load(m_folder.file("x.bad")));
	EXPECT_FALSE(t.wpt_r());
	t.mon_w(0);
	attotime const flux[1] = { now() + us(100) };
	// The arguments are the start and end of the write, the number of transitions and their times.
	// The motor must be on, or the write is refused.
	t.write_flux(now() + us(50), now() + us(150), 1, flux);
	EXPECT_TRUE(t.image_is_dirty());
	devtest::output_capture out;
	t.mon_w(1);
	t.mon_w(0);
	// The same times still fit, because switching the motor does not advance the machine's clock.
	t.write_flux(now() + us(50), now() + us(150), 1, flux);
	t.mon_w(1);
	EXPECT_EQ("data", m_folder.read("x.bad"));
	g_trouble.saves = true;
}

TEST_F(FloppyTest, WriteThenMotorOffRewritesTheFile)
{
	build_nabu();
	floppy_image_device &d = drive();
	std::string const path = m_folder.file("new.img");
	ASSERT_FALSE(d.create(path));
	EXPECT_STREQ("nabupc_cpm", d.get_formats()[2]->name());
	// Creating an image makes an empty file. The contents arrive with the first save, when the
	// motor stops below.
	EXPECT_EQ(0u, std::filesystem::file_size(path));
	d.mon_w(0);
	run_until(ms(5));
	attotime const flux[2] = { now() + us(100), now() + us(104) };
	d.write_flux(now() + us(50), now() + us(150), 2, flux);
	d.mon_w(1);
	// Flux on one track of side 0 is enough for a whole single-sided image: the file gets its full
	// size, not just the written part.
	EXPECT_EQ(204'800u, std::filesystem::file_size(path));
	EXPECT_FALSE(d.image_is_dirty());

	// a new image whose extension no saving format has is written as vfi
	ASSERT_FALSE(d.create(m_folder.file("new.xyz")));
	d.mon_w(0);
	d.write_flux(now() + us(50), now() + us(150), 2, flux);
	// Unloading saves too, here with the motor still on.
	d.unload();
	std::string const vfi = m_folder.read("new.xyz");
	ASSERT_GE(vfi.size(), 32u);
	EXPECT_EQ(0, vfi.compare(0, 15, "VORNFLOPPYIMAGE"));
}

TEST_F(FloppyTest, FailedSaveKeepsTheFileAndTheImageDirty)
{
	build_nabu();
	floppy_image_device &t = drive("4:525ssdd");
	g_trouble.mode = 3;
	m_folder.write("x.bad", "original");
	ASSERT_FALSE(t.load(m_folder.file("x.bad")));
	t.mon_w(0);
	attotime const flux[1] = { now() + us(100) };
	t.write_flux(now() + us(50), now() + us(150), 1, flux);
	devtest::output_capture out;
	t.mon_w(1);
	// Only a successful save clears the dirty mark. Here save() returned false, so the change is
	// still pending and the old file is untouched.
	EXPECT_TRUE(t.image_is_dirty());
	EXPECT_EQ("original", m_folder.read("x.bad"));
}

class FluxTest : public FloppyTest
{
protected:
	// a drive with a track of the given cells, turning since time 0 (1 ns per position)
	floppy_image_device &turning(std::vector<u32> cells, char const *tag = "0:525dd")
	{
		// Has to be called at time 0, or positions and times no longer agree. A revolution has
		// 200,000,000 positions and lasts 200 ms, hence 1 ns each.
		floppy_image_device &d = drive(tag);
		EXPECT_FALSE(d.create(m_folder.file("t.vfi")));
		d.get_image()->cells(0, 0) = std::move(cells);
		d.mon_w(0);
		return d;
	}
	// The seconds part is fixed at 0, so this is for spans below one second. Later revolutions are
	// reached by adding ms().
	static attotime ns(s64 n) { return attotime(0, n * ATTOSECONDS_PER_NANOSECOND); }
};

TEST_F(FluxTest, TransitionsAndWeakGaps)
{
	build_nabu();
	floppy_image_device &d = turning({ 10'000, 25'000, 42'000, 72'000, 100'000 });
	EXPECT_EQ(ns(10'000), d.next_flux_transition(attotime::zero));
	EXPECT_EQ(ns(25'000), d.next_flux_transition(ns(10'000)));     // 15 µs apart: exact
	EXPECT_EQ(ns(42'000), d.next_flux_transition(ns(25'000)));     // 17 µs: still exact
	// 30 µs gap: only slots at 18, 22 and 26 µs after 42 µs can show noise
	attotime t = ns(42'000);
	// Noise is not certain to show in a slot, so the loop accepts none, some or all of 60, 64 and
	// 68 µs until the real transition at 72 µs. The check that time moves forward keeps it from
	// running endlessly.
	for (;;)
	{
		attotime const next = d.next_flux_transition(t);
		ASSERT_GT(next, t);
		if (next == ns(72'000))
			break;
		s64 const offset = (next - ns(42'000)).as_attoseconds() / ATTOSECONDS_PER_NANOSECOND;
		EXPECT_TRUE(offset == 18'000 || offset == 22'000 || offset == 26'000) << offset;
		t = next;
	}
	// the long gap to the next revolution reads as noise; that revolution
	// starts at 200 ms
	EXPECT_GT(d.next_flux_transition(ns(100'000)), ns(100'000));
	EXPECT_EQ(ms(200) + ns(25'000), d.next_flux_transition(ms(200) + ns(10'000)));
}

TEST_F(FluxTest, SingleWordAndEmptyTracksReadAsNoise)
{
	build_nabu();
	floppy_image_device &d = turning({ 50'000 });
	attotime const first = d.next_flux_transition(ns(10'000));
	EXPECT_GT(first, ns(10'000));
	// noise goes on around the revolution
	attotime t = first;
	for (int i = 0; i < 100; i++)
		t = d.next_flux_transition(t);
	EXPECT_GT(t, first);

	d.get_image()->cells(0, 0).clear();
	d.mon_w(1);
	d.mon_w(0);
	attotime const noise = d.next_flux_transition(now());
	// An empty track on a turning disk gives noise soon, unlike a stopped motor, which gives
	// never.
	EXPECT_LT(noise, now() + us(200));
}

TEST_F(FluxTest, VtechDriveReadsLongGapsExactly)
{
	build_machine([] (machine_config &config, device_t &owner) {
		auto &con = devtest::add_device<floppy_connector>(config, owner, "0", FLOPPY_CONNECTOR, 0);
		con.add_card_option("vtech", FLOPPY_525_VTECH);
		con.set_default_option("vtech");
	}, s_driver);
	start();
	floppy_image_device &d = dev("0:vtech");
	ASSERT_FALSE(d.create(m_folder.file("v.vfi")));
	// at 85 rpm, 10,000 positions are 35.3 µs: below the drive's 64 µs
	d.get_image()->cells(0, 0) = { 10'000'000, 10'010'000, 20'000'000 };
	d.mon_w(0);
	double const first_time = 10'000'000 / (85.0 / 60.0 * 200'000'000);
	attotime t = attotime::from_double(first_time - 200e-6);
	// The gap before the first cell is long enough to read as noise. The search starts 200 µs
	// early and walks through it until it is within 0.1 µs of the cell.
	while (t.as_double() < first_time - 1e-7)
		t = d.next_flux_transition(t);
	EXPECT_NEAR(first_time, t.as_double(), 1e-8);
	attotime const second = d.next_flux_transition(t);
	EXPECT_NEAR(35.29e-6, (second - t).as_double(), 0.01e-6);
}

TEST_F(FluxTest, WritesSpliceIntoTheTrack)
{
	build_nabu();
	floppy_image_device &d = turning({ 10'000, 20'000, 30'000, 40'000 });
	attotime const flux[2] = { ns(15'000), ns(17'000) };
	d.write_flux(ns(12'000), ns(25'000), 2, flux);
	// The window from 12,000 to 25,000 loses its old cell at 20,000 and takes the two new ones.
	// Cells outside it stay as they were.
	EXPECT_EQ((std::vector<u32>{ 10'000, 15'000, 17'000, 30'000, 40'000 }), d.get_image()->cells(0, 0));

	// across the index
	attotime const wrap[2] = { ms(200) - ns(1'000), ms(200) + ns(5'000) };
	d.write_flux(ms(200) - ns(3'000), ms(200) + ns(12'000), 2, wrap);
	// The window runs from 199,997,000 over the index to 12,000. It drops 10,000 and adds
	// 199,999,000 and 5,000, each put where the rising order of the track needs it.
	EXPECT_EQ((std::vector<u32>{ 5'000, 15'000, 17'000, 30'000, 40'000, 199'999'000 }), d.get_image()->cells(0, 0));

	// an empty track gets a blank zone first; a write inside a zone splits it
	d.get_image()->cells(0, 0).clear();
	attotime const one[1] = { ns(1'000'000) };
	d.write_flux(ms(400) + ns(900'000), ms(400) + ns(1'100'000), 1, one);
	// The top four bits of a word tell its kind and the low 28 its position: 1 opens a blank zone,
	// 2 a damaged one, and 3 closes either. The blank zone first covers 0 to 199,999,999, the
	// value in the last word. The write cuts it at 899,999, just before its start, and reopens it
	// at 1,100,000, its end.
	std::vector<u32> const expected = { 0x10000000, 0x30000000 | 899'999, 1'000'000, 0x10000000 | 1'100'000, 0x3bebc1ff };
	EXPECT_EQ(expected, d.get_image()->cells(0, 0));

	// damaged zones stay, writing goes around them
	d.get_image()->cells(0, 0) = { 10'000, 0x20000000 | 20'000, 0x30000000 | 30'000, 40'000 };
	attotime const around[3] = { ms(600) + ns(15'000), ms(600) + ns(25'000), ms(600) + ns(35'000) };
	d.write_flux(ms(600) + ns(12'000), ms(600) + ns(38'000), 3, around);
	// The transition at 25,000 falls inside the damaged zone from 20,000 to 30,000 and is dropped,
	// while 15,000 and 35,000 go in on either side.
	EXPECT_EQ((std::vector<u32>{ 10'000, 15'000, 0x20000000 | 20'000, 0x30000000 | 30'000, 35'000, 40'000 }), d.get_image()->cells(0, 0));

	// a zone that begins before the write and reaches into it
	d.get_image()->cells(0, 0) = { 10'000, 0x20000000 | 20'000, 0x30000000 | 30'000, 40'000 };
	attotime const into[2] = { ms(800) + ns(27'000), ms(800) + ns(35'000) };
	d.write_flux(ms(800) + ns(25'000), ms(800) + ns(38'000), 2, into);
	EXPECT_EQ((std::vector<u32>{ 10'000, 0x20000000 | 20'000, 0x30000000 | 30'000, 35'000, 40'000 }), d.get_image()->cells(0, 0));

	// a zone in the part of a write past the index
	d.get_image()->cells(0, 0) = { 0x20000000 | 10'000, 0x30000000 | 20'000, 30'000, 199'990'000 };
	attotime const past[4] = { ms(1000) - ns(2'000), ms(1000) + ns(3'000), ms(1000) + ns(15'000), ms(1000) + ns(22'000) };
	d.write_flux(ms(1000) - ns(5'000), ms(1000) + ns(25'000), 4, past);
	// The write covers 199,995,000 to the end of the track and then 0 to 25,000. Of its four
	// transitions only 15,000 is lost, as it lies in the damaged zone from 10,000 to 20,000.
	EXPECT_EQ((std::vector<u32>{ 3'000, 0x20000000 | 10'000, 0x30000000 | 20'000, 22'000, 30'000, 199'990'000, 199'998'000 }), d.get_image()->cells(0, 0));

	// refused while protected or stopped
	d.mon_w(1);
	d.write_flux(ms(600), ms(601), 0, nullptr);
	// If accepted, this write of no transitions over positions 0 to 1,000,000 would erase the
	// cells at 3,000, 22,000 and 30,000 and leave four words.
	EXPECT_EQ(7u, d.get_image()->cells(0, 0).size());
}

TEST_F(FluxTest, RandomUnsortedZoneCodedTracksNeverHang)
{
	build_nabu();
	floppy_image_device &d = turning({ 10'000 });
	u32 seed = 4242;
	// The fixed seed and wrapping 32-bit arithmetic give the same numbers on each run, so a
	// failing round can be repeated.
	auto rnd = [&seed] { seed = seed * 1664525 + 1013904223; return seed; };
	for (int round = 0; round < 30; round++)
	{
		std::vector<u32> &cells = d.get_image()->cells(0, 0);
		cells.clear();
		// Up to 299 words, in no order, with any of the four kinds. Positions reach 268,435,455,
		// beyond the 200,000,000 of a revolution, and zones may open or close without a partner.
		for (u32 n = rnd() % 300; n; n--)
			cells.push_back((rnd() >> 4) | ((rnd() % 4) << 28));
		d.mon_w(1);
		d.mon_w(0);
		attotime t = now();
		for (int i = 0; i < 200; i++)
		{
			attotime const next = d.next_flux_transition(t);
			if (next.is_never())
				break;
			// On such tracks the answer may not lie after the time asked for. Moving on by 1 µs
			// then keeps the loop going forward.
			t = next > t ? next : t + ns(1000);
		}
		attotime const flux[3] = { now() + ns(rnd() % 100'000), now() + ns(rnd() % 100'000), now() + ns(rnd() % 100'000) };
		d.write_flux(now(), now() + ns(100'000), 3, flux);
		run_for(us(300));
	}
}

TEST_F(FluxTest, StatesWithPositionsTheDriveCannotHoldAreRefused)
{
	build_nabu();
	floppy_image_device &d = turning({ 10'000 });
	save_state_registry &save = m_machine->save();
	save.set_registration_open(false);
	std::vector<u8> const state = state_patch::save(save);
	// The time asked for lies after the only cell, so this is noise. Getting the same value again
	// after each refused load shows that the drive's reading position was left alone too.
	attotime const flux = d.next_flux_transition(ns(20'000));

	// a NABU PC drive: 42 cylinders (0 to 41), one side
	std::string const drive = util::string_format("%s '%s': ", d.name(), d.tag());
	// The patch takes a 64-bit integer, so a double must be passed as its bit pattern. A plain
	// conversion would change the value, and a NaN has no integer value.
	auto const bits = [] (double value) { s64 result; std::memcpy(&result, &value, sizeof(result)); return result; };
	struct { char const *field; s64 value; std::string message; } const bad[] = {
		{ "cyl", 42, drive + "cylinder 42 is outside 0 to 41" },
		{ "cyl", -1, drive + "cylinder -1 is outside 0 to 41" },
		{ "subcyl", 4, drive + "quarter track 4 is outside 0 to 3" },
		{ "ss", 2, drive + "side 2 is outside 0 to 1" },
		{ "phases", 16, drive + "stepper phases 16 is outside 0 to 15" },
		{ "ready_counter", 3, drive + "ready countdown 3 is outside 0 to 2" },
		{ "angular_speed", bits(std::numeric_limits<double>::quiet_NaN()), drive + "rotation speed is not a speed" },
		{ "mon", 2, drive + "MON 2 is neither 0 nor 1" },
		{ "ready", 2, drive + "ready flag 2 is neither 0 nor 1" },
		{ "cache_weak", 0xff, drive + "weak cell flag 255 is neither 0 nor 1" } };
	// Each row patches one field of the same good state, so a refusal can only come from that
	// field.
	for (auto const &[field, value, message] : bad)
	{
		auto const [result, error] = state_patch::load(save, state_patch::patched(save, state, state_patch::item_name(save, d.tag(), field), value));
		EXPECT_EQ(state_result::read_failed, result) << field;
		EXPECT_EQ(message, error);
		EXPECT_EQ(0, d.get_cyl());
		EXPECT_EQ(0, d.get_subcyl());
		EXPECT_EQ(flux, d.next_flux_transition(ns(20'000))) << field;
	}

	// the last cylinder takes no quarter track beyond it
	ASSERT_EQ(state_result::ok, state_patch::load(save, state_patch::patched(save, state, state_patch::item_name(save, d.tag(), "cyl"), 41)).first);
	EXPECT_EQ(41, d.get_cyl());
	std::vector<u8> const last = state_patch::save(save);
	auto const [result, error] = state_patch::load(save, state_patch::patched(save, last, state_patch::item_name(save, d.tag(), "subcyl"), 1));
	EXPECT_EQ(state_result::read_failed, result);
	// The limit for the quarter track depends on the cylinder: 0 to 3 below cylinder 41, but only
	// 0 on cylinder 41 itself, where the head can go no further.
	EXPECT_EQ(drive + "quarter track 1 is outside 0 to 0", error);
}

} // anonymous namespace
