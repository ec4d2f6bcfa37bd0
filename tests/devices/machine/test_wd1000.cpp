// WD1000 Winchester disk controller, driven the way a machine drives it: a
// Z80 program on its I/O ports 0x40 to 0x47 issues the commands, polls the
// status and moves the sector buffer; the test watches INTRQ and DRQ and
// the disk behind the controller.

#include "machine/wd1000.h"

#include "imagedev/harddriv.h"
#include "harddisk.h"

#include "devices/cpu/z80/z80_test_system.h"
#include "emu/runtime/state_patch.h"
#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

constexpr u8 PORT = 0x40;
constexpr u8 R_DATA = 0, R_ERROR = 1, R_SECTOR = 3, R_CYL_LOW = 4, R_CYL_HIGH = 5, R_SDH = 6, R_STATUS = 7;
constexpr u8 S_BSY = 0x80, S_RDY = 0x40, S_SC = 0x10, S_DRQ = 0x08, S_ERR = 0x01;

// a few Z80 instructions, enough for register set-up, polling loops and
// buffer transfers
struct z80_code
{
	bytes b;

	u16 here() const { return u16(b.size()); }
	z80_code &op(std::initializer_list<u8> bytes) { b.insert(b.end(), bytes); return *this; }
	z80_code &jr(u8 opcode, u16 target) { return op({ opcode, u8(int(target) - int(here() + 2)) }); }

	z80_code &set(u8 reg, u8 value) { return op({ 0x3e, value, 0xd3, u8(PORT + reg) }); }   // ld a,n; out (n),a
	z80_code &get(u8 reg) { return op({ 0xdb, u8(PORT + reg) }); }                          // in a,(n)
	z80_code &store(u16 addr) { return op({ 0x32, u8(addr), u8(addr >> 8) }); }            // ld (nn),a

	// until the status has any of the bits (or has none of them)
	z80_code &wait_set(u8 bits) { u16 const l = here(); get(R_STATUS).op({ 0xe6, bits }); return jr(0x28, l); }
	z80_code &wait_clear(u8 bits) { u16 const l = here(); get(R_STATUS).op({ 0xe6, bits }); return jr(0x20, l); }

	// count bytes between the data register and memory, each after DRQ
	z80_code &read_buffer(u16 addr, u16 count)
	{
		op({ 0x21, u8(addr), u8(addr >> 8), 0x01, u8(count), u8(count >> 8) });   // ld hl,addr; ld bc,count
		u16 const l = here();
		wait_set(S_DRQ);
		get(R_DATA);
		op({ 0x77, 0x23, 0x0b, 0x78, 0xb1 });                                     // ld (hl),a; inc hl; dec bc; ld a,b; or c
		return jr(0x20, l);
	}
	z80_code &write_buffer(u16 addr, u16 count)
	{
		op({ 0x21, u8(addr), u8(addr >> 8), 0x01, u8(count), u8(count >> 8) });
		u16 const l = here();
		wait_set(S_DRQ);
		op({ 0x7e, 0xd3, u8(PORT + R_DATA) });                                    // ld a,(hl); out (data),a
		op({ 0x23, 0x0b, 0x78, 0xb1 });
		return jr(0x20, l);
	}
	// the task file for cylinder, head and sector of drive 0, 512-byte sectors
	z80_code &task(u16 cylinder, u8 head, u8 sector)
	{
		return set(R_SDH, u8(0x20 | head)).set(R_CYL_LOW, u8(cylinder)).set(R_CYL_HIGH, u8(cylinder >> 8)).set(R_SECTOR, sector);
	}
	z80_code &halt() { return op({ 0x76 }); }
};

