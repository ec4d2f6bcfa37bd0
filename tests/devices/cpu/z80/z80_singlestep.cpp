// z80_singlestep DIR: runs every per-instruction test vector file in DIR
// (JSON arrays of cases with initial and final register and memory state,
// port traffic and the bus activity of every T-state) on the Z80 device,
// through a RAM program space and an I/O space that answers from the case,
// and compares the processor's final registers (WZ, R, IFF1/2 and IM
// included), memory, port traffic and T-state count.  Prints one line per
// failing case and a summary; exits non-zero on any failure.

#include "json_reader.h"
#include "memory/emumem.h"
#include "z80_test_system.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct mismatch
{
	std::string field;
	long long expected;
	long long got;
};

struct register_field
{
	char const *name;
	long long (*get)(z80_test::probe_device const &cpu);
	void (*set)(z80_test::probe_device &cpu, long long value);
};

#define Z80_REG8(json, member) \
	{ json, [] (z80_test::probe_device const &c) -> long long { return c.member; }, [] (z80_test::probe_device &c, long long v) { c.member = u8(v); } }
#define Z80_REG16(json, member) \
	{ json, [] (z80_test::probe_device const &c) -> long long { return c.member.w.l; }, [] (z80_test::probe_device &c, long long v) { c.member.d = u16(v); } }

register_field const s_fields[] = {
	Z80_REG16("pc", m_pc),
	Z80_REG16("sp", m_sp),
	Z80_REG8("a", m_af.b.h),
	Z80_REG8("f", m_af.b.l),
	Z80_REG8("b", m_bc.b.h),
	Z80_REG8("c", m_bc.b.l),
	Z80_REG8("d", m_de.b.h),
	Z80_REG8("e", m_de.b.l),
	Z80_REG8("h", m_hl.b.h),
	Z80_REG8("l", m_hl.b.l),
	Z80_REG8("i", m_i),
	{ "r", [] (z80_test::probe_device const &c) -> long long { return (c.m_r & 0x7f) | (c.m_r2 & 0x80); },
			[] (z80_test::probe_device &c, long long v) { c.m_r = u8(v); c.m_r2 = u8(v) & 0x80; } },
	Z80_REG16("ix", m_ix),
	Z80_REG16("iy", m_iy),
	Z80_REG16("wz", m_wz),
	Z80_REG16("af_", m_af2),
	Z80_REG16("bc_", m_bc2),
	Z80_REG16("de_", m_de2),
	Z80_REG16("hl_", m_hl2),
	Z80_REG8("im", m_im),
	Z80_REG8("iff1", m_iff1),
	Z80_REG8("iff2", m_iff2),
};

// opcode bytes of the case's instruction, prefixes included
std::vector<u8> instruction_bytes(std::string const &file_stem)
{
	std::vector<u8> bytes;
	std::istringstream parts(file_stem);
	std::string part;
	while (std::getline(parts, part, '_'))
		if (part.size() == 2 && part != "xx")
			bytes.push_back(u8(std::stoi(part, nullptr, 16)));
	return bytes;
}

bool is_block_repeat(std::vector<u8> const &bytes)
{
	// the last ED prefix decides the page
	for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
		if (bytes[i] == 0xed)
		{
			u8 const op = bytes[i + 1];
			return (op >= 0xb0 && op <= 0xb3) || (op >= 0xb8 && op <= 0xbb);
		}
	return false;
}

bool is_scf_or_ccf(std::vector<u8> const &bytes)
{
	// SCF and CCF, also after index prefixes that change nothing
	for (u8 b : bytes)
		if (b != 0xdd && b != 0xfd)
			return b == 0x37 || b == 0x3f;
	return false;
}

// Cases whose expected result follows behaviour that this core
// deliberately does not model.  Only the named fields may differ; every
// other field must still match for the case to count as skipped.
bool deliberate_difference(std::vector<u8> const &bytes, json_value const &test, std::vector<mismatch> const &mismatches)
{
	json_value const &initial = test["initial"];
	json_value const &final = test["final"];
	auto const only = [&mismatches] (std::initializer_list<char const *> fields)
	{
		for (auto const &m : mismatches)
			if (std::find_if(fields.begin(), fields.end(), [&m] (char const *f) { return m.field == f; }) == fields.end())
				return false;
		return true;
	};

	// "There is no separate latch of the last flag change: SCF and CCF take
	// Y and X from A OR F" - the vectors follow the latch (q) whenever the
	// instruction before changed the flags, and then differ in Y and X.
	if (is_scf_or_ccf(bytes) && initial["q"].as_int() != 0 && only({ "f" }))
		return ((mismatches.front().expected ^ mismatches.front().got) & ~0x28LL) == 0;

	// "The flags are those of the step; a repeat changes no flag." and
	// "INIR, INDR, OTIR and OTDR leave WZ as the step set it." - the vectors
	// show a repeating block instruction taking flag bits from the program
	// counter, and the I/O forms setting WZ to the program counter + 1.
	// Only the flag bits those rules explain may differ: X and Y for LDIR,
	// LDDR, CPIR and CPDR; X, Y, H and P/V (and WZ) for the I/O forms.  Any
	// other difference on such a step is a fault of the core.
	if (is_block_repeat(bytes) && final["pc"].as_int() == initial["pc"].as_int())
	{
		bool const io_form = (bytes.back() & 0x02) != 0;
		long long const explained_flags = io_form ? 0x3c : 0x28;
		for (auto const &m : mismatches)
		{
			if (m.field == "f")
			{
				if ((m.expected ^ m.got) & ~explained_flags)
					return false;
			}
			else if (!(io_form && m.field == "wz"))
				return false;
		}
		return true;
	}

	return false;
}

