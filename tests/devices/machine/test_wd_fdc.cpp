// WD floppy controllers as the NABU PC card drives its wd2797: 1 MHz, ready
// forced, no output line bound, density and drive selection from the card's
// latch; the host polls the status register.  A second system binds DRQ to
// a host that answers at once, for whole-track transfers.

#include "devices/imagedev/floppy_test_system.h"

#include "machine/wd_fdc.h"

#include "emu/runtime/state_patch.h"

#include <functional>

DEFINE_DEVICE_TYPE(WDTEST_ROOT, vorn_test::bare_root_device, "wdtest_root", "WD Controller Test System")

namespace {

using namespace floppytest;

game_driver const s_driver{
	WDTEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "wdtest" };

// what the host does at every DRQ of the instant host; null: nothing
std::function<void (int)> g_drq;

class WdTest : public floppy_machine_test
{
protected:
	void build(bool instant_host = false, device_type_record const &chip = WD2797, u32 clock = 1'000'000)
	{
		build_machine([&chip, clock, instant_host] (machine_config &config, device_t &owner) {
			add_nabu_connector(config, owner, "0");
			add_nabu_connector(config, owner, "1");
			auto &fdc = devtest::add_device<wd_fdc_device_base>(config, owner, "fdc", chip, clock);
			fdc.set_ready_forced(true);
			if (instant_host)
				fdc.drq_wr_callback().set([] (int state) { if (g_drq) g_drq(state); });
		}, s_driver);
		start();
	}
	~WdTest() override { g_drq = nullptr; }

	wd_fdc_device_base &fdc() { return dev<wd_fdc_device_base>("fdc"); }
	floppy_image_device &drive(int n = 0) { return dev(n ? "1:525dd" : "0:525dd"); }

	// the card's latch: density (1 = FM), drive 0 or 1, motors on while selected
	void latch(u8 value)
	{
		fdc().write_dden(value & 1);
		floppy_image_device *const sel = (value & 4) ? &drive(1) : (value & 2) ? &drive(0) : nullptr;
		if (sel)
			fdc().set_floppy(sel);
		bool const on = value & 6;
		drive(0).mon_w(on ? 0 : 1);
		drive(1).mon_w(on ? 0 : 1);
	}

