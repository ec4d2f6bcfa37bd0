// EEPROM storage and the serial EEPROMs: fresh contents, cell operations
// and their busy time, NVRAM files, and the serial protocols of the 93Cxx,
// S29x90, ER5911 and X24C44 parts driven bit by bit.

#include "machine/eepromser.h"

#include "devices/machine/chip_test_system.h"
#include "osd/scratch_folder.h"

#include "memory/emumem.h"
#include "runtime/validity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using devtest::fatal_text;
using devtest::output_capture;

// Drives one serial EEPROM through its pins and compares the result with direct cell access.
// build_eeprom makes a machine holding the part and loads its contents, then select, command, send
// and clock_out compose a serial transaction that deselect ends. The direct calls read_cell and
// write_cell set up or check contents without the protocol. The clocking helpers advance no
// machine time, so a test that must outlast a busy period calls run_for itself.
class EepromTest : public chip_test::fixture
{
protected:
	EepromTest()
	{
		// NVRAM files go to the fixture's own scratch folder, so a second build in the same test
		// finds what the first one left there.
		m_options.assign_value("nvram_directory", m_folder.path(), OPTION_PRIORITY_CMDLINE);
	}

	// The setup callback runs during configuration, which is where a default value has to be set.
	// Each call replaces the machine, so take a new reference from the result or from ee()
	// afterwards.
	eeprom_serial_base_device &build_eeprom(device_type type, std::function<void (eeprom_serial_base_device &)> setup = nullptr)
	{
		build([this, &type, setup] (machine_config &config, device_t &owner) {
			auto &e = add<eeprom_serial_base_device>(config, owner, "eeprom", type);
			e.data_out_cb().set([this] (int s) { m_do_line = s; });
			if (setup)
				setup(e);
		});
		m_machine->save().set_registration_open(false);
		m_machine->load_all_nvram();
		return ee();
	}

	eeprom_serial_base_device &ee() { return dev<eeprom_serial_base_device>("eeprom"); }

	// chip select up, a moment later the start bit
	void select()
	{
		ee().write_cs(1);
		// Without this microsecond the start bit would fall in the same instant as chip select,
		// and the part ignores it there.
		run_for(attotime::from_usec(1));
	}
	void deselect() { ee().write_cs(0); }
	// Samples data-out while the clock is still high, so the result is the bit present after the
	// rising edge. A part that changes its output on falling edges has to be clocked by hand to
	// see both.
	int clock_bit(int di)
	{
		ee().write_di(di);
		ee().write_clk(1);
		int const out = ee().read_do();
		ee().write_clk(0);
		return out;
	}
	// Sends the highest bit first: send(0x83, 8) clocks in 1, 0, 0, 0, 0, 0, 1, 1.
	void send(u32 value, int bits)
	{
		for (int i = bits - 1; i >= 0; --i)
			clock_bit((value >> i) & 1);
	}
	// start bit, opcode and address (or data)
	void command(u32 opcode_and_address, int bits)
	{
		// Chip select stays high on return, so data can follow in the same transaction; the caller
		// ends it with deselect. The bit count leaves out the start bit.
		select();
		clock_bit(1);
		send(opcode_and_address, bits);
	}
	std::vector<int> clock_out(int n)
	{
		std::vector<int> bits;
		for (int i = 0; i < n; ++i)
			bits.push_back(clock_bit(0));
		return bits;
	}
	static std::vector<int> bits_of(u32 value, int n)
	{
		std::vector<int> bits;
		for (int i = n - 1; i >= 0; --i)
			bits.push_back((value >> i) & 1);
		return bits;
	}
	// Opcode 10 sits directly above six address bits, so the address must stay below 64. Address
	// 0x40 would turn 0x80 into 0xc0, whose top bits 11 mean ERASE.
	u32 read_word_93c46(u32 address)
	{
		command(0x80 | address, 8);
		EXPECT_EQ(0, ee().read_do());
		u32 value = 0;
		for (int b : clock_out(16))
			value = (value << 1) | u32(b);
		deselect();
		return value;
	}

	vorn_test::scratch_folder m_folder;
	// Starts at neither line level, so a check for 0 fails if the callback never ran.
	int m_do_line = -1;
};

