// The printer-port cards without a processor: the Covox Speech Thing, the
// Covox Stereo-in-1 and the SAMDAC, driven by the host through an output
// latch with every DAC write recorded; and the COMX PL-80 frame with its
// switches, font-pack choice and saved state.

#include "bus/centronics/comxpl80.h"
#include "bus/centronics/ctronics.h"
#include "machine/output_latch.h"
#include "sound/dac.h"

#include "devices/machine/chip_test_system.h"
#include "osd/scratch_folder.h"

#include "input/ioport.h"
#include "memory/emumem.h"
#include "runtime/mconfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// a DAC that records what is written to it, in place of a card's own
class recording_dac_device : public device_t, public dac_byte_interface
{
public:
	recording_dac_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void write(u8 data) override { writes.push_back(data); }
	void data_write(u8 data) override { writes.push_back(data); }

	std::vector<u8> writes;

protected:
	void on_start() override { }
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(RECORDING_DAC, recording_dac_device, "recording_dac", "Recording DAC")

namespace {

recording_dac_device::recording_dac_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, RECORDING_DAC, tag, owner, clock)
{
}

// the card's DACs replaced by recording ones
void record_dacs(device_t &card, std::vector<char const *> const &tags)
{
	machine_config &config = card.mconfig();
	device_t *const current = config.current_device();
	config.set_current_device(&card);
	for (char const *tag : tags)
	{
		config.remove_device(tag);
		config.add_device<recording_dac_device>(card, tag, RECORDING_DAC, 0);
	}
	config.set_current_device(current);
}

class DacCards : public chip_test::fixture
{
protected:
	void build_with(char const *card, std::vector<char const *> const &dacs)
	{
		build([this, card, dacs] (machine_config &config, device_t &owner) {
			auto &latch = add<output_latch_device>(config, owner, "latch", OUTPUT_LATCH);
			auto &port = add<centronics_device>(config, owner, "centronics", CENTRONICS);
			port.configure(centronics_options, card);
			if (!dacs.empty())
				port.card_option(card).card_configuration([dacs] (device_t &c) { record_dacs(c, dacs); });
			port.connect_output_latch(latch);
			port.busy_handler().set([this] (int s) { busy.push_back(s); }, "busy");
			port.pin35_handler().set([this] (int s) { pin35.push_back(s); }, "pin35");
		});
	}

	void data(u8 value) { dev<output_latch_device>("latch").write(value); }
	centronics_device &port() { return dev<centronics_device>("centronics"); }
	std::vector<u8> &writes(char const *dac) { return dev<recording_dac_device>((std::string("centronics:") + dac).c_str()).writes; }

	std::vector<int> busy;
	std::vector<int> pin35;
};

TEST_F(DacCards, CovoxFollowsTheLatchBitByBit)
{
	build_with("covox", { "dac" });
	struct step_case { u8 from, to; std::vector<u8> expected; };
	step_case const cases[] = {
		{ 0x0f, 0xf0, { 0x0e, 0x0c, 0x08, 0x00, 0x10, 0x30, 0x70, 0xf0 } },
		{ 0x00, 0x80, { 0x80 } },
		{ 0x55, 0x55, { } },
	};
	for (step_case const &c : cases)
	{
		SCOPED_TRACE(c.to);
		data(c.from);
		writes("covox:dac").clear();
		data(c.to);
		EXPECT_EQ(c.expected, writes("covox:dac"));
	}
}

TEST_F(DacCards, CovoxStereoChoosesChannelsByStrobeAndAutofd)
{
	build_with("covox_stereo", { "ldac", "rdac" });
	std::vector<u8> &left = writes("covox_stereo:ldac");
	std::vector<u8> &right = writes("covox_stereo:rdac");

	port().write_strobe(0);
	port().write_autofd(0);
	data(0x00);
	port().write_strobe(1);
	left.clear();
	right.clear();
	data(0x01);
	data(0x03);
	EXPECT_EQ((std::vector<u8>{ 0x01, 0x03 }), left);
	EXPECT_TRUE(right.empty());

	// autofd raised: the byte goes to the right channel at once
	left.clear();
	port().write_autofd(1);
	EXPECT_EQ(std::vector<u8>{ 0x03 }, right);
	EXPECT_EQ(std::vector<u8>{ 0x03 }, left);

	// both low: changes are only stored
	port().write_strobe(0);
	port().write_autofd(0);
	left.clear();
	right.clear();
	data(0x07);
	EXPECT_TRUE(left.empty());
	EXPECT_TRUE(right.empty());
}

TEST_F(DacCards, CovoxStereoShowsBit7OnBusy)
{
	build_with("covox_stereo", { "ldac", "rdac" });
	busy.clear();
	data(0x80);
	data(0x81);           // bit 7 unchanged: no call
	data(0x01);
	EXPECT_EQ((std::vector<int>{ 1, 0 }), busy);
}

TEST_F(DacCards, CovoxCardsIgnoreLinesBeforeTheyStart)
{
	// the latch's start drives its outputs while the machine starts; the
	// port's start levels (busy 1) are all the host sees of the cards then
	build_with("covox_stereo", { "ldac", "rdac" });
	EXPECT_TRUE(writes("covox_stereo:ldac").empty());
	EXPECT_TRUE(writes("covox_stereo:rdac").empty());
	EXPECT_EQ(std::vector<int>{ 1 }, busy);
}

TEST_F(DacCards, SamdacTakesLeftOnRisingAndRightOnFallingStrobe)
{
	build_with("samdac", { "dac0", "dac1" });
	std::vector<u8> &left = writes("samdac:dac0");
	std::vector<u8> &right = writes("samdac:dac1");
	port().write_strobe(0);
	left.clear();
	right.clear();

	data(0x40);
	port().write_strobe(1);
	EXPECT_EQ(std::vector<u8>{ 0x40 }, left);
	EXPECT_TRUE(right.empty());

	// data moving with strobe held changes nothing until the edge
	data(0xc0);
	port().write_strobe(1);
	EXPECT_EQ(std::vector<u8>{ 0x40 }, left);
	port().write_strobe(0);
	EXPECT_EQ(std::vector<u8>{ 0xc0 }, right);
	port().write_strobe(0);
	EXPECT_EQ(1u, right.size());
	EXPECT_EQ(1u, left.size());
}

TEST_F(DacCards, DacCardsSupplyNoPin35)
{
	for (char const *card : { "covox", "covox_stereo", "samdac" })
	{
		SCOPED_TRACE(card);
		pin35.clear();
		build_with(card, {});
		EXPECT_EQ(std::vector<int>{ 0 }, pin35);
	}
}

TEST_F(DacCards, RealDacsConvertTheCovoxByte)
{
	build_with("covox", {});
	// an unsigned 8-bit R-2R ladder: code / 256 of full scale
	data(0xff);
	EXPECT_FLOAT_EQ(255.0f / 256, dev<dac_device_base>("centronics:covox:dac").value());
	data(0x80);
	EXPECT_FLOAT_EQ(0.5f, dev<dac_device_base>("centronics:covox:dac").value());
}

// the PL-80 with made-up ROM files of the right sizes (their checksums do
// not match: loading warns and goes on)
class Pl80 : public DacCards
{
protected:
	void SetUp() override
	{
		for (char const *set : { "comx_pl80", "chiptest" })
		{
			write_rom(set, "pl80.pt6", 0x0e00, 0x11);
			write_rom(set, "it.em.ou.bin", 0x2000, 0x22);
			write_rom(set, "tiny.bin", 0x0400, 0x33);
		}
		m_options.assign_value("rompath", folder.path(), OPTION_PRIORITY_CMDLINE);
		build_with("pl80", {});
	}