	void mount_nabu(std::size_t size = 409'600)
	{
		m_folder.write("disk.img", nabu_file(size));
		ASSERT_FALSE(drive().load(m_folder.file("disk.img")));
	}

	u8 status() { return fdc().read_register(0); }

	// polls until busy clears, at the given interval; the time it took
	attotime wait_done(attotime const &poll = us(50), attotime const &limit = ms(3000))
	{
		attotime const start = now();
		while (status() & 0x01)
		{
			if (now() - start > limit)
				break;
			run_for(poll);
		}
		return now() - start;
	}

	// reads the bytes of a command by polling DRQ at the interval; their times
	std::vector<u8> poll_bytes(attotime const &poll, std::vector<attotime> *times = nullptr, attotime const &limit = ms(3000))
	{
		std::vector<u8> out;
		attotime const start = now();
		while (now() - start < limit)
		{
			u8 const st = fdc().read_register(0);
			if (st & 0x02)
			{
				out.push_back(fdc().read_register(3));
				if (times)
					times->push_back(now());
			}
			else if (!(st & 0x01))
				break;
			run_for(poll);
		}
		return out;
	}

	std::string sector_of(std::size_t track, int side, int sector, std::size_t sides = 2)
	{
		std::string const file = nabu_file(409'600);
		return file.substr(((track * sides + side) * 5 + std::size_t(sector - 1)) * 1024, 1024);
	}
};

TEST_F(WdTest, StartDelayStepRatesAndRestoreAtTrackZero)
{
	build();
	latch(0x02);
	// a Restore on track 0 waits one step time and steps nothing
	fdc().write_register(0, 0x03);
	EXPECT_TRUE(status() & 0x01);
	attotime const took = wait_done(us(100));
	EXPECT_GE(took, us(30'012));
	EXPECT_LT(took, us(30'200));
	EXPECT_EQ(0, drive().get_cyl());

	// step rates: a seek of two tracks takes two step times after the 12 µs start
	for (int rate = 0; rate < 4; rate++)
	{
		static constexpr int RATE_MS[4] = { 6, 12, 20, 30 };
		fdc().write_register(3, u8(2 * (rate + 1)));
		attotime const start = now();
		fdc().write_register(0, u8(0x10 | rate));
		run_for(us(11));
		EXPECT_EQ(2 * rate, drive().get_cyl()) << rate;   // not started yet
		run_for(us(2));
		EXPECT_EQ(2 * rate + 1, drive().get_cyl()) << rate;
		attotime const end = start + us(12) + ms(2 * RATE_MS[rate]);
		run_until(end - us(1));
		EXPECT_TRUE(status() & 0x01) << rate;
		run_until(end + us(1));
		EXPECT_FALSE(status() & 0x01) << rate;
		EXPECT_EQ(2 * (rate + 1), drive().get_cyl());
		EXPECT_EQ(2 * (rate + 1), fdc().read_register(1));
	}

	// in FM the start delay doubles
	latch(0x03);
	fdc().write_register(3, 9);
	fdc().write_register(0, 0x10);
	run_for(us(23));
	EXPECT_EQ(8, drive().get_cyl());
	run_for(us(2));
	EXPECT_EQ(9, drive().get_cyl());
}

TEST_F(WdTest, StepCommandsAndTrackRegisterWrap)
{
	build();
	latch(0x02);
	fdc().write_register(1, 0);
	run_for(us(20));
	fdc().write_register(0, 0x50);   // step in, update
	wait_done();
	EXPECT_EQ(1, fdc().read_register(1));
	fdc().write_register(0, 0x40);   // step in, no update
	wait_done();
	EXPECT_EQ(1, fdc().read_register(1));
	EXPECT_EQ(2, drive().get_cyl());
	fdc().write_register(0, 0x70);   // step out, update
	wait_done();
	fdc().write_register(0, 0x70);
	wait_done();
	fdc().write_register(0, 0x70);
	wait_done();
	EXPECT_EQ(0xfe, fdc().read_register(1));
	EXPECT_EQ(0, drive().get_cyl());
	EXPECT_TRUE(status() & 0x04);   // track 0
}

TEST_F(WdTest, VerifyAndSettleDelays)
{
	build();
	mount_nabu();
	latch(0x02);
	run_until(ms(300));
	// a seek to the current track with V: head load, 30 ms settle, then the ID
	fdc().write_register(3, 0);
	fdc().write_register(0, 0x14);
	run_for(ms(30));
	EXPECT_TRUE(status() & 0x01);
	attotime const took = wait_done(us(20));
	EXPECT_LT(took, ms(230));
	EXPECT_FALSE(status() & 0x18);
	EXPECT_TRUE(fdc().hld_r());

	// Read Sector with E waits 60 ms before it looks for the ID
	fdc().write_register(2, 1);
	run_for(us(40));
	attotime const start = now();
	fdc().write_register(0, 0x8c);
	std::vector<attotime> times;
	std::vector<u8> const bytes = poll_bytes(us(8), &times);
	ASSERT_EQ(1024u, bytes.size());
	EXPECT_GE(times[0] - start, ms(60));
	EXPECT_EQ(sector_of(0, 0, 1), std::string(bytes.begin(), bytes.end()));
}

TEST_F(WdTest, ReadSectorPublishesAByteEvery32Microseconds)
{
	build();
	mount_nabu();
	latch(0x02);
	run_until(ms(300));
	for (int sector : { 3, 5 })
	{
		fdc().write_register(2, u8(sector));
		run_for(us(40));
		fdc().write_register(0, 0x88);
		std::vector<attotime> times;
		std::vector<u8> const bytes = poll_bytes(us(4), &times);
		ASSERT_EQ(1024u, bytes.size());
		EXPECT_EQ(sector_of(0, 0, sector), std::string(bytes.begin(), bytes.end()));
		for (std::size_t i = 1; i < 100; i++)
		{
			attotime const gap = times[i] - times[i - 1];
			EXPECT_GE(gap, us(28));
			EXPECT_LE(gap, us(36));
		}
		EXPECT_FALSE(status() & 0x1c) << int(status());
	}

	// the side from command bit 1, and the size code rule: bit 3 clear reads 128 bytes
	fdc().write_register(2, 2);
	run_for(us(40));
	fdc().write_register(0, 0x8a);
	std::vector<u8> const side1 = poll_bytes(us(4));
	EXPECT_EQ(1024u, side1.size());
	EXPECT_EQ(sector_of(0, 1, 2), std::string(side1.begin(), side1.end()));
	fdc().write_register(0, 0x80);
	std::vector<u8> const short_read = poll_bytes(us(4));
	EXPECT_EQ(128u, short_read.size());

	// a slower host loses data
	fdc().write_register(0, 0x88);
	std::vector<u8> const slow = poll_bytes(us(70));
	EXPECT_LT(slow.size(), 1024u);
	EXPECT_TRUE(status() & 0x04);

	// multiple sectors end with record not found after the last, sector one past it
	fdc().write_register(2, 4);
	run_for(us(40));
	fdc().write_register(0, 0x98);
	std::vector<u8> const multi = poll_bytes(us(4));
	EXPECT_EQ(2048u, multi.size());
	EXPECT_TRUE(status() & 0x10);
	EXPECT_EQ(6, fdc().read_register(2));
}

TEST_F(WdTest, ReadAddressAndRecordNotFound)
{
	build();
	mount_nabu();
	latch(0x02);
	run_until(ms(300));
	fdc().write_register(0, 0xc0);
	std::vector<u8> const id = poll_bytes(us(4));
	ASSERT_EQ(6u, id.size());
	EXPECT_EQ(0, id[0]);
	EXPECT_EQ(0, id[1]);
	EXPECT_GE(id[2], 1);
	EXPECT_LE(id[2], 5);
	EXPECT_EQ(3, id[3]);
	EXPECT_EQ(0, fdc().read_register(2));   // the track byte lands in the sector register
	EXPECT_FALSE(status() & 0x18);

	fdc().write_register(2, 9);
	run_for(us(40));
	fdc().write_register(0, 0x88);
	attotime const took = wait_done(ms(1));
	EXPECT_TRUE(status() & 0x10);
	EXPECT_GE(took, ms(800));
	EXPECT_LT(took, ms(1100));
}

TEST_F(WdTest, WriteProtectAfter145Cycles)
{
	build();
	mount_nabu();
	latch(0x02);
	drive().seek_phase_w(2);   // phase 1 doubles as the protect line
	drive().seek_phase_w(1);
	drive().seek_phase_w(2);
	ASSERT_TRUE(drive().wpt_r());
	fdc().write_register(0, 0xa8);
	run_for(us(12 + 144));
	EXPECT_TRUE(status() & 0x01);
	run_for(us(2));
	EXPECT_FALSE(status() & 0x01);
	EXPECT_TRUE(status() & 0x40);
}

TEST_F(WdTest, ForceInterrupts)
{
	build(true);
	bool intrq_seen = false;
	mount_nabu();
	latch(0x02);
	run_until(ms(300));

	// D0 during a read ends it without an interrupt
	fdc().write_register(2, 1);
	fdc().write_register(0, 0x88);
	run_for(ms(5));
	ASSERT_TRUE(status() & 0x01);
	fdc().write_register(0, 0xd0);
	run_for(us(20));
	EXPECT_FALSE(status() & 0x01);
	EXPECT_FALSE(fdc().intrq_r());

	// D8 raises INTRQ at once and a status read leaves it up
	fdc().write_register(0, 0xd8);
	run_for(us(20));
	EXPECT_TRUE(fdc().intrq_r());
	status();
	EXPECT_TRUE(fdc().intrq_r());
	fdc().write_register(0, 0xd0);   // the next command lowers it
	EXPECT_FALSE(fdc().intrq_r());
	run_for(us(20));

	// D4 raises INTRQ at the next index pulse
	fdc().write_register(0, 0xd4);
	run_for(us(20));
	status();
	attotime const next_index = drive().next_index_time();
	run_until(next_index - us(10));
	EXPECT_FALSE(fdc().intrq_r());
	run_until(next_index + us(10));
	intrq_seen = fdc().intrq_r();
	EXPECT_TRUE(intrq_seen);
}

TEST_F(WdTest, FormatAndWriteSectorsThenSaveTheDisk)
{
	build(true);
	std::string const path = m_folder.file("new.img");
	ASSERT_FALSE(drive().create(path));
	latch(0x02);
	run_until(ms(300));

	// the track image of one NABU track side, as Write Track takes it
	auto track_bytes = [] (int track, int side) {
		std::vector<u8> t;
		auto put = [&t] (u8 b, int n) { t.insert(t.end(), std::size_t(n), b); };
		put(0x4e, 32);
		for (int s = 1; s <= 5; s++)
		{
			put(0x00, 12); put(0xf5, 3); put(0xfe, 1);
			t.push_back(u8(track)); t.push_back(u8(side)); t.push_back(u8(s)); t.push_back(3);
			put(0xf7, 1); put(0x4e, 22); put(0x00, 12); put(0xf5, 3); put(0xfb, 1);
			put(0xe5, 1024); put(0xf7, 1); put(0x4e, s < 5 ? 80 : 0);
		}
		put(0x4e, 1000);
		return t;
	};

	std::vector<u8> bytes;
	std::size_t pos = 0;
	g_drq = [this, &bytes, &pos] (int state) {
		if (state)
			fdc().write_register(3, pos < bytes.size() ? bytes[pos++] : 0x4e);
	};
	for (int track = 0; track < 2; track++)
	{
		if (track)
		{
			fdc().write_register(0, 0x50);
			wait_done();
		}
		for (int side = 0; side < 2; side++)
		{
			bytes = track_bytes(track, side);
			pos = 0;
			fdc().write_register(0, u8(0xf0 | (side << 1)));
			wait_done(us(500));
			EXPECT_FALSE(status() & 0x44) << int(status());
		}
	}

	// write sector 2 of track 1 side 1 with its own bytes
	std::string const data = sector_of(1, 1, 2);
	bytes.assign(data.begin(), data.end());
	pos = 0;
	fdc().write_register(2, 2);
	run_for(us(40));
	fdc().write_register(0, 0xaa);
	wait_done(us(100));
	EXPECT_FALSE(status() & 0x5c) << int(status());
	EXPECT_EQ(1024u, pos);

	// read it back
	std::vector<u8> readback;
	g_drq = [this, &readback] (int state) { if (state) readback.push_back(fdc().read_register(3)); };
	fdc().write_register(0, 0x8a);
	wait_done(us(100));
	EXPECT_EQ(data, std::string(readback.begin(), readback.end()));
	EXPECT_FALSE(status() & 0x1c);

	// motor off writes the disk back: two sides of 40 tracks, sector in its slot
	latch(0x00);
	std::string const file = m_folder.read("new.img");
	ASSERT_EQ(409'600u, file.size());
	EXPECT_EQ(data, file.substr(((1 * 2 + 1) * 5 + 1) * 1024, 1024));
	EXPECT_EQ(std::string(1024, char(0xe5)), file.substr(0, 1024));
}

TEST_F(WdTest, RollbackReplaysTheSameCells)
{
	build();
	mount_nabu();
	latch(0x02);
	run_until(ms(300));
	fdc().write_register(2, 4);
	run_for(us(40));
	fdc().write_register(0, 0x88);
	// the host writes the track register in the middle of the sector
	std::vector<u8> out;
	attotime const start = now();
	bool poked = false;
	while (now() - start < ms(500))
	{
		u8 const st = status();
		if (st & 0x02)
			out.push_back(fdc().read_register(3));
		else if (!(st & 0x01))
			break;
		if (out.size() == 500 && !poked)
		{
			fdc().write_register(1, 0);
			poked = true;
		}
		run_for(us(5));
	}
	EXPECT_EQ(sector_of(0, 0, 4), std::string(out.begin(), out.end()));
}

TEST_F(WdTest, MasterResetAndRegisterRules)
{
	build(false, FD1791, 2'000'000);
	// inverted bus
	fdc().write_register(1, 0xf4);
	run_for(us(20));
	EXPECT_EQ(0xf4, fdc().read_register(1));
	fdc().write_mr(0);
	fdc().write_mr(1);
	EXPECT_EQ(u8(~1), fdc().read_register(2));
	EXPECT_EQ(0x03, fdc().command_r());
	EXPECT_EQ(0xff, fdc().read_register(7));

	// two sector writes in the delay: the second wins at the first deadline
	fdc().write_register(2, u8(~5));
	run_for(us(1));
	fdc().write_register(2, u8(~6));
	run_for(us(2));
	EXPECT_EQ(u8(~6), fdc().read_register(2));
}

TEST_F(WdTest, AnyRegisterSequenceNeverHangs)
{
	build();
	mount_nabu();
	u32 seed = 7;
	auto rnd = [&seed] { seed = seed * 1664525 + 1013904223; return seed >> 16; };
	for (int i = 0; i < 3000; i++)
	{
		u32 const r = rnd();
		switch (r % 6)
		{
		case 0: fdc().write_register(r >> 3 & 3, u8(rnd())); break;
		case 1: fdc().read_register(r >> 3 & 3); break;
		case 2: latch(u8(rnd() & 7)); break;
		case 3: fdc().write_mr(int(r >> 4 & 1)); break;
		default: run_for(us(r % 5000)); break;
		}
	}
	fdc().write_mr(1);
	fdc().write_register(0, 0xd0);
	run_for(ms(1));
	EXPECT_FALSE(status() & 0x01);
}

TEST_F(WdTest, StatesWithUnusableValuesAreRefused)
{
	// a seek under way: track 0 to 5
	build();
	latch(0x02);
	save_state_registry &save = m_machine->save();
	save.set_registration_open(false);
	fdc().write_register(3, 5);
	fdc().write_register(0, 0x10);
	run_for(us(100));
	ASSERT_TRUE(status() & 0x01);
	std::vector<u8> const state = state_patch::save(save);
	int const main_state = fdc().main_state_r();
	int const sub_state = fdc().sub_state_r();

	std::string const chip = util::string_format("%s ':fdc': ", fdc().name());
	struct { char const *field; s64 value; std::string message; } const bad[] = {
		{ "main_state", 9, chip + "main state 9 is outside 0 to 8" },
		{ "main_state", -1, chip + "main state -1 is outside 0 to 8" },
		{ "sub_state", 5, chip + "sub-state 5 does not exist" },
		{ "sub_state", wd_fdc_device_base::LIVE_FIND_ID_MARK, chip + util::string_format("sub-state %d does not exist", int(wd_fdc_device_base::LIVE_FIND_ID_MARK)) },
		{ "counter", 256, chip + "step and index counter 256 is outside 0 to 255" },
		{ "cmd_buffer", 256, chip + "command buffer 256 is outside -1 to 255" },
		{ "sector_buffer", -2, chip + "sector buffer -2 is outside -1 to 255" },
		{ "last_dir", 2, chip + "step direction 2 is neither 0 nor 1" },
		{ "status_type_1", 2, chip + "type I status flag 2 is neither 0 nor 1" },
		{ "intrq", 0x80, chip + "INTRQ 128 is neither 0 nor 1" } };
	for (auto const &[field, value, message] : bad)
	{
		auto const [result, error] = state_patch::load(save, state_patch::patched(save, state, state_patch::item_name(save, ":fdc", field), value));
		EXPECT_EQ(state_result::read_failed, result) << field;
		EXPECT_EQ(message, error);
		EXPECT_EQ(main_state, fdc().main_state_r());
		EXPECT_EQ(sub_state, fdc().sub_state_r());
	}

	// the seek goes on to track 5
	wait_done();
	EXPECT_EQ(5, drive().get_cyl());
	EXPECT_EQ(5, fdc().read_register(1));
}

} // anonymous namespace