TEST_F(EepromTest, FreshPartsReadAllOnes)
{
	eeprom_serial_base_device &e = build_eeprom(EEPROM_93C06_16BIT);
	ASSERT_EQ(16u, e.cells());
	EXPECT_EQ(4, e.address_bits());
	for (u32 a = 0; a < 16; ++a)
		EXPECT_EQ(0xffffu, e.read_cell(a)) << a;

	// a configured default value replaces the ones
	build_eeprom(EEPROM_93C46_8BIT, [] (eeprom_serial_base_device &e) { e.set_default_value(0x5a); });
	EXPECT_EQ(0x5au, ee().read_cell(0));
	EXPECT_EQ(0x5au, ee().read_cell(127));
}

TEST_F(EepromTest, CellOperationsAndBusyTime)
{
	eeprom_serial_base_device &e = build_eeprom(EEPROM_93C06_16BIT);
	// Drops what was logged during the build, since the log is compared as a whole below.
	m_log.clear();
	e.write_cell(1, 0x1234);
	EXPECT_FALSE(e.is_ready());
	EXPECT_EQ(now() + attotime::from_usec(1750), e.completion_time());
	run_for(attotime::from_msec(1));
	// Only 1000 of the 1750 microseconds have passed. The early write is logged but still stored,
	// and the busy time starts again from here.
	e.write_cell(2, 0x1234);
	EXPECT_EQ("[:eeprom] EEPROM: Write performed before previous operation completed!\n", m_log);
	EXPECT_EQ(0x1234u, e.read_cell(2));
	EXPECT_EQ(now() + attotime::from_usec(1750), e.completion_time());
	run_for(attotime::from_msec(2));
	EXPECT_TRUE(e.is_ready());

	// write-all can only clear bits
	e.write_all_cells(0x00ff);
	// The old contents are ANDed with the new value: 0x1234 & 0x00ff is 0x0034, while the
	// untouched 0xffff in cell 0 becomes 0x00ff.
	EXPECT_EQ(0x0034u, e.read_cell(1));
	EXPECT_EQ(0x00ffu, e.read_cell(0));
	run_for(attotime::from_msec(9));
	e.erase_cell(1);
	EXPECT_EQ(0xffffu, e.read_cell(1));
	run_for(attotime::from_msec(2));
	e.erase_all_cells();
	EXPECT_EQ(0xffffu, e.read_cell(0));
}

TEST_F(EepromTest, NvramFileIsTheRawArrayLowByteFirstAndSurvivesARestart)
{
	eeprom_serial_base_device &e = build_eeprom(EEPROM_93C06_16BIT);
	e.write_cell(0, 0x1234);
	// This comes while the first write is still busy, which costs a log message but not the data.
	e.write_cell(15, 0xabcd);
	m_machine->save_all_nvram();

	std::string const path = m_machine->nvram_name_for(e);
	std::ifstream file(m_folder.file(path), std::ios::binary);
	std::vector<u8> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	// 16 cells of two bytes each; cell n occupies bytes 2n and 2n + 1, so cell 15 ends the file at
	// bytes 30 and 31.
	ASSERT_EQ(32u, bytes.size());
	EXPECT_EQ(0x34, bytes[0]);
	EXPECT_EQ(0x12, bytes[1]);
	EXPECT_EQ(0xff, bytes[2]);
	EXPECT_EQ(0xcd, bytes[30]);
	EXPECT_EQ(0xab, bytes[31]);

	// a new machine reads the file back
	eeprom_serial_base_device &again = build_eeprom(EEPROM_93C06_16BIT);
	EXPECT_EQ(0x1234u, again.read_cell(0));
	EXPECT_EQ(0xabcdu, again.read_cell(15));
}

TEST_F(EepromTest, NvramFileOfTheWrongLengthIsAFailedReadAndDefaultsLoad)
{
	// One byte short of the expected 32, one byte over, and a file that exists but is empty.
	for (std::size_t length : { std::size_t(31), std::size_t(33), std::size_t(0) })
	{
		SCOPED_TRACE(length);
		std::filesystem::remove_all(m_folder.file("chiptest"));
		// This first machine serves only to tell the file name; the one built after the file is
		// written does the reading.
		build_eeprom(EEPROM_93C06_16BIT);
		std::string const name = m_machine->nvram_name_for(ee());
		std::filesystem::create_directories(m_folder.file(std::filesystem::path(name).parent_path().string()));
		{
			// The inner scope closes the stream, so the data is on disk before the next machine
			// opens it.
			std::ofstream out(m_folder.file(name), std::ios::binary);
			// Filler other than 0xff shows up if part of a rejected file reaches the cells: they
			// would read 0x1111.
			std::vector<char> data(length, 0x11);
			out.write(data.data(), std::streamsize(data.size()));
		}
		output_capture capture;
		build_eeprom(EEPROM_93C06_16BIT);
		EXPECT_NE(std::string::npos, capture.error().find("Error reading NVRAM file")) << capture.error();
		EXPECT_EQ(0xffffu, ee().read_cell(0));
		EXPECT_EQ(0xffffu, ee().read_cell(15));
	}
}