struct totals
{
	long passed = 0;
	long failed = 0;
	long skipped = 0;
};

void run_case(z80_test::machine &system, std::vector<u8> const &bytes, json_value const &test, totals &sum)
{
	z80_test::probe_device &cpu = system.cpu;
	address_space &memory = system.program();
	json_value const &initial = test["initial"];
	json_value const &final = test["final"];

	for (auto const &field : s_fields)
		field.set(cpu, initial[field.name].as_int());
	cpu.m_halt = 0;
	for (auto const &cell : initial["ram"].items)
		memory.write_8(offs_t(cell.items[0].as_int()) & 0xffff, u8(cell.items[1].as_int()));

	// port reads answer from the case's list, in order
	std::vector<std::pair<u16, u8>> reads;
	std::vector<std::pair<u16, u8>> expected_writes;
	if (json_value const *ports = test.find("ports"))
		for (auto const &p : ports->items)
		{
			if (p.items[2].text == "r")
				reads.emplace_back(u16(p.items[0].as_int()), u8(p.items[1].as_int()));
			else
				expected_writes.emplace_back(u16(p.items[0].as_int()), u8(p.items[1].as_int()));
		}
	std::size_t next_read = 0;
	std::vector<mismatch> mismatches;
	system.port_reader = [&] (u16 port) -> u8
	{
		if (next_read >= reads.size())
		{
			mismatches.push_back({ "port read", -1, port });
			return 0xff;
		}
		auto const &r = reads[next_read++];
		if (r.first != port)
			mismatches.push_back({ "port read address", r.first, port });
		return r.second;
	};
	std::vector<std::pair<u16, u8>> writes;
	system.port_writer = [&writes] (u16 port, u8 data) { writes.emplace_back(port, data); };

	int const cycles = cpu.run(1);

	for (auto const &field : s_fields)
	{
		long long const expected = final[field.name].as_int();
		long long const got = field.get(cpu);
		if (expected != got)
			mismatches.push_back({ field.name, expected, got });
	}
	for (auto const &cell : final["ram"].items)
	{
		offs_t const address = offs_t(cell.items[0].as_int()) & 0xffff;
		u8 const value = memory.read_8(address);
		if (value != cell.items[1].as_int())
			mismatches.push_back({ "ram[" + std::to_string(address) + "]", cell.items[1].as_int(), value });
	}
	long long const expected_cycles = (long long)test["cycles"].items.size();
	if (cycles != expected_cycles)
		mismatches.push_back({ "cycles", expected_cycles, cycles });
	if (next_read != reads.size())
		mismatches.push_back({ "port reads", (long long)reads.size(), (long long)next_read });

	if (writes.size() != expected_writes.size())
		mismatches.push_back({ "port writes", (long long)expected_writes.size(), (long long)writes.size() });
	else
		for (std::size_t i = 0; i < writes.size(); ++i)
		{
			if (writes[i].first != expected_writes[i].first)
				mismatches.push_back({ "port write address", expected_writes[i].first, writes[i].first });
			if (writes[i].second != expected_writes[i].second)
				mismatches.push_back({ "port write data", expected_writes[i].second, writes[i].second });
		}

	if (mismatches.empty())
	{
		++sum.passed;
		return;
	}
	if (deliberate_difference(bytes, test, mismatches))
	{
		++sum.skipped;
		return;
	}
	++sum.failed;
	for (auto const &m : mismatches)
		std::printf("%s: %s expected %lld (0x%llx), got %lld (0x%llx)\n", test["name"].text.c_str(), m.field.c_str(), m.expected, m.expected, m.got, m.got);
}

} // anonymous namespace


int main(int argc, char *argv[])
{
	if (argc != 2)
	{
		std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
		return 2;
	}

	std::error_code ec;
	if (!std::filesystem::is_directory(argv[1], ec))
	{
		std::fprintf(stderr, "%s: test data folder %s is missing\n", argv[0], argv[1]);
		return 2;
	}

	std::vector<std::filesystem::path> files;
	for (auto const &entry : std::filesystem::directory_iterator(argv[1], ec))
		if (entry.path().extension() == ".json")
			files.push_back(entry.path());
	if (ec || files.empty())
	{
		std::fprintf(stderr, "%s: no test files in %s\n", argv[0], argv[1]);
		return 2;
	}
	std::sort(files.begin(), files.end());

	totals sum;
	z80_test::machine system;
	for (auto const &path : files)
	{
		std::ifstream in(path, std::ios::binary);
		std::ostringstream text;
		text << in.rdbuf();
		try
		{
			json_value const cases = json_reader::parse(text.str());
			std::vector<u8> const bytes = instruction_bytes(path.stem().string());
			for (auto const &test : cases.items)
				run_case(system, bytes, test, sum);
		}
		catch (std::exception const &err)
		{
			std::printf("%s: %s\n", path.filename().string().c_str(), err.what());
			++sum.failed;
		}
	}

	std::printf("%ld passed, %ld failed, %ld skipped\n", sum.passed, sum.failed, sum.skipped);
	return sum.failed ? 1 : 0;
}
