// The ports' files: the "input" section of the configuration files (only
// differences saved, reloaded, bad entries ignored, keyboard enables) and
// input recordings (record, play back, start-up errors, end and sync).

#include "emu/input/ioport_fixture.h"

#include "emu/fatal_text.h"
#include "osd/file_size_limit.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"
#include "device/dislot.h"
#include "input/ioport.h"
#include "input/natkeyboard.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using ioport_test::ioport_machine;

namespace {

// a slot that takes port test devices as its cards
class card_slot_device : public device_t, public device_slot_interface
{
public:
	card_slot_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

protected:
	void on_start() override { }
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(IOPORT_TEST_SLOT, card_slot_device, "ioport_test_slot", "Port Test Slot")

namespace {

card_slot_device::card_slot_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, IOPORT_TEST_SLOT, tag, owner, clock)
	, device_slot_interface(mconfig, *this)
{
}

constexpr input_code KEY_A = keycode(ITEM_ID_A);

void write_file(std::string const &path, std::string const &data)
{
	std::filesystem::create_directories(std::filesystem::path(path).parent_path());
	std::ofstream out(path, std::ios::binary);
	out << data;
}

std::string config_document(std::string const &input)
{
	return "<?xml version=\"1.0\"?>\n<vornconfig version=\"10\">\n<system name=\"ioporttest\">\n<input>\n" + input + "</input>\n</system>\n</vornconfig>\n";
}

void switch_ports(port_definition_builder &b)
{
	b.begin_port("DSW");
	b.alloc_field(IPT_DIPSWITCH, 0x01, 0x03, "Level");
	b.alloc_setting(0x01, "Easy").alloc_setting(0x02, "Hard");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x04, "Other");
	b.begin_port("IN0");
	b.alloc_field(IPT_BUTTON1, 0x00, 0x01);
	b.begin_port("AN");
	b.alloc_field(IPT_PADDLE, 0x80, 0xff).field_set_min_max(0, 0xff).field_set_sensitivity(50).field_set_delta(10);
}


//**************************************************************************
//  CONFIGURATION
//**************************************************************************

class InputConfig : public ::testing::Test
{
protected:
	// the system of most cases: the device "dev" with the switches
	static vorn_test::system_configuration system() { return ioport_test::port_devices({ { "dev", &switch_ports } }); }