class Wd1000 : public ::testing::Test
{
public:
	Wd1000()
	{
		m_machine = std::make_unique<z80_test::machine>(z80_test::setup()
			.devices([this] (machine_config &config, device_t &owner)
			{
				auto &hdc = *static_cast<wd1000_device *>(config.add_device_by_type("hdc", WD1000, 0));
				hdc.intrq_wr_callback().set([this] (int state) { m_events.push_back({ state ? "intrq 1" : "intrq 0", now(), m_data_reads }); });
				hdc.drq_wr_callback().set([this] (int state) { if (state) m_events.push_back({ "drq 1", now(), m_data_reads }); });
				config.add_device(hdc, "0", HARDDISK);
			})
			.log([this] (char const *text) { m_log += text; })
			.before_running([] (running_machine &machine)
			{
				// timeslices of at most 50 us, so that the program is looked at often
				machine.scheduler().allocate_timer(timer_expired_delegate([] (s32) { }, "wd1000_test::tick"))
						.arm(attotime::from_usec(50), 0, attotime::from_usec(50));
			}));
		// the log of the test's own run, without the start's first reset
		m_log.clear();

		m_machine->port_reader = [this] (u16 port) -> u8
		{
			if ((port & 0xf8) != PORT)
				return 0xff;
			if ((port & 7) == R_DATA)
				++m_data_reads;
			return hdc().read_register(port & 7);
		};
		m_machine->port_writer = [this] (u16 port, u8 data)
		{
			if ((port & 0xf8) != PORT)
				return;
			if ((port & 7) == R_STATUS)
				m_command_time = now();
			hdc().write_register(port & 7, data);
		};
	}

	struct event { std::string what; attotime when; int data_reads; };

	attotime now() const { return m_machine->running.time(); }
	wd1000_device &hdc() { return *m_machine->config.root_device().subdevice<wd1000_device>("hdc"); }
	harddisk_image_device &drive() { return *m_machine->config.root_device().subdevice<harddisk_image_device>("hdc:0"); }
	std::string path(char const *name) const { return m_scratch.file(name); }

	// a 16 MiB CHD of 512 cylinders, 4 heads and 16 sectors of 512 bytes
	void mount_new_chd()
	{
		image_option_values const defaults;
		// a hard disk is not creatable through its open plan: the new file is
		// opened for writing and handed to the device's creation step
		ASSERT_FALSE(drive().reopen_read_write(path("disk.chd")));
		ASSERT_EQ(0, drive().call_create(0, &defaults));
	}

	// runs the program from address 0 until it halts (or a second passes)
	void run(z80_code const &code)
	{
		for (std::size_t i = 0; i < code.b.size(); ++i)
			m_machine->program().write_8(offs_t(i), code.b[i]);
		m_machine->cpu.m_pc.w.l = 0;
		m_machine->cpu.m_halt = 0;
		attotime const limit = now() + attotime::from_seconds(1);
		while (!m_machine->cpu.m_halt && now() < limit)
			m_machine->running.scheduler().run_timeslice();
		ASSERT_TRUE(m_machine->cpu.m_halt) << "the program did not finish";
	}

	u8 memory(u16 addr) { return m_machine->program().read_8(addr); }
	bytes memory(u16 addr, std::size_t count)
	{
		bytes b(count);
		for (std::size_t i = 0; i < count; ++i)
			b[i] = memory(u16(addr + i));
		return b;
	}

	event const *find(std::string const &what) const
	{
		for (auto const &e : m_events)
			if (e.what == what)
				return &e;
		return nullptr;
	}

	vorn_test::scratch_folder m_scratch;
	std::unique_ptr<z80_test::machine> m_machine;
	std::vector<event> m_events;
	attotime m_command_time;
	int m_data_reads = 0;
	std::string m_log;
};


TEST_F(Wd1000, SeekTimeFollowsTheStepRate)
{
	mount_new_chd();
	struct { u8 rate; u16 from, to; attotime expected; } const cases[] = {
		{ 2, 0, 100, attotime::from_msec(100) },    // 100 steps of 1 ms
		{ 0, 100, 0, attotime::from_msec(1) },      // 100 steps of 10 us
		{ 15, 0, 0, attotime::zero },               // already there
	};
	for (auto const &c : cases)
	{
		m_events.clear();
		z80_code code;
		code.task(c.to, 0, 0).set(R_STATUS, u8(0x70 | c.rate)).wait_clear(S_BSY).get(R_STATUS).store(0x8000).halt();
		run(code);
		event const *const intrq = find("intrq 1");
		ASSERT_TRUE(intrq) << int(c.rate);
		EXPECT_EQ(c.expected, intrq->when - m_command_time) << int(c.rate);
		EXPECT_EQ(S_RDY | S_SC, memory(0x8000)) << int(c.rate);
	}
}

TEST_F(Wd1000, RestoreAtCylinderZeroEndsAtOnce)
{
	mount_new_chd();
	z80_code code;
	code.set(R_SDH, 0x20).set(R_STATUS, 0x16).wait_clear(S_BSY).get(R_STATUS).store(0x8001).halt();
	run(code);
	EXPECT_EQ(S_RDY | S_SC, memory(0x8001));
	event const *const intrq = find("intrq 1");
	ASSERT_TRUE(intrq);
	EXPECT_EQ(attotime::zero, intrq->when - m_command_time);
}