TEST_F(EepromTest, DefaultRegionMustFitThePart)
{
	struct region_case { u32 bytes; u8 width; char const *fatal; };
	region_case const cases[] = {
		{ 128, 1, "(no error)" },
		{ 128, 2, "eeprom region ':eeprom' needs to be an 8-bit region\n" },
		{ 64, 1, "eeprom region ':eeprom' wrong size (expected size = 0x80)\n" },
	};
	for (region_case const &c : cases)
	{
		SCOPED_TRACE(c.fatal);
		build_eeprom(EEPROM_93C46_8BIT);
		// The region is added after the build has already loaded NVRAM once, so the explicit load
		// below is the one that meets it.
		memory_region *const region = m_machine->memory().region_alloc(":eeprom", c.bytes, c.width, ENDIANNESS_LITTLE);
		// Each byte holds its own index, so cell 0x7f must read 0x7f.
		for (u32 i = 0; i < c.bytes; ++i)
			region->base()[i] = u8(i);
		EXPECT_EQ(c.fatal, fatal_text([this] { m_machine->load_all_nvram(); }));
		if (c.width == 1 && c.bytes == 128)
		{
			EXPECT_EQ(0x7fu, ee().read_cell(0x7f));
		}
	}
}

TEST_F(EepromTest, ValidityOfSizeAndWidth)
{
	struct size_case { int cells, bits; char const *errors; };
	size_case const cases[] = {
		{ 64, 16, "" },
		{ 48, 16, "Invalid EEPROM size 48 specified\n" },
		{ 64, 12, "Invalid EEPROM data width 12 specified\n" },
	};
	for (size_case const &c : cases)
	{
		machine_config &config = configure([&c] (machine_config &config, device_t &owner) {
			// set_size overrides the dimensions that come with the device type, which lets one
			// type stand for good and bad sizes.
			devtest::add_device<eeprom_base_device>(config, owner, "eeprom", EEPROM_93C46_16BIT).set_size(c.cells, c.bits);
		});
		validity_checker checker(m_options, true);
		output_capture capture;
		config.root_device().subdevice("eeprom")->check_validity(checker);
		EXPECT_EQ(c.errors, capture.error()) << c.cells << "x" << c.bits;
	}
}

TEST_F(EepromTest, Read93c46Cell3)
{
	eeprom_serial_base_device &e = build_eeprom(EEPROM_93C46_16BIT);
	// write_cell is not held back by the lock that makes a freshly built part refuse a serial
	// WRITE.
	e.write_cell(3, 0xa5c3);
	e.write_cell(4, 0x0000);
	run_for(attotime::from_msec(3));
	// start bit, 10 and address 000011
	command(0x83, 8);
	EXPECT_EQ(0, e.read_do());          // the dummy zero bit
	EXPECT_EQ(0, m_do_line);
	EXPECT_EQ(bits_of(0xa5c3, 16), clock_out(16));
	EXPECT_EQ(std::vector<int>(16, 0), clock_out(16));
	EXPECT_EQ(std::vector<int>(4, 1), clock_out(4));
	m_log.clear();
	deselect();
	// 16 + 16 + 4 clocks were given for a 16-bit word, which leaves 20 too many. The message
	// appears only when chip select drops.
	EXPECT_EQ("[:eeprom] EEPROM: Overclocked read by 20 bits\n", m_log);
	EXPECT_EQ(1, e.read_do());
}