	std::string cfg_path(ioport_machine &machine) { return machine.options().value_text("cfg_directory") + std::string("/ioporttest.cfg"); }
};

TEST_F(InputConfig, OnlyDifferencesAreSavedAndReloadRestoresThem)
{
	std::string saved;
	std::string folder;
	{
		ioport_machine m;
		m.start(system());
		m.load_settings();
		m.field(":dev:DSW", 0x03).live().value = 0x02;
		m.field(":dev:AN", 0xff).live().analog->set_sensitivity(75);
		m.save_settings();
		saved = vorn_test::read_file(cfg_path(m));
		folder = m.options().value_text("cfg_directory");

		// a second machine over the same folder
		ioport_machine again;
		again.options().assign_value("cfg_directory", folder, OPTION_PRIORITY_CMDLINE);
		again.start(system());
		again.load_settings();
		EXPECT_EQ(0x02u, again.field(":dev:DSW", 0x03).live().value);
		EXPECT_EQ(0x02u, again.port(":dev:DSW").read() & 0x03);
		EXPECT_EQ(75, again.field(":dev:AN", 0xff).live().analog->sensitivity());
	}

	// the switch: tag, type, mask, defvalue and value, no sequences
	EXPECT_NE(std::string::npos, saved.find("tag=\":dev:DSW\" type=\"DIPSWITCH\" mask=\"3\" defvalue=\"1\" value=\"2\"")) << saved;
	EXPECT_EQ(std::string::npos, saved.find("newseq")) << saved;
	EXPECT_EQ(std::string::npos, saved.find("mask=\"4\"")) << saved;
	EXPECT_EQ(std::string::npos, saved.find(":dev:IN0")) << saved;
	EXPECT_NE(std::string::npos, saved.find("sensitivity=\"75\"")) << saved;
	EXPECT_EQ(std::string::npos, saved.find("keydelta")) << saved;
}

TEST_F(InputConfig, SequencesAndTheirTextsLoadAndSave)
{
	ioport_machine m;
	write_file(cfg_path(m), config_document(
			"<port tag=\":dev:IN0\" type=\"P1_BUTTON1\" mask=\"1\" defvalue=\"0\">\n"
			"<newseq type=\"STANDARD\">KEYCODE_A</newseq>\n"
			"<newseq type=\"increment\">none</newseq>\n"
			"</port>\n"));
	m.start(system());
	m.load_settings();
	ioport_field &button = m.field(":dev:IN0", 0x01);
	EXPECT_EQ((osd::input_seq{ KEY_A }), button.input_seq(SEQ_TYPE_STANDARD));
	EXPECT_EQ("KEYCODE_A", button.live().cfg[SEQ_TYPE_STANDARD]);
	m.keyboard.state[ITEM_ID_A] = 1;
	m.frame();
	EXPECT_EQ(0x01u, m.port(":dev:IN0").read());

	m.save_settings();
	std::string const saved = vorn_test::read_file(cfg_path(m));
	std::size_t const standard = saved.find("<newseq type=\"standard\">");
	ASSERT_NE(std::string::npos, standard) << saved;
	EXPECT_EQ(saved.find_first_not_of(" \t\r\n", standard + 24), saved.find("KEYCODE_A", standard)) << saved;
}

TEST_F(InputConfig, BadEntriesAreIgnored)
{
	ioport_machine m;
	write_file(cfg_path(m), config_document(
			"<unknown thing=\"1\"/>\n"
			"<port type=\"NO_SUCH_TYPE\" tag=\":dev:DSW\" mask=\"3\" defvalue=\"1\" value=\"2\"/>\n"
			"<port type=\"DIPSWITCH\" tag=\":dev:DSW\" mask=\"0\" defvalue=\"1\" value=\"2\"/>\n"
			"<port type=\"DIPSWITCH\" tag=\":dev:DSW\" mask=\"3\" defvalue=\"0\" value=\"2\"/>\n"
			"<port type=\"DIPSWITCH\" tag=\":dev:DSW\" mask=\"99999999999999999999\" defvalue=\"1\" value=\"2\"/>\n"
			"<port type=\"P1_PADDLE\" tag=\":dev:AN\" mask=\"255\" defvalue=\"128\" sensitivity=\"0\" keydelta=\"-99999999999\"/>\n"
			"<port type=\"P1_BUTTON1\" tag=\":dev:IN0\" mask=\"1\" defvalue=\"0\"><newseq type=\"standard\">KEYCODE_NOPE OR OR</newseq><newseq>KEYCODE_A</newseq></port>\n"
			"<port type=\"TYPE_OTHER(99999,-4)\" tag=\":nowhere:IN\" mask=\"1\"/>\n"
			"<keyboard tag=\":dev\" enabled=\"zz\"/>\n"));
	vorn_test::output_capture output;
	m.start(system());
	m.load_settings();
	EXPECT_EQ(0x01u, m.field(":dev:DSW", 0x03).live().value);
	EXPECT_EQ(50, m.field(":dev:AN", 0xff).live().analog->sensitivity());
	m.frame();
	EXPECT_EQ(0x80u, m.port(":dev:AN").read());
}

TEST_F(InputConfig, KeyboardEnablesFollowTheFileAndKeepOneRealKeyboard)
{
	struct case_t
	{
		char const *what;
		char const *entries;
		bool first, second;
	};
	case_t const cases[] = {
			{ "as named", "<keyboard tag=\":kbd\" enabled=\"0\"/><keyboard tag=\":kbd2\" enabled=\"1\"/>", false, true },
			{ "named keyboard gone", "<keyboard tag=\":gone\" enabled=\"1\"/><keyboard tag=\":kbd\" enabled=\"0\"/><keyboard tag=\":kbd2\" enabled=\"0\"/>", true, false },
			{ "new keyboard, another enabled", "<keyboard tag=\":kbd2\" enabled=\"1\"/>", false, true },
			{ "new keyboard, none enabled", "<keyboard tag=\":kbd2\" enabled=\"0\"/>", true, false } };
	for (case_t const &c : cases)
	{
		SCOPED_TRACE(c.what);
		ioport_machine m;
		auto const keys = [] (port_definition_builder &b) { b.begin_port("ROW").alloc_field(IPT_KEYBOARD, 0, 0x01, "A").add_field_char({ 'a' }); };
		write_file(cfg_path(m), config_document(c.entries));
		m.start(ioport_test::port_devices({ { "kbd", keys }, { "kbd2", keys } }));
		m.load_settings();
		natural_keyboard &nk = m.machine().natkeyboard();
		EXPECT_EQ(c.first, nk.keyboard_enabled(0));
		EXPECT_EQ(c.second, nk.keyboard_enabled(1));

		// saved as they are
		m.save_settings();
		std::string const saved = vorn_test::read_file(cfg_path(m));
		EXPECT_NE(std::string::npos, saved.find(util::string_format("tag=\":kbd\" enabled=\"%d\"", c.first ? 1 : 0))) << saved;
		EXPECT_NE(std::string::npos, saved.find(util::string_format("tag=\":kbd2\" enabled=\"%d\"", c.second ? 1 : 0))) << saved;
	}
}

TEST_F(InputConfig, EntriesOfAbsentSlotCardsWaitForTheirCard)
{
	// a slot ":slot" offering the cards "card" (a keyboard with a switch)
	// and "other"; "card" plugged in or the slot left empty
	auto const slotted = [] (char const *plugged)
	{
		auto const card_ports = [] (port_definition_builder &b)
		{
			b.begin_port("SW");
			b.alloc_field(IPT_DIPSWITCH, 0x01, 0x03, "Mode");
			b.alloc_setting(0x01, "One").alloc_setting(0x02, "Two");
			b.begin_port("ROW").alloc_field(IPT_KEYBOARD, 0, 0x01, "B").add_field_char({ 'b' });
		};
		return ioport_test::port_devices({
				{ "dev", &switch_ports },
				{ "kbd", [] (port_definition_builder &b) { b.begin_port("ROW").alloc_field(IPT_KEYBOARD, 0, 0x01, "A").add_field_char({ 'a' }); } } },
				[plugged, card_ports] (machine_config &config, device_t &owner)
				{
					auto &slot = config.add_device<card_slot_device>(owner, "slot", IOPORT_TEST_SLOT);
					slot.add_card_option("card", IOPORT_TEST_DEVICE).card_configuration([card_ports] (device_t &card) { static_cast<ioport_test::port_device &>(card).set_ports(card_ports); });
					slot.add_card_option("other", IOPORT_TEST_DEVICE);
					slot.set_default_option(plugged);
				});
	};
	char const *const kept = "<port tag=\":slot:card:SW\" type=\"DIPSWITCH\" mask=\"3\" defvalue=\"1\" value=\"2\" />";

	vorn_test::scratch_folder configs;
	std::string const folder = configs.path();
	std::string saved;
	{
		ioport_machine m;
		m.options().assign_value("cfg_directory", folder, OPTION_PRIORITY_CMDLINE);
		write_file(cfg_path(m), config_document(std::string(kept) + "\n"
				// the slot does not offer this card
				"<port tag=\":slot:nosuch:SW\" type=\"DIPSWITCH\" mask=\"3\" defvalue=\"1\" value=\"2\" />\n"
				// a card named with more than one level below the slot
				"<port tag=\":slot:card:sub:SW\" type=\"DIPSWITCH\" mask=\"3\" defvalue=\"1\" value=\"2\" />\n"
				// the device is there and has no such port
				"<port tag=\":dev:GONE\" type=\"DIPSWITCH\" mask=\"3\" defvalue=\"1\" value=\"2\" />\n"
				// below a device that is not a slot, or below nothing
				"<port tag=\":dev:sub:SW\" type=\"DIPSWITCH\" mask=\"3\" defvalue=\"1\" value=\"2\" />\n"
				"<port tag=\":gone:card:SW\" type=\"DIPSWITCH\" mask=\"3\" defvalue=\"1\" value=\"2\" />\n"
				"<port tag=\":SW\" type=\"DIPSWITCH\" mask=\"3\" defvalue=\"1\" value=\"2\" />\n"
				// the card's keyboard was the one enabled
				"<keyboard tag=\":kbd\" enabled=\"0\"/><keyboard tag=\":slot:card\" enabled=\"1\"/>\n"));
		m.start(slotted(nullptr));
		m.load_settings();
		// the empty slot's card has no ports
		EXPECT_EQ(nullptr, m.ioport().port(":slot:card:SW"));
		// the enabled keyboard is gone: the machine's own keyboard takes over
		EXPECT_TRUE(m.machine().natkeyboard().keyboard_enabled(0));
		m.save_settings();
		saved = vorn_test::read_file(cfg_path(m));
	}
	// the card's entry is written back as it was read, once; the others are gone
	std::size_t const at = saved.find(":slot:card:SW");
	ASSERT_NE(std::string::npos, at) << saved;
	EXPECT_EQ(std::string::npos, saved.find(":slot:card:SW", at + 1)) << saved;
	EXPECT_NE(std::string::npos, saved.find("tag=\":slot:card:SW\" type=\"DIPSWITCH\" mask=\"3\" defvalue=\"1\" value=\"2\"")) << saved;
	for (char const *gone : { ":slot:nosuch", ":slot:card:sub", ":dev:GONE", ":dev:sub", ":gone", "\":SW\"" })
		EXPECT_EQ(std::string::npos, saved.find(gone)) << gone << "\n" << saved;
	// only the keyboards there are
	EXPECT_NE(std::string::npos, saved.find("<keyboard tag=\":kbd\" enabled=\"1\"")) << saved;
	EXPECT_EQ(std::string::npos, saved.find("<keyboard tag=\":slot:card\"")) << saved;

	{
		// the card plugged in again takes its setting
		ioport_machine m;
		m.options().assign_value("cfg_directory", folder, OPTION_PRIORITY_CMDLINE);
		m.start(slotted("card"));
		m.load_settings();
		ASSERT_NE(nullptr, m.ioport().port(":slot:card:SW"));
		EXPECT_EQ(0x02u, m.port(":slot:card:SW").read() & 0x03);
		// a keyboard new to the file stays off while another is on
		EXPECT_TRUE(m.machine().natkeyboard().keyboard_enabled(0));
		EXPECT_FALSE(m.machine().natkeyboard().keyboard_enabled(1));
		m.save_settings();
		saved = vorn_test::read_file(cfg_path(m));
	}
	// written from the card's field now, still once
	std::size_t const again = saved.find(":slot:card:SW");
	ASSERT_NE(std::string::npos, again) << saved;
	EXPECT_EQ(std::string::npos, saved.find(":slot:card:SW", again + 1)) << saved;
	EXPECT_NE(std::string::npos, saved.find("value=\"2\"", again)) << saved;

	{
		// another card in the slot: the entry waits again
		ioport_machine m;
		m.options().assign_value("cfg_directory", folder, OPTION_PRIORITY_CMDLINE);
		m.start(slotted("other"));
		m.load_settings();
		m.save_settings();
		saved = vorn_test::read_file(cfg_path(m));
	}
	EXPECT_NE(std::string::npos, saved.find("tag=\":slot:card:SW\" type=\"DIPSWITCH\" mask=\"3\" defvalue=\"1\" value=\"2\"")) << saved;
}

TEST_F(InputConfig, TypeDefaultsGoToTheDefaultFile)
{
	ioport_machine m;
	m.start(system());
	m.load_settings();
	m.ioport().set_type_seq(IPT_BUTTON1, 0, SEQ_TYPE_STANDARD, osd::input_seq());
	m.save_settings();
	std::string const saved = vorn_test::read_file(m.options().value_text("cfg_directory") + std::string("/default.cfg"));
	EXPECT_NE(std::string::npos, saved.find("<port type=\"P1_BUTTON1\">")) << saved;
	std::size_t const standard = saved.find("<newseq type=\"standard\">");
	ASSERT_NE(std::string::npos, standard) << saved;
	EXPECT_EQ(saved.find_first_not_of(" \t\r\n", standard + 24), saved.find("NONE", standard)) << saved;
}


//**************************************************************************
//  RECORDING AND PLAYBACK
//**************************************************************************

class InputRecording : public ::testing::Test
{
protected:
	InputRecording() { folder = scratch.file("inp"); }