TEST_F(Wd1000, WriteRemountAndReadBack)
{
	mount_new_chd();
	for (int i = 0; i < 512; ++i)
		m_machine->program().write_8(0x9000 + i, u8(i * 3 + 1));

	z80_code write;
	write.task(300, 2, 9).set(R_STATUS, 0x30).write_buffer(0x9000, 512).wait_clear(S_BSY).get(R_STATUS).store(0x8000).get(R_ERROR).store(0x8001).halt();
	run(write);
	EXPECT_EQ(S_RDY | S_SC, memory(0x8000));
	EXPECT_EQ(0, memory(0x8001));

	// (300 x 4 + 2) x 16 + 9
	drive().unload();
	ASSERT_FALSE(drive().load(path("disk.chd")));
	bytes sector(512);
	ASSERT_TRUE(drive().get_info()->read(19241, sector.data()));
	EXPECT_EQ(memory(0x9000, 512), sector);

	z80_code read;
	read.task(300, 2, 9).set(R_STATUS, 0x20).read_buffer(0xa000, 512).get(R_STATUS).store(0x8000).halt();
	run(read);
	EXPECT_EQ(memory(0x9000, 512), memory(0xa000, 512));
	EXPECT_EQ(S_RDY | S_SC, memory(0x8000));
	EXPECT_EQ(m_log.find("Unexpected"), std::string::npos) << m_log;
}

TEST_F(Wd1000, ReadSectorInterruptsBeforeOrAfterTheTransfer)
{
	mount_new_chd();
	for (u8 command : { u8(0x20), u8(0x28) })
	{
		m_events.clear();
		m_data_reads = 0;
		z80_code code;
		code.task(1, 0, 0).set(R_STATUS, command).read_buffer(0xa000, 512).halt();
		run(code);
		event const *const drq = find("drq 1");
		event const *const intrq = find("intrq 1");
		ASSERT_TRUE(drq && intrq) << int(command);
		if (command & 0x08)
		{
			EXPECT_EQ(512, intrq->data_reads);           // only after the last byte
			EXPECT_LT(drq->when, intrq->when);
		}
		else
		{
			EXPECT_EQ(0, intrq->data_reads);             // together with the first DRQ
			EXPECT_EQ(drq->when, intrq->when);
		}
	}
}

TEST_F(Wd1000, ReadingPastTheBufferLogsAndGivesZero)
{
	mount_new_chd();
	ASSERT_TRUE(drive().get_info()->write(0, bytes(512, 0xee).data()));
	z80_code code;
	code.task(0, 0, 0).set(R_STATUS, 0x20).read_buffer(0xa000, 512).get(R_DATA).store(0x8000).halt();
	run(code);
	EXPECT_EQ(bytes(512, 0xee), memory(0xa000, 512));
	EXPECT_EQ(0, memory(0x8000));
	EXPECT_NE(m_log.find("Unexpected buffer read at 512 beyond tail 512\n"), std::string::npos) << m_log;
	EXPECT_EQ(0u, m_log.find("[:hdc] "));
}

TEST_F(Wd1000, SizeCodeTwoMeansNoSize)
{
	mount_new_chd();
	z80_code code;
	code.set(R_SDH, 0x40).set(R_CYL_LOW, 0).set(R_CYL_HIGH, 0).set(R_SECTOR, 0).set(R_STATUS, 0x20).read_buffer(0xa000, 512).halt();
	run(code);
	EXPECT_NE(m_log.find("Unexpected sector bytes 0, expected 512\n"), std::string::npos) << m_log;
}