TEST_F(EepromTest, LockedWriteIsRefusedUnlockedWriteBusiesThePart)
{
	eeprom_serial_base_device &e = build_eeprom(EEPROM_93C46_16BIT);
	m_log.clear();
	command(0x45, 8);                   // 01 WRITE, address 5
	send(0x1357, 16);
	deselect();
	EXPECT_EQ("[:eeprom] EEPROM: Attempt to write to address 0x5 while locked\n", m_log);
	EXPECT_EQ(0xffffu, e.read_cell(5));

	// With opcode 00 the top two address bits choose the operation: 00 locks, 01 writes all, 10
	// erases all and 11 unlocks.
	command(0x30, 8);                   // 00 11xxxx: UNLOCK
	deselect();
	EXPECT_FALSE(e.locked());
	command(0x45, 8);
	send(0x1357, 16);
	deselect();
	EXPECT_EQ(0x1357u, e.read_cell(5));

	// busy: data-out reads 0 after chip select until the write is done
	select();
	EXPECT_EQ(0, e.read_do());
	EXPECT_EQ(eeprom_serial_base_device::STATE_WAIT_FOR_START_BIT, e.state());
	// a start bit is not taken while busy
	clock_bit(1);
	EXPECT_EQ(eeprom_serial_base_device::STATE_WAIT_FOR_START_BIT, e.state());
	// Just past the 1750 microseconds of a write. Chip select has stayed high, so data-out turns
	// to 1 without a new select.
	run_for(attotime::from_usec(1800));
	EXPECT_EQ(1, e.read_do());
	deselect();

	command(0x00, 8);                   // 00 00xxxx: LOCK
	deselect();
	EXPECT_TRUE(e.locked());
	// The lock stops writes only; reading still works.
	EXPECT_EQ(0x1357u, read_word_93c46(5));
}

TEST_F(EepromTest, StartBitInTheInstantOfChipSelectIsIgnored)
{
	eeprom_serial_base_device &e = build_eeprom(EEPROM_93C46_16BIT);
	// Raises chip select directly because select() would add the delay this test has to avoid.
	e.write_cs(1);
	clock_bit(1);
	EXPECT_EQ(eeprom_serial_base_device::STATE_WAIT_FOR_START_BIT, e.state());
	run_for(attotime::from_usec(1));
	clock_bit(1);
	EXPECT_EQ(eeprom_serial_base_device::STATE_WAIT_FOR_COMMAND, e.state());
}

TEST_F(EepromTest, EraseAndEraseAllFollowTheLock)
{
	eeprom_serial_base_device &e = build_eeprom(EEPROM_93C46_16BIT);
	command(0x30, 8);                   // unlock
	deselect();
	e.write_cell(7, 0x0102);
	// The next serial command needs a part that is ready, as a start bit is not taken while busy.
	run_for(attotime::from_msec(3));
	command(0xc7, 8);                   // 11 ERASE address 7
	deselect();
	EXPECT_EQ(0xffffu, e.read_cell(7));
	run_for(attotime::from_msec(3));
	command(0x10, 8);                   // 00 01xxxx: WRITE_ALL
	send(0x0f0f, 16);
	deselect();
	EXPECT_EQ(0x0f0fu, e.read_cell(9));
	run_for(attotime::from_msec(9));
	command(0x20, 8);                   // 00 10xxxx: ERASE_ALL
	deselect();
	EXPECT_EQ(0xffffu, e.read_cell(9));
}

TEST_F(EepromTest, S29190OutputChangesOnFallingEdges)
{
	eeprom_serial_base_device &e = build_eeprom(EEPROM_S29190_16BIT);
	e.write_cell(2, 0x8001);
	run_for(attotime::from_msec(3));
	// 10 READ with 13 address bits; the falling edge of the last address
	// clock already presents the first data bit
	command((2U << 13) | 2, 15);
	// One sample before the loop and 15 inside it give 16 falling-edge bits, against 15 for the
	// rising edges.
	std::vector<int> after_rise, after_fall;
	after_fall.push_back(e.read_do());
	for (int i = 0; i < 15; ++i)
	{
		e.write_di(0);
		e.write_clk(1);
		after_rise.push_back(e.read_do());
		e.write_clk(0);
		after_fall.push_back(e.read_do());
	}
	deselect();
	// 0x8001 has a 1 at each end and zeros between, so output that is one clock early or late
	// cannot match.
	std::vector<int> const data = bits_of(0x8001, 16);
	EXPECT_EQ(data, after_fall);
	// a rising edge leaves the bit of the falling edge before it
	EXPECT_EQ(std::vector<int>(data.begin(), data.end() - 1), after_rise);
}