	// records six frames; the key is held in frames 2 and 3
	std::vector<ioport_value> record()
	{
		ioport_machine m;
		m.options().assign_value("input_directory", folder, OPTION_PRIORITY_CMDLINE);
		m.start(system(), { "-record", "run.inp" });
		m.load_settings();
		std::vector<ioport_value> values{ m.port(":dev:IN0").read() };
		for (int frame = 1; frame <= 5; ++frame)
		{
			m.keyboard.state[ITEM_ID_A] = (frame == 2 || frame == 3) ? 1 : 0;
			if (frame == 4)
				m.field(":dev:IN0", 0x06).live().value = 0x04;
			m.frame();
			values.push_back(m.port(":dev:IN0").read());
		}
		EXPECT_TRUE(m.ioport().recording());
		m.machine().fire_notification(MACHINE_NOTIFY_EXIT);
		EXPECT_FALSE(m.ioport().recording());
		return values;
	}

	// the device "dev" with a key and a switch
	static vorn_test::system_configuration system()
	{
		return ioport_test::port_devices({ { "dev", [] (port_definition_builder &b)
		{
			b.begin_port("IN0");
			b.alloc_field(IPT_OTHER, 0x01, 0x01, "Key").add_field_code(SEQ_TYPE_STANDARD, KEY_A);
			b.alloc_field(IPT_DIPSWITCH, 0x00, 0x06, "Switch");
		} } });
	}