TEST_F(Wd1000, CommandsThatCannotRunAreAborted)
{
	struct case_t
	{
		char const *what;
		std::function<void (Wd1000 &)> setup;
		std::function<void (z80_code &)> program;
		char const *log;
	};
	case_t const cases[] = {
		{ "no image", [] (Wd1000 &) { },
			[] (z80_code &c) { c.task(0, 0, 0).set(R_STATUS, 0x20); },
			"Unexpected command 20 when not ready" },
		{ "cylinder outside the image", [] (Wd1000 &t) { t.mount_new_chd(); },
			[] (z80_code &c) { c.task(600, 0, 0).set(R_STATUS, 0x20).wait_clear(S_BSY); },
			"Unexpected cylinder 600 for range 0 to 511" },
		{ "view gone after RDY", [] (Wd1000 &t) {
				// RDY is set when SDH is written; the image goes afterwards
				t.mount_new_chd();
				z80_code select;
				select.task(0, 0, 0).halt();
				t.run(select);
				t.drive().unload(); },
			[] (z80_code &c) { c.set(R_STATUS, 0x20).wait_clear(S_BSY); },
			nullptr },
	};
	for (auto const &c : cases)
	{
		m_events.clear();
		m_log.clear();
		drive().unload();
		c.setup(*this);
		z80_code code;
		c.program(code);
		code.get(R_ERROR).store(0x8001).get(R_STATUS).store(0x8000).halt();
		run(code);
		EXPECT_EQ(0x04, memory(0x8001)) << c.what;
		EXPECT_EQ(S_ERR, memory(0x8000) & (S_ERR | S_BSY | S_DRQ)) << c.what;
		EXPECT_TRUE(find("intrq 1")) << c.what;
		EXPECT_FALSE(find("drq 1")) << c.what;
		if (c.log)
		{
			EXPECT_NE(m_log.find(c.log), std::string::npos) << c.what << ": " << m_log;
		}
	}
}

TEST_F(Wd1000, FailedTransfersWriteNothingAndOfferNothing)
{
	// a raw image of 2 x 16 x 63 sectors and one more: the guessed geometry
	// covers sectors the file does not hold
	{
		std::ofstream out(path("raw.hd"), std::ios::binary);
		out << std::string(2017 * 512, '\0');
	}
	ASSERT_FALSE(drive().load(path("raw.hd")));
	hard_disk_info const &view = *drive().get_info();
	u32 const last = view.cylinders() * view.heads() * view.sectors() - 1;
	ASSERT_GT(last, 2016u);
	u16 const cylinder = u16(last / (view.heads() * view.sectors()));
	u8 const head = u8((last / view.sectors()) % view.heads());
	u8 const sector = u8(last % view.sectors());
	if (head > 7)
		GTEST_SKIP() << "geometry beyond the SDH head field";

	for (int i = 0; i < 512; ++i)
		m_machine->program().write_8(0x9000 + i, 0x42);
	z80_code write;
	write.task(cylinder, head, sector).set(R_STATUS, 0x30).write_buffer(0x9000, 512).wait_clear(S_BSY)
			.get(R_ERROR).store(0x8001).get(R_STATUS).store(0x8000).halt();
	run(write);
	EXPECT_EQ(0x04, memory(0x8001));
	EXPECT_EQ(S_ERR, memory(0x8000) & (S_ERR | S_BSY | S_DRQ));
	drive().unload();
	EXPECT_EQ(2017u * 512, std::filesystem::file_size(path("raw.hd")));

	ASSERT_FALSE(drive().load(path("raw.hd")));
	m_events.clear();
	z80_code read;
	read.task(cylinder, head, sector).set(R_STATUS, 0x20).wait_clear(S_BSY)
			.get(R_ERROR).store(0x8001).get(R_STATUS).store(0x8000).get(R_DATA).store(0x8002).halt();
	run(read);
	EXPECT_EQ(0x04, memory(0x8001));
	EXPECT_EQ(S_ERR, memory(0x8000) & (S_ERR | S_BSY | S_DRQ));
	EXPECT_FALSE(find("drq 1"));
	EXPECT_NE(m_log.find("Unexpected buffer read at 0 beyond tail 0"), std::string::npos);
}

TEST_F(Wd1000, StatesWithUnusableValuesAreRefused)
{
	// a sector read into the buffer, half of it taken by the host
	mount_new_chd();
	save_state_registry &save = m_machine->running.save();
	save.set_registration_open(false);
	z80_code read;
	read.task(0, 0, 0).set(R_STATUS, 0x20).read_buffer(0x9000, 256).halt();
	run(read);
	u16 const &position = state_patch::item_value<u16>(save, ":hdc", "m_buffer_index");
	ASSERT_EQ(256, position);
	std::vector<u8> const state = state_patch::save(save);
	hdc().read_register(R_DATA);

	std::string const hdc_name = util::string_format("%s ':hdc': ", hdc().name());
	struct { char const *field; s64 value; std::string message; } const bad[] = {
		{ "m_buffer_index", 513, hdc_name + "buffer position 513 is outside 0 to 512" },
		{ "m_buffer_end", 40000, hdc_name + "buffer end 40000 is outside 0 to 512" },
		{ "m_stepping_rate", 16, hdc_name + "stepping rate 16 is outside 0 to 15" },
		{ "m_intrq", 2, hdc_name + "INTRQ 2 is neither 0 nor 1" },
		{ "m_drq", -1, hdc_name + "DRQ -1 is neither 0 nor 1" } };
	for (auto const &[field, value, message] : bad)
	{
		auto const [result, error] = state_patch::load(save, state_patch::patched(save, state, state_patch::item_name(save, ":hdc", field), value));
		EXPECT_EQ(state_result::read_failed, result) << field;
		EXPECT_EQ(message, error);
		EXPECT_EQ(257, position) << field;
	}

	ASSERT_EQ(state_result::ok, state_patch::load(save, state).first);
	EXPECT_EQ(256, position);
}