	void write_rom(char const *set, char const *name, size_t length, u8 fill)
	{
		std::filesystem::create_directories(folder.file(set));
		std::ofstream out(folder.file(std::string(set) + "/" + name), std::ios::binary);
		out << std::string(length, char(fill));
	}

	comx_pl80_device &pl80() { return dev<comx_pl80_device>("centronics:pl80"); }

	// the saved members, as the state holds them
	std::vector<u8> saved()
	{
		std::vector<u8> values;
		for (auto const &item : m_machine->save().items())
			if (item->tag.find("centronics:pl80") != std::string::npos)
				values.insert(values.end(), static_cast<u8 const *>(item->base), static_cast<u8 const *>(item->base) + item->element_size * item->element_count);
		return values;
	}

	vorn_test::scratch_folder folder;
};

TEST_F(Pl80, RegionsHoldTheFilesAndTheErasedGaps)
{
	memory_region *const program = m_machine->memory().region(":centronics:pl80:cx005");
	memory_region *const fonts = m_machine->memory().region(":centronics:pl80:gfx1");
	ASSERT_NE(nullptr, program);
	ASSERT_NE(nullptr, fonts);
	EXPECT_EQ(0x1000u, program->bytes());
	EXPECT_EQ(0x11, program->base()[0x0080]);
	EXPECT_EQ(0x11, program->base()[0x0e7f]);
	EXPECT_EQ(0x6000u, fonts->bytes());
	EXPECT_EQ(0xff, fonts->base()[0x0000]);
	EXPECT_EQ(0x22, fonts->base()[0x2000]);
	EXPECT_EQ(0x33, fonts->base()[0x4000]);
	EXPECT_EQ(0xff, fonts->base()[0x4400]);
}

TEST_F(Pl80, HostBytesReachOnlyTheLatch)
{
	std::vector<u8> const before = saved();
	ASSERT_FALSE(before.empty());
	data(0xa5);
	port().write_strobe(0);
	port().write_strobe(1);
	EXPECT_EQ(0xa5, pl80().received_data());
	EXPECT_EQ(before, saved());
	// the font pack changes nothing either, and pin 35 stays low
	ioport_field &font = *m_machine->ioport().port(":centronics:pl80:FONT")->fields().front();
	ioport_field_user_settings settings;
	font.get_user_settings(settings);
	settings.value = 2;
	font.set_user_settings(settings);
	m_machine->ioport().set_safe_to_read(true);
	m_machine->ioport().frame_update();
	m_machine->soft_reset(0);
	EXPECT_EQ(before, saved());
	EXPECT_EQ(std::vector<int>{ 0 }, pin35);
}

TEST_F(Pl80, SwitchesReadReleasedAsOnes)
{
	m_machine->ioport().set_safe_to_read(true);
	EXPECT_EQ(0xffu, m_machine->ioport().port(":centronics:pl80:SW")->read());
}

} // anonymous namespace