TEST_F(EepromTest, Er5911UndecodedOpcodeIsLoggedNotFatal)
{
	eeprom_serial_base_device &e = build_eeprom(EEPROM_ER5911_16BIT);
	m_log.clear();
	// opcode 00 with the top address bits 01
	EXPECT_EQ("(no error)", fatal_text([this] { command(0x040, 10); }));
	EXPECT_EQ("[:eeprom] execute_command called with invalid command 0\n", m_log);
	// The rejected command puts the part into reset while chip select is still high; the deselect
	// that follows makes it usable again.
	EXPECT_EQ(eeprom_serial_base_device::STATE_IN_RESET, e.state());
	deselect();
	// the part still works
	e.write_cell(1, 0x4242);
	run_for(attotime::from_msec(3));
	// Opcode 10 and eight address bits: 10 00000001 reads cell 1.
	command(0x201, 10);
	EXPECT_EQ(bits_of(0x4242, 16), clock_out(16));
	deselect();
}

TEST_F(EepromTest, X24c44WritesRamAndStoresOnlyWithTheLatch)
{
	// ram_word belongs to the derived class. The reference cast throws if the type built is not an
	// X24C44.
	auto &x = dynamic_cast<eeprom_serial_x24c44_device &>(build_eeprom(EEPROM_X24C44_16BIT));
	m_log.clear();
	// address 2, WRITE (011), then 0x80 0x01
	command((2U << 3) | 3, 7);
	send(0x8001, 16);
	deselect();
	// Each byte is stored with its bits reversed: 0x80 becomes 0x01 and 0x01 becomes 0x80, giving
	// 0x0180.
	EXPECT_EQ(0x0180, x.ram_word(2));

	// STORE (001) without the latch leaves the EEPROM alone
	command(1, 7);
	deselect();
	EXPECT_NE(std::string::npos, m_log.find("Store command with store latch not set!\n"));
	EXPECT_EQ(0xffffu, x.read_cell(2));

	// RECALL (101) sets the latch and reloads the RAM; write again and store
	command(5, 7);
	deselect();
	// The recall has replaced the 0x0180 in RAM with the erased EEPROM word, which is why the
	// write is repeated before the store.
	EXPECT_EQ(0xffff, x.ram_word(2));
	command((2U << 3) | 3, 7);
	send(0x8001, 16);
	deselect();
	command(1, 7);
	deselect();
	EXPECT_EQ(0x0180u, x.read_cell(2));
	run_for(attotime::from_msec(3));

	// READ: address then 11, the word with each byte's bits reversed
	command((2U << 2) | 3, 6);
	EXPECT_EQ(bits_of(0x8001, 16), clock_out(16));
	deselect();

	// command 010 is none the part knows
	m_log.clear();
	command(2, 7);
	deselect();
	EXPECT_NE(std::string::npos, m_log.find("execute_command called with invalid command 0\n"));
}

TEST_F(EepromTest, StateLoadRefusesBadEngineValues)
{
	build_eeprom(EEPROM_93C46_16BIT);
	std::vector<u8> const good = save_state();
	EXPECT_EQ(state_result::ok, load_state(good));
	struct bad_case { char const *name; u32 value; };
	// Each value lies outside what the engine accepts; address 0x1000, for one, is far beyond the
	// 64 cells.
	for (bad_case const &c : { bad_case{ "m_state", 9 }, bad_case{ "m_command", 12 }, bad_case{ "m_address", 0x1000 } })
	{
		SCOPED_TRACE(c.name);
		// The lookup name ends in the member's own name, so renaming a member in the device makes
		// the assertion below fail.
		save_state_item const *const item = find_item(std::string("Serial EEPROM 93C46 (64x16)/:eeprom/0/") + c.name);
		ASSERT_NE(nullptr, item);
		// Keeps the raw bytes of the live member so they can be put back once the bad image is
		// taken.
		std::vector<u8> keep(static_cast<u8 *>(item->base), static_cast<u8 *>(item->base) + item->element_size);
		if (item->element_size == 1)
			*static_cast<u8 *>(item->base) = u8(c.value);
		else
			*static_cast<u32 *>(item->base) = c.value;
		std::vector<u8> const bad = save_state();
		// Restored before loading, so the bad value exists only in the saved image and the next
		// case starts from a sound device.
		std::copy(keep.begin(), keep.end(), static_cast<u8 *>(item->base));
		EXPECT_NE(state_result::ok, load_state(bad));
	}
}

} // anonymous namespace