// A compressed CHD (the fixture written with Deflate, LZMA, Huffman, stored
// and copied hunks, 4 cylinders, 2 heads, 16 sectors) mounted read-only
// through a difference file: every sector reads as written into the
// fixture, and a write lands in the difference file, never in the CHD.
TEST_F(Wd1000, CompressedChdReadsEverySectorAndWritesToItsDifferenceFile)
{
	m_machine->options.assign_value("diff_directory", path("diffs"), OPTION_PRIORITY_CMDLINE);
	std::filesystem::copy_file(std::string(VORN_TEST_DATA_DIR) + "/chd/v5_compressed.chd", path("disk.chd"));
	auto read_file = [] (std::string const &name)
	{
		std::ifstream in(name, std::ios::binary);
		return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	};
	bytes const before = read_file(path("disk.chd"));
	ASSERT_FALSE(drive().load(path("disk.chd")));
	EXPECT_TRUE(std::filesystem::exists(path("diffs/disk.dif")));

	// the fixture's sectors: one text line repeated, hunks 4 and 5 copies of
	// hunks 2 and 3, hunks 6 to 15 zeros
	auto expected = [] (unsigned lba)
	{
		unsigned const hunk = lba / 8;
		if (hunk >= 6)
			return bytes(512, 0);
		unsigned const source = (hunk >= 4) ? lba - 16 : lba;
		char line[80];
		int const n = std::snprintf(line, sizeof(line), "sector %05u of the compressed disk, hunk data to read back\n", source);
		bytes out;
		while (out.size() < 512)
			out.insert(out.end(), line, line + n);
		out.resize(512);
		return out;
	};

	// one cylinder per program: both heads, all 16 sectors, into 0x4000 on
	for (u16 cylinder = 0; cylinder < 4; ++cylinder)
	{
		z80_code read;
		for (u8 head = 0; head < 2; ++head)
			for (u8 sector = 0; sector < 16; ++sector)
				read.task(cylinder, head, sector).set(R_STATUS, 0x20).read_buffer(u16(0x4000 + (head * 16 + sector) * 512), 512).wait_clear(S_BSY);
		read.get(R_STATUS).store(0x8000).halt();
		run(read);
		EXPECT_EQ(S_RDY | S_SC, memory(0x8000)) << cylinder;
		for (unsigned n = 0; n < 32; ++n)
			EXPECT_EQ(expected(cylinder * 32 + n), memory(u16(0x4000 + n * 512), 512)) << cylinder << "/" << n;
	}

	// cylinder 2, head 1, sector 5: LBA 85
	for (int i = 0; i < 512; ++i)
		m_machine->program().write_8(0x9000 + i, u8(i ^ 0x5a));
	z80_code write;
	write.task(2, 1, 5).set(R_STATUS, 0x30).write_buffer(0x9000, 512).wait_clear(S_BSY).get(R_STATUS).store(0x8000).halt();
	run(write);
	EXPECT_EQ(S_RDY | S_SC, memory(0x8000));
	drive().unload();
	EXPECT_EQ(before, read_file(path("disk.chd")));

	ASSERT_FALSE(drive().load(path("disk.chd")));
	bytes sector(512);
	ASSERT_TRUE(drive().get_info()->read(85, sector.data()));
	EXPECT_EQ(memory(0x9000, 512), sector);
	ASSERT_TRUE(drive().get_info()->read(84, sector.data()));
	EXPECT_EQ(expected(84), sector);
	drive().unload();
	EXPECT_EQ(before, read_file(path("disk.chd")));
	EXPECT_EQ(m_log.find("Unexpected"), std::string::npos) << m_log;
}

} // anonymous namespace
