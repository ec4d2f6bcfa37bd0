// The Sony-type 3.5" drives: commands run on the strobe's rising edge,
// status bits read through the write-protect line, zoned GCR speeds and the
// MFM mode, the motor lines, the log texts, the tachometer, and the state
// they save.

#include "devices/imagedev/floppy_test_system.h"

#include "emu/runtime/state_patch.h"

#include <cstring>
#include <filesystem>
#include <random>

#include <unistd.h>

DEFINE_DEVICE_TYPE(SONYTEST_ROOT, vorn_test::bare_root_device, "sonytest_root", "Sony Drive Test System")

namespace {

using namespace floppytest;

game_driver const s_driver{
	SONYTEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "sonytest" };

// files "SONY" followed by 'H' (a DSHD disk) or 'D' (a DSDD disk): one
// track of a little flux, the media variant from the letter
struct variant_format : floppy_image_format_t
{
	int identify(util::random_read &io, u32, std::vector<u32> const &) const override
	{
		char head[4];
		std::size_t actual = 0;
		return !io.read_at_offset(0, head, 4, actual) && actual == 4 && !std::memcmp(head, "SONY", 4) ? IDENT_SIGNATURE : 0;
	}
	bool load(util::random_read &io, u32, std::vector<u32> const &, floppy_image &image) const override
	{
		char kind = 0;
		std::size_t actual = 0;
		io.read_at_offset(4, &kind, 1, actual);
		image.set_variant(kind == 'H' ? floppy_image::DSHD : floppy_image::DSDD);
		image.cells(0, 0) = { 1000, 100'000'000 };
		return true;
	}
	bool save(util::random_read_write &, std::vector<u32> const &, floppy_image const &) const override { return false; }
	char const *name() const noexcept override { return "sonytest"; }
	char const *description() const noexcept override { return "Sony drive test disk"; }
	char const *extensions() const noexcept override { return "son"; }
	bool supports_save() const noexcept override { return false; }
};
variant_format const g_variant_format;

// register numbers, as the controller addresses them
enum : int { DIR_NEXT = 0, STEP_ON = 1, MOTOR_ON = 2, EJECT_OFF = 3, DIR_PREV = 4, STEP_OFF = 5, MOTOR_OFF = 6, EJECT_ON = 7, MFM_MODE_ON = 9, DSKCHG_CLEAR = 12, GCR_MODE_ON = 13 };

class SonyDrive : public floppy_machine_test
{
protected:
	void SetUp() override
	{
		build_machine([] (machine_config &config, device_t &owner) {
			device_type_record const *const types[] = { &OAD34V, &MFD51W, &MFD75W };
			char const *const tags[] = { "d34v", "51w", "75w" };
			for (int i = 0; i < 3; i++)
			{
				auto &con = devtest::add_device<floppy_connector>(config, owner, tags[i], FLOPPY_CONNECTOR, 0);
				con.add_card_option("drive", *types[i]);
				con.set_default_option("drive");
				con.set_formats([] (format_registration &fr) { fr.add(g_variant_format); });
			}
		}, s_driver);
		start();
	}

	mac_floppy_device &oa_d34v() { return dev<mac_floppy_device>("d34v:drive"); }
	mac_floppy_device &mfd51w() { return dev<mac_floppy_device>("51w:drive"); }
	mac_floppy_device &mfd75w() { return dev<mac_floppy_device>("75w:drive"); }

	std::string disk(char kind)
	{
		std::string const name = std::string("disk") + kind + ".son";
		m_folder.write(name, std::string("SONY") + kind + std::string(100, '\0'));
		return m_folder.file(name);
	}

	// selects a register (side select as bit 3) and raises the strobe
	static void command(mac_floppy_device &d, int reg)
	{
		d.ss_w(reg >> 3);
		d.seek_phase_w(reg & 7);
		d.seek_phase_w((reg & 7) | 8);
		d.seek_phase_w(reg & 7);
	}

