// Tests of the state interface: entries, their formats and the device's
// entry list.

#include "device/distate.h"
#include "runtime/driver.h"
#include "emucore.h"
#include "runtime/mconfig.h"

#include "emu/bare_root_device.h"
#include "emu/device_test_support.h"
#include "emu/fatal_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// a device with state: records the import and export calls it receives
class state_test_device : public device_t, public device_state_interface
{
public:
	// Defined further down, because it passes STATE_TEST_DEVICE to device_t, and that type can be
	// defined only after this class.
	state_test_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void on_start() override { }

	void import_state_value(device_state_entry const &entry) override { ++imports; last_import = entry.index(); }
	// Writes to value8 whichever entry is exported, so a test that checks an exported value must
	// register its entry on value8.
	void export_state_value(device_state_entry const &entry) override { ++exports; value8 = exported_value; }
	// Supplies the text for entries whose format has a string conversion. The tests set
	// custom_text first and then format the entry.
	void export_state_text(device_state_entry const &entry, std::string &text) override { text = custom_text; }

	// Lets a test run the state interface's start check by itself, without building and starting a
	// machine.
	void run_after_start_hooks() { device_state_interface::hook_after_start(); }

	int imports = 0;
	int last_import = 0;
	int exports = 0;
	u8 exported_value = 0;
	std::string custom_text;
	// The tests register these fields as storage for their entries, so assigning to an entry
	// changes the field and setting the field changes what the entry reads. Several entries may
	// share one field.
	u8 value8 = 0;
	u16 value16 = 0;
	u32 value32 = 0;
	bool flag = false;
};

// a floating-point entry with a fixed value
class float_entry : public device_state_entry
{
public:
	// No storage is passed to the base, since the value comes from entry_dvalue(). The base is
	// constructed before m_value is set, so the value must not be needed until construction is
	// done.
	float_entry(device_state_interface &owner, double value) :
		device_state_entry(owner, 40, "FP", 8, ~u64(0), FLAG_FLOATING_POINT),
		m_value(value)
	{
	}

protected:
	double entry_dvalue() const override { return m_value; }

private:
	double m_value;
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(STATE_TEST_ROOT, vorn_test::bare_root_device, "state_test_root", "State test root")
DEFINE_DEVICE_TYPE(STATE_TEST_DEVICE, state_test_device, "state_test_device", "State test device")

namespace {

state_test_device::state_test_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	device_t(mconfig, STATE_TEST_DEVICE, tag, owner, clock),
	device_state_interface(mconfig, *this)
{
}

game_driver const s_state_driver{
	STATE_TEST_ROOT, nullptr, "2026", "Tests", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "statetest" };

class StateTest : public ::testing::Test
{
protected:
	// The device is added from the initializer list through add(), which uses m_config. The
	// members must therefore stay in the order options, configuration, device.
	StateTest() :
		m_config(s_state_driver, m_options),
		dev(add<state_test_device>("dev", STATE_TEST_DEVICE))
	{
	}

	// adds a device under the root, as a system's configuration does
	template <class T = device_t>
	T &add(char const *tag, device_type type)
	{
		return devtest::add_device<T>(m_config, m_config.root_device(), tag, type);
	}