	std::string path(char const *name) const { return folder + "/" + name; }

	vorn_test::scratch_folder scratch;
	std::string folder;
};

TEST_F(InputRecording, PlaybackGivesTheRecordedValuesThenExits)
{
	std::vector<ioport_value> const recorded = record();
	EXPECT_EQ((std::vector<ioport_value>{ 0x01, 0x01, 0x00, 0x00, 0x05, 0x05 }), recorded);

	std::string const file = vorn_test::read_file(path("run.inp"));
	ASSERT_GE(file.size(), 64u);
	EXPECT_EQ(std::string("VORNINP\0", 8), file.substr(0, 8));
	EXPECT_EQ(3, file[16]);
	EXPECT_EQ(0, file[17]);
	EXPECT_EQ("ioporttest", std::string(file.c_str() + 20));
	EXPECT_EQ("VORN ", file.substr(32, 5));

	ioport_machine m;
	m.options().assign_value("input_directory", folder, OPTION_PRIORITY_CMDLINE);
	vorn_test::output_capture output;
	m.start(system(), { "-playback", "run.inp", "-exit_after_playback" });
	m.load_settings();
	std::vector<ioport_value> played{ m.port(":dev:IN0").read() };
	for (int frame = 1; frame <= 5; ++frame)
	{
		m.frame();
		played.push_back(m.port(":dev:IN0").read());
	}
	EXPECT_EQ(recorded, played);
	EXPECT_FALSE(m.machine().exit_pending());

	// the next frame finds the end
	m.frame();
	EXPECT_FALSE(m.ioport().playing_back());
	EXPECT_TRUE(m.machine().exit_pending());
	std::string const info = output.text(OSD_OUTPUT_CHANNEL_INFO);
	EXPECT_NE(std::string::npos, info.find("Input file: run.inp\n")) << info;
	EXPECT_NE(std::string::npos, info.find("INP version 3.0\n")) << info;
	EXPECT_NE(std::string::npos, info.find("Created ")) << info;
	EXPECT_NE(std::string::npos, info.find("Recorded using VORN ")) << info;
	EXPECT_NE(std::string::npos, info.find("Total playback frames: 6\n")) << info;
	EXPECT_NE(std::string::npos, info.find("Average recorded speed: 100%\n")) << info;
	EXPECT_NE(std::string::npos, info.find("Exiting VORN now...\n")) << info;
	ASSERT_FALSE(m.ui().popups.empty());
	EXPECT_EQ("Playback Ended\nReason: End of file", m.ui().popups.back());
}

TEST_F(InputRecording, OneAttosecondOffIsOutOfSync)
{
	record();
	std::string file = vorn_test::read_file(path("run.inp"));

	// the frame records: 16 bytes of time and speed, 8 of the port
	std::vector<Bytef> body(1 << 16);
	uLongf length = uLongf(body.size());
	ASSERT_EQ(Z_OK, uncompress(body.data(), &length, reinterpret_cast<Bytef const *>(file.data() + 64), uLong(file.size() - 64)));
	ASSERT_EQ(6u * 24, length);
	body[2 * 24 + 4] += 1;
	std::vector<Bytef> packed(compressBound(length));
	uLongf packedlength = uLongf(packed.size());
	ASSERT_EQ(Z_OK, compress2(packed.data(), &packedlength, body.data(), length, 6));
	write_file(path("sync.inp"), file.substr(0, 64) + std::string(reinterpret_cast<char const *>(packed.data()), packedlength));

	ioport_machine m;
	m.options().assign_value("input_directory", folder, OPTION_PRIORITY_CMDLINE);
	vorn_test::output_capture output;
	m.start(system(), { "-playback", "sync.inp" });
	m.load_settings();
	m.frame();
	EXPECT_TRUE(m.ioport().playing_back());
	m.frame();
	EXPECT_FALSE(m.ioport().playing_back());
	EXPECT_EQ("Playback Ended\nReason: Out of sync", m.ui().popups.back());
	EXPECT_NE(std::string::npos, output.text(OSD_OUTPUT_CHANNEL_INFO).find("Total playback frames: 2\n"));
	EXPECT_FALSE(m.machine().exit_pending());

	// live input again
	m.keyboard.state[ITEM_ID_A] = 1;
	m.frame();
	EXPECT_EQ(0x00u, m.port(":dev:IN0").read());
}

TEST_F(InputRecording, AHeaderOnlyFileEndsAtTheFirstFrame)
{
	record();
	write_file(path("empty.inp"), vorn_test::read_file(path("run.inp")).substr(0, 64));
	ioport_machine m;
	m.options().assign_value("input_directory", folder, OPTION_PRIORITY_CMDLINE);
	vorn_test::output_capture output;
	m.start(system(), { "-playback", "empty.inp" });
	m.load_settings();
	EXPECT_FALSE(m.ioport().playing_back());
	EXPECT_NE(std::string::npos, output.text(OSD_OUTPUT_CHANNEL_INFO).find("Total playback frames: 0\nAverage recorded speed: 0%\n")) << output.text(OSD_OUTPUT_CHANNEL_INFO);
}

TEST_F(InputRecording, StartUpErrorsStopTheMachine)
{
	record();
	std::string const good = vorn_test::read_file(path("run.inp"));
	std::string badmagic = good;
	badmagic[7] = 'X';
	std::string version2 = good;
	version2[16] = 2;
	std::string minor5 = good;
	minor5[17] = 5;
	std::string othername = good;
	std::memcpy(&othername[20], "abcdefghijkl", 12);
	write_file(path("short.inp"), good.substr(0, 40));
	write_file(path("magic.inp"), badmagic);
	write_file(path("v2.inp"), version2);
	write_file(path("minor5.inp"), minor5);
	write_file(path("other.inp"), othername);
	std::filesystem::create_directories(path("folder.inp"));

	struct case_t { char const *name; char const *error; };
	case_t const cases[] = {
			{ "missing.inp", "Input file missing.inp not found\n" },
			{ "short.inp", "Input file is corrupt or invalid (missing header)\n" },
			{ "magic.inp", "Input file invalid or in an older, unsupported format\n" },
			{ "v2.inp", "Input file format version mismatch\n" },
			{ "folder.inp", "Failed to open file folder.inp for playback (" },
			{ "minor5.inp", "(no error)" },
			{ "other.inp", "(no error)" } };
	for (case_t const &c : cases)
	{
		SCOPED_TRACE(c.name);
		ioport_machine m;
		m.options().assign_value("input_directory", folder, OPTION_PRIORITY_CMDLINE);
		vorn_test::output_capture output;
		std::string const error = vorn_test::fatal_text([&] { m.start(system(), { "-playback", c.name }); });
		EXPECT_EQ(0u, error.find(c.error)) << error;
		if (std::string_view(c.name) == "other.inp")
		{
			EXPECT_NE(std::string::npos, output.text(OSD_OUTPUT_CHANNEL_INFO).find("Input file is for machine 'abcdefghijkl', not for current machine 'ioporttest'\n")) << output.text(OSD_OUTPUT_CHANNEL_INFO);
		}
	}
}

TEST_F(InputRecording, ARecordingThatCannotBeCreatedStopsTheMachine)
{
	std::filesystem::create_directories(path("taken.inp"));
	ioport_machine m;
	m.options().assign_value("input_directory", folder, OPTION_PRIORITY_CMDLINE);
	std::string const error = vorn_test::fatal_text([&] { m.start(system(), { "-record", "taken.inp" }); });
	EXPECT_EQ(0u, error.find("ioport_manager::record_init: Failed to open file for recording (")) << error;
}

TEST_F(InputRecording, ARecordingThatCannotBeWrittenSaysWhy)
{
	// the header fits, the frames do not: the recording's end says so once,
	// with the host's reason, and the machine ends in order
	ioport_machine m;
	m.options().assign_value("input_directory", folder, OPTION_PRIORITY_CMDLINE);
	vorn_test::output_capture output;
	{
		vorn_test::file_size_limit const limit(64 + 4);
		m.start(system(), { "-record", "full.inp" });
		m.load_settings();
		for (int frame = 1; frame <= 5; ++frame)
			m.frame();
		m.machine().fire_notification(MACHINE_NOTIFY_EXIT);
	}
	EXPECT_FALSE(m.ioport().recording());
	EXPECT_EQ("Error writing input recording full.inp (File too large): the recording ends here\n", output.error());
}

} // anonymous namespace