	static bool status(mac_floppy_device &d, int reg)
	{
		d.ss_w(reg >> 3);
		d.seek_phase_w(reg & 7);
		return d.wpt_r();
	}
};

TEST_F(SonyDrive, CharacteristicsAndTypes)
{
	struct { mac_floppy_device *d; char const *shortname, *name; int sides; float rpm; std::size_t variants; } const cases[] = {
		{ &oa_d34v(), "oa_d34v", "Apple/Sony 3.5 SD (400K GCR)", 1, 394, 1 },
		{ &mfd51w(), "mfd51w", "Apple/Sony 3.5 DD (400/800K GCR)", 2, 394, 2 },
		{ &mfd75w(), "mfd75w", "Apple/Sony 3.5 HD (Superdrive)", 2, 300, 3 } };
	for (auto const &c : cases)
	{
		EXPECT_STREQ(c.shortname, c.d->type_shortname());
		EXPECT_STREQ(c.name, c.d->name());
		EXPECT_EQ(floppy_image::FORM_35, c.d->get_form_factor());
		EXPECT_EQ(80, c.d->get_tracks());
		EXPECT_EQ(c.sides, c.d->get_sides());
		EXPECT_EQ(c.rpm, c.d->get_rpm());
		EXPECT_EQ(c.variants, c.d->get_variants().size());
	}
	EXPECT_FALSE(oa_d34v().is_2m_media());
	EXPECT_TRUE(mfd51w().is_2m_media());
	EXPECT_FALSE(mfd75w().is_2m_media());
	EXPECT_FALSE(mfd51w().mfm_mode());
	EXPECT_TRUE(mfd75w().mfm_mode());   // the MFM drive starts in MFM mode
}

TEST_F(SonyDrive, OnlyAStrobeEdgeRunsACommand)
{
	mac_floppy_device &d = mfd51w();
	d.seek_phase_w(MOTOR_ON);
	EXPECT_EQ(1, d.mon_r());
	EXPECT_EQ(MOTOR_ON, d.selected_register());
	d.seek_phase_w(MOTOR_ON | 8);
	EXPECT_EQ(0, d.mon_r());
	EXPECT_EQ(1, d.strobe());
	// the strobe held high while the register changes runs nothing
	d.seek_phase_w(MOTOR_OFF | 8);
	d.seek_phase_w(MOTOR_OFF | 8);
	EXPECT_EQ(0, d.mon_r());
	d.seek_phase_w(MOTOR_OFF);
	EXPECT_EQ(0, d.mon_r());
	d.seek_phase_w(MOTOR_OFF | 8);
	EXPECT_EQ(1, d.mon_r());
	EXPECT_EQ(1u, [this] { std::size_t n = 0; for (std::size_t p = 0; (p = m_log.find("cmd motor on\n", p)) != std::string::npos; p++) n++; return n; }());

	// the phases never move the head
	for (int phases : { 1, 3, 2, 6, 4, 12, 8, 9 })
		d.seek_phase_w(phases & 7);
	EXPECT_EQ(0, d.get_cyl());
	EXPECT_EQ(0, d.get_subcyl());
}

TEST_F(SonyDrive, MotorLines)
{
	mac_floppy_device &d = mfd75w();
	d.mon_w(0);
	EXPECT_EQ(1, d.mon_r());   // the controller's motor line does nothing
	command(d, MOTOR_ON);
	EXPECT_EQ(0, d.mon_r());
	d.mon_w(1);
	EXPECT_EQ(0, d.mon_r());
	d.aux_line_w(1);
	EXPECT_EQ(0, d.mon_r());
	d.aux_line_w(0);
	EXPECT_EQ(1, d.mon_r());
	d.aux_line_w(0);
	EXPECT_EQ(1, d.mon_r());
}

TEST_F(SonyDrive, CylinderStatusFollowsDirNextAndStepOn)
{
	mac_floppy_device &d = mfd51w();
	EXPECT_FALSE(status(d, 10));
	command(d, DIR_NEXT);
	command(d, STEP_ON);
	EXPECT_EQ(1, d.get_cyl());
	EXPECT_TRUE(status(d, 10));
	// the side-select line picks the register's bit 3 when the status is read
	d.ss_w(0);
	d.seek_phase_w(2);
	EXPECT_TRUE(d.wpt_r());      // register 2: the motor is off
	d.ss_w(1);
	EXPECT_TRUE(d.wpt_r());      // register 10: off cylinder 0
	EXPECT_EQ(10, d.selected_register());
	command(d, DIR_PREV);
	EXPECT_TRUE(status(d, 0));
	command(d, STEP_ON);
	EXPECT_EQ(0, d.get_cyl());
	EXPECT_FALSE(status(d, 10));
	command(d, STEP_ON);         // no further than cylinder 0
	EXPECT_EQ(0, d.get_cyl());
}

TEST_F(SonyDrive, GcrZoneSpeeds)
{
	// the cylinder where each zone starts, and its speed
	struct { int cylinder; float rpm; } const zones[] = { { 15, 394 }, { 16, 429 }, { 31, 429 }, { 32, 472 }, { 48, 525 }, { 63, 525 }, { 64, 590 }, { 79, 590 } };
	mac_floppy_device &zoned = mfd51w(), &plain = oa_d34v();
	command(zoned, DIR_NEXT);
	command(plain, DIR_NEXT);
	for (auto const &z : zones)
	{
		while (zoned.get_cyl() < z.cylinder)
		{
			command(zoned, STEP_ON);
			command(plain, STEP_ON);
		}
		EXPECT_EQ(z.rpm, zoned.get_rpm()) << z.cylinder;
		EXPECT_EQ(394.0f, plain.get_rpm()) << z.cylinder;
	}
	// and back down
	command(zoned, DIR_PREV);
	while (zoned.get_cyl() > 0)
		command(zoned, STEP_ON);
	EXPECT_EQ(394.0f, zoned.get_rpm());
}

TEST_F(SonyDrive, MfmModeSpeeds)
{
	struct { char kind; float mfm_rpm; bool double_density; } const cases[] = { { 'H', 300, false }, { 'D', 600, true } };
	for (auto const &c : cases)
	{
		mac_floppy_device &d = mfd75w();
		ASSERT_FALSE(d.load(disk(c.kind))) << c.kind;
		EXPECT_EQ(c.double_density, d.is_2m_media());
		EXPECT_EQ(300.0f, d.get_rpm());   // no speed change until a command
		command(d, GCR_MODE_ON);
		EXPECT_FALSE(d.mfm_mode());
		EXPECT_EQ(394.0f, d.get_rpm());
		command(d, MFM_MODE_ON);
		EXPECT_TRUE(d.mfm_mode());
		EXPECT_EQ(c.mfm_rpm, d.get_rpm()) << c.kind;
		d.unload();
	}

	// the double-density drive only logs the command
	m_log.clear();
	command(mfd51w(), MFM_MODE_ON);
	EXPECT_FALSE(mfd51w().mfm_mode());
	EXPECT_EQ(394.0f, mfd51w().get_rpm());
	EXPECT_EQ("[:51w:drive] cmd mfm on\n", m_log);
}

TEST_F(SonyDrive, EveryCommandLogs)
{
	mac_floppy_device &d = mfd75w();
	ASSERT_FALSE(d.load(disk('H')));
	char const *const texts[16] = {
		"cmd step dir +1\n", "cmd step on\n", "cmd motor on\n", "cmd end eject\n",
		"cmd step dir -1\n", "cmd reg 5 StepOff\n", "cmd motor off\n", "cmd start eject\n",
		"cmd reg 8 -\n", "cmd mfm on\n", "cmd reg a -\n", "cmd reg b -\n",
		"cmd clear dskchg\n", "cmd gcr on\n", "cmd reg e -\n", "cmd reg f -\n" };
	for (int reg = 0; reg < 16; reg++)
	{
		m_log.clear();
		command(d, reg);
		EXPECT_EQ(std::string("[:75w:drive] ") + texts[reg], m_log) << reg;
	}
	// EjectOn took the disk out
	EXPECT_FALSE(d.exists());
	EXPECT_TRUE(status(d, 8));
}

TEST_F(SonyDrive, StatusBits)
{
	mac_floppy_device &hd = mfd75w(), &dd = mfd51w(), &sd = oa_d34v();
	ASSERT_FALSE(hd.load(disk('H')));
	// mfd75w with a DSHD disk, motor off, on cylinder 0, disk just switched;
	// mfd51w and oa_d34v empty
	struct { int reg; bool hd, dd, sd; } const bits[] = {
		{ 0, false, false, false }, { 1, true, true, true }, { 2, true, true, true }, { 3, true, true, true },
		{ 4, true, false, false }, { 5, true, false, false }, { 6, true, true, false }, { 7, false, false, false },
		{ 8, false, true, true }, { 9, true, true, true }, { 10, false, false, false }, { 11, false, false, false },
		{ 12, true, false, false }, { 13, true, false, false }, { 14, true, true, true }, { 15, false, true, false } };
	for (auto const &b : bits)
	{
		EXPECT_EQ(b.hd, status(hd, b.reg)) << b.reg;
		EXPECT_EQ(b.dd, status(dd, b.reg)) << b.reg;
		EXPECT_EQ(b.sd, status(sd, b.reg)) << b.reg;
	}

	// then changed: direction, disk change cleared, a step, GCR mode
	command(hd, DIR_PREV);
	EXPECT_TRUE(status(hd, 0));
	command(hd, DSKCHG_CLEAR);
	EXPECT_FALSE(status(hd, 3));
	command(hd, GCR_MODE_ON);
	EXPECT_FALSE(status(hd, 13));

	// turning: the index bit (4 and 12) is 0 during the index pulse, ready
	// comes after the first revolutions
	command(hd, MOTOR_ON);
	EXPECT_FALSE(status(hd, 2));
	EXPECT_FALSE(status(hd, 4));
	EXPECT_FALSE(status(hd, 12));
	run_for(ms(10));
	EXPECT_TRUE(status(hd, 4));
	run_for(ms(600));
	EXPECT_FALSE(status(hd, 14));
	// a write-protected disk
	hd.unload();
	EXPECT_TRUE(status(hd, 8));
	m_folder.write("ro.son", "SONYH" + std::string(100, '\0'));
	std::filesystem::permissions(m_folder.file("ro.son"), std::filesystem::perms::owner_read);
	if (::access(m_folder.file("ro.son").c_str(), W_OK) != 0)
	{
		ASSERT_FALSE(hd.load(m_folder.file("ro.son")));
		EXPECT_FALSE(status(hd, 9));
		EXPECT_TRUE(hd.writing_disabled());
	}
}

TEST_F(SonyDrive, TachometerGivesSixtyPulsesPerRevolution)
{
	mac_floppy_device &d = mfd75w();
	ASSERT_FALSE(d.load(disk('H')));
	EXPECT_FALSE(status(d, 11));       // motor off
	command(d, MOTOR_ON);
	attotime const start = now();
	// 300 rpm: a revolution of 200 ms, a pulse of 20 us every 3.333334 ms
	auto const at = [] (s64 nanoseconds) { return attotime(0, nanoseconds * (ATTOSECONDS_PER_MICROSECOND / 1000)); };
	int pulses = 0;
	for (int k = 0; k < 61; k++)
	{
		s64 const edge = s64(k) * 3'333'334;
		run_until(start + at(edge + 5'000));
		bool const in = status(d, 11);
		run_until(start + at(edge + 25'000));
		bool const out = status(d, 11);
		EXPECT_FALSE(out) << k;
		pulses += in && !out;
	}
	EXPECT_EQ(61, pulses);   // 60 in the first revolution, and the next one's first
}

TEST_F(SonyDrive, StateKeepsRegisterStrobeAndMode)
{
	mac_floppy_device &d = mfd75w();
	ASSERT_FALSE(d.load(disk('D')));
	command(d, GCR_MODE_ON);
	d.ss_w(1);
	d.seek_phase_w(5 | 8);       // register 13 selected, strobe high
	ASSERT_EQ(394.0f, d.get_rpm());
	// the started machine runs the devices' after-load step itself
	save_state_registry &save = m_machine->save();
	std::vector<u8> const state = state_patch::save(save);

	d.seek_phase_w(1);
	command(d, MFM_MODE_ON);
	ASSERT_EQ(600.0f, d.get_rpm());
	ASSERT_EQ(state_result::ok, state_patch::load(save, state).first);
	EXPECT_EQ(13, d.selected_register());
	EXPECT_EQ(1, d.strobe());
	EXPECT_FALSE(d.mfm_mode());
	EXPECT_EQ(394.0f, d.get_rpm());

	// a state saved in MFM mode runs at the MFM speed of the disk, whatever
	// speed it holds
	std::vector<u8> const mfm = state_patch::patched(save, state, state_patch::item_name(save, d.tag(), "mfm_mode"), 1);
	ASSERT_EQ(state_result::ok, state_patch::load(save, mfm).first);
	EXPECT_TRUE(d.mfm_mode());
	EXPECT_EQ(600.0f, d.get_rpm());

	// values the drive cannot hold are refused
	for (auto [field, value] : { std::pair{ "m_reg", 16 }, { "m_strb", 2 }, { "mfm_mode", 2 } })
		EXPECT_EQ(state_result::read_failed, state_patch::load(save, state_patch::patched(save, state, state_patch::item_name(save, d.tag(), field), value)).first) << field;
}

TEST_F(SonyDrive, AnySequenceOfLineWritesRuns)
{
	std::mt19937 rng(4242);
	for (mac_floppy_device *d : { &oa_d34v(), &mfd51w(), &mfd75w() })
	{
		for (int round = 0; round < 3; round++)
		{
			if (!d->exists())
			{
				ASSERT_FALSE(d->load(disk(round % 2 ? 'D' : 'H')));
			}
			for (int i = 0; i < 3000; i++)
			{
				switch (rng() % 6)
				{
				case 0: case 1: case 2: d->seek_phase_w(int(rng() % 16)); break;
				case 3: d->ss_w(int(rng() % 2)); break;
				case 4: d->aux_line_w(int(rng() % 2)); break;
				default: d->wpt_r(); break;
				}
				if (i % 100 == 0)
					run_for(us(rng() % 5000));
				ASSERT_GE(d->get_cyl(), 0);
				ASSERT_LT(d->get_cyl(), 80);
			}
		}
	}
}

} // anonymous namespace