	emu_options m_options;
	machine_config m_config;
	state_test_device &dev;
};

using vorn_test::fatal_text;

} // anonymous namespace


TEST_F(StateTest, DefaultFormatFollowsTheMask)
{
	// The default format has one hexadecimal digit for every four bits of the mask, rounded up. An
	// 8-bit field gives two digits, and set_mask works the format out again: mask 3 has two bits
	// and gives one digit, mask 0x1ff has nine bits and gives three.
	EXPECT_EQ(dev.add_state_entry(1, "A", dev.value8).format_text(), "%02X");
	EXPECT_EQ(dev.add_state_entry(2, "PC", dev.value16).format_text(), "%04X");
	EXPECT_EQ(dev.add_state_entry(3, "L", dev.value32).format_text(), "%08X");
	EXPECT_EQ(dev.add_state_entry(4, "IM", dev.value8).set_mask(3).format_text(), "%01X");
	EXPECT_EQ(dev.add_state_entry(5, "F", dev.flag).format_text(), "%01X");
	EXPECT_EQ(dev.add_state_entry(6, "MID", dev.value32).set_mask(0x1ff).format_text(), "%03X");

	// The message starts with the entry's symbol, here "Z", and a mask of zero is refused at once
	// rather than when the entry is first used.
	EXPECT_EQ(fatal_text([this] { dev.add_state_entry(7, "Z", dev.value8).set_mask(0); }), "Z state entry requires a nonzero mask\n");
}

TEST_F(StateTest, ValuesAreMaskedAndImportedExported)
{
	auto &im = dev.add_state_entry(21, "IM", dev.value8).set_mask(3).set_import();
	// The mask is applied before the value is stored: 0x1f6 & 3 is 2. The import hook then gets
	// the entry, and its index 21 is recorded.
	im.assign_value(0x1f6);
	EXPECT_EQ(dev.value8, 2);
	EXPECT_EQ(dev.imports, 1);
	EXPECT_EQ(dev.last_import, 21);

	dev.value8 = 0xff;
	// Reading masks as well, so bits set directly in the field do not show: 0xff & 3 is 3. The
	// export hook stays silent because this entry was not marked with set_export().
	EXPECT_EQ(im.current_value(), 3u);
	EXPECT_EQ(dev.exports, 0);

	auto &r = dev.add_state_entry(19, "R", dev.value8).set_export();
	dev.exported_value = 0x5a;
	// The export hook runs before the field is read. The field still held 0xff, and the hook
	// replaced it with 0x5a in time for this result.
	EXPECT_EQ(r.current_value(), 0x5au);
	EXPECT_EQ(dev.exports, 1);

	// a bool entry stores whether the value is non-zero
	auto &f = dev.add_state_entry(22, "FLAG", dev.flag);
	f.assign_value(1);
	EXPECT_TRUE(dev.flag);
	f.assign_value(0);
	EXPECT_FALSE(dev.flag);
}

TEST_F(StateTest, SignExtensionFromTheMaskTopBit)
{
	auto &e = dev.add_state_entry(30, "D", dev.value32).set_mask(0xff).set_sign_extend();
	// Bit 7 is the top bit of mask 0xff. 0x80 has it set, so the upper 24 bits are filled with
	// ones on storing. 0x17f is first masked to 0x7f, where bit 7 is clear, and is stored without
	// extension.
	e.assign_value(0x80);
	EXPECT_EQ(dev.value32, 0xffffff80u);
	e.assign_value(0x17f);
	EXPECT_EQ(dev.value32, 0x7fu);
}

TEST_F(StateTest, HexadecimalConversionAndWidth)
{
	dev.value16 = 0x0a;
	auto &zeros = dev.add_state_entry(1, "Z", dev.value16).set_format_text("%04X");
	EXPECT_EQ(zeros.format_value(), "000A");
	auto &plain = dev.add_state_entry(2, "P", dev.value16).set_format_text("%4X");
	// Without a leading zero in the format, the value comes back unpadded, and the width is
	// available separately from text_width(). A caller that lines up columns has to pad the text
	// itself.
	EXPECT_EQ(plain.format_value(), "A");
	EXPECT_EQ(plain.text_width(), 4);

	dev.value16 = 0;
	// Zero still yields one digit, not an empty string.
	EXPECT_EQ(plain.format_value(), "0");
	EXPECT_EQ(zeros.format_value(), "0000");

	// literal text around the conversion, and a doubled percent sign
	dev.value16 = 0x1234;
	auto &text = dev.add_state_entry(3, "T", dev.value16).set_format_text("pc=%04X %%");
	EXPECT_EQ(text.format_value(), "pc=1234 %");

	// with leading zeros, a width beyond sixteen digits is made of spaces
	auto &wide = dev.add_state_entry(4, "W", dev.value16).set_format_text("%018X");
	EXPECT_EQ(wide.format_value(), "  0000000000001234");
}

TEST_F(StateTest, OctalAndDecimalConversions)
{
	dev.value16 = 8;
	EXPECT_EQ(dev.add_state_entry(1, "O", dev.value16).set_format_text("%03O").format_value(), "010");
	EXPECT_EQ(dev.add_state_entry(2, "U", dev.value16).set_format_text("%5u").format_value(), "8");
	EXPECT_EQ(dev.add_state_entry(3, "U0", dev.value16).set_format_text("%05u").format_value(), "00008");

	auto &sd = dev.add_state_entry(4, "SD", dev.value16).set_format_text("%+6d");
	dev.value16 = 0xffff;
	// Signed conversion takes the sign from the top bit of the 16-bit entry, so 0xffff is -1 and
	// not 65535.
	EXPECT_EQ(sd.format_value(), "-1");
	dev.value16 = 1;
	EXPECT_EQ(sd.format_value(), "+1");

	auto &sd0 = dev.add_state_entry(5, "SD0", dev.value16).set_format_text("%06d");
	dev.value16 = 0xfff6;
	// 0xfff6 is -10. The sign takes one of the six places, and the remaining five are filled with
	// zeros: "-00010".
	EXPECT_EQ(sd0.format_value(), "-00010");
}

TEST_F(StateTest, FormatErrors)
{
	struct error_case { char const *format; char const *message; };
	static error_case const cases[] = {
		{ "%X", "Width required for %X formats\n" },
		{ "%O", "Width required for %O formats\n" },
		{ "%d", "Width required for %d formats\n" },
		{ "%u", "Width required for %u formats\n" },
		{ "%s", "Width required for %s formats\n" },
		{ "%4q", "Unknown format character 'q'\n" },
	};
	auto &e = dev.add_state_entry(1, "E", dev.value16);
	for (auto const &c : cases)
		EXPECT_EQ(fatal_text([&] { e.set_format_text(c.format); }), c.message) << c.format;

	// the sign uses up the only unit of width
	auto &neg = dev.add_state_entry(2, "N", dev.value16);
	// The value matters for the checks below, because setting a format already runs it on the
	// current value. 0xffff counts as -1, so a sign has to be printed. "%+2d" leaves one place for
	// digits, while "%1d" leaves none and fails with the message of the unsigned conversion.
	dev.value16 = 0xffff;
	neg.set_format_text("%1u");
	EXPECT_NO_THROW(neg.set_format_text("%+2d"));
	EXPECT_EQ(fatal_text([&] { neg.set_format_text("%1d"); }), "Width required for %u formats\n");
}

TEST_F(StateTest, StringConversions)
{
	auto &flags = dev.add_state_entry(STATE_GENFLAGS, "GENFLAGS", dev.value8).set_format_text("%8s");
	EXPECT_TRUE(flags.flags() & device_state_entry::FLAG_CUSTOM_STRING);
	dev.custom_text = ".Z.....C";
	EXPECT_EQ(flags.format_value(), ".Z.....C");
	dev.custom_text = "AB";
	// The width of a string conversion is exact: shorter text is filled with spaces on the right,
	// and longer text is cut, so ten letters become eight.
	EXPECT_EQ(flags.format_value(), "AB      ");
	dev.custom_text = "ABCDEFGHIJ";
	EXPECT_EQ(flags.format_value(), "ABCDEFGH");

	// formatted without a string, the text ends at the string conversion
	auto &mixed = dev.add_state_entry(9, "M", dev.value8).set_format_text("%02X:%4s!");
	dev.value8 = 0x3c;
	// With a null string the formatting stops at "%4s", so the "!" after it is lost as well.
	EXPECT_EQ(mixed.apply_format(nullptr, false), "3C:");
	EXPECT_TRUE(mixed.flags() & device_state_entry::FLAG_CUSTOM_STRING);

	// setting a format without a string conversion clears the marker
	mixed.set_format_text("%02X");
	EXPECT_FALSE(mixed.flags() & device_state_entry::FLAG_CUSTOM_STRING);
}

TEST_F(StateTest, FloatingPointEntries)
{
	// The list takes ownership of the entry and returns a reference to it. Floating-point entries
	// default to a 12-character string format, so "1.5" is followed by nine spaces.
	auto &fp = dev.append_entry(std::make_unique<float_entry>(dev, 1.5));
	EXPECT_EQ(fp.format_text(), "%12s");
	EXPECT_EQ(fp.format_value(), "1.5         ");
	EXPECT_EQ(fp.format_value().size(), 12u);
}

TEST_F(StateTest, GenericSymbolsAndFastTable)
{
	// For these two generic indices the symbol is fixed and the name passed in is ignored;
	// STATE_GENPC keeps the name it was given.
	EXPECT_EQ(dev.add_state_entry(STATE_GENPCBASE, "PCB", dev.value16).symbol(), "CURPC");
	EXPECT_EQ(dev.add_state_entry(STATE_GENFLAGS, "GENFLAGS", dev.value8).symbol(), "CURFLAGS");
	EXPECT_EQ(dev.add_state_entry(STATE_GENPC, "PC", dev.value16).symbol(), "PC");

	// a later entry with the same index replaces the earlier one in the
	// lookup, but both stay listed
	auto &first = dev.add_state_entry(5, "FIRST", dev.value8);
	auto &second = dev.add_state_entry(5, "SECOND", dev.value16);
	EXPECT_EQ(dev.state_find_entry(5), &second);
	EXPECT_NE(dev.state_find_entry(5), &first);
	// The three generic entries above count too, so with both entries of index 5 the list holds
	// five.
	EXPECT_EQ(dev.state_entries().size(), 5u);

	// indices beyond the fast table are found by searching the list
	auto &far = dev.add_state_entry(1000, "FAR", dev.value32);
	EXPECT_EQ(dev.state_find_entry(1000), &far);
	EXPECT_EQ(dev.state_find_entry(999), nullptr);

	// Values are set by index, not by symbol. The PC entry is backed by value16, so the field,
	// pc() and the formatted text all show 0x4321.
	dev.set_state_int(STATE_GENPC, 0x4321);
	EXPECT_EQ(dev.value16, 0x4321);
	EXPECT_EQ(dev.pc(), 0x4321u);
	EXPECT_EQ(dev.state_string(STATE_GENPC), "4321");
}

TEST_F(StateTest, StartWithoutEntriesFails)
{
	// A device with the state interface must register at least one entry before this hook runs.
	// One entry is enough for the second call to pass.
	EXPECT_EQ(fatal_text([this] { dev.run_after_start_hooks(); }), "No state registered for device ':dev' that supports it!");
	dev.add_state_entry(1, "A", dev.value8);
	EXPECT_NO_THROW(dev.run_after_start_hooks());
}
