// Runs the third-party 8086 per-instruction vectors on the V30 and the V20:
// each case loads the registers and memory, runs one instruction with its
// prefixes, and compares the registers, the flags under the 8086's
// undefined-flag mask, the memory, and the addresses written.  Cycles and
// the prefetch queue are not compared.  Where the NEC parts are documented
// to differ from the 8086, the mismatching cases are counted as expected,
// with the reason; every other mismatch fails.  Counts are printed per file.
//
// Usage: nec_singlestep DIR (the folder holding v1/ and, when present,
// metadata.json with the suite's undefined-flag masks).

#include "devices/cpu/nec/nec_test_system.h"
#include "devices/cpu/z80/json_reader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace nec_test;

namespace {

// the 8086's undefined flags after each instruction (letters odiszapc),
// used where the suite's metadata file is absent
std::map<std::string, std::string> const builtin_undefined = {
	{ "08", "a" }, { "09", "a" }, { "0A", "a" }, { "0B", "a" }, { "0C", "a" }, { "0D", "a" },
	{ "20", "a" }, { "21", "a" }, { "22", "a" }, { "23", "a" }, { "24", "a" }, { "25", "a" },
	{ "30", "a" }, { "31", "a" }, { "32", "a" }, { "33", "a" }, { "34", "a" }, { "35", "a" },
	{ "80.1", "a" }, { "80.4", "a" }, { "80.6", "a" }, { "81.1", "a" }, { "81.4", "a" }, { "81.6", "a" },
	{ "82.1", "a" }, { "82.4", "a" }, { "82.6", "a" }, { "83.1", "a" }, { "83.4", "a" }, { "83.6", "a" },
	{ "84", "a" }, { "85", "a" }, { "A8", "a" }, { "A9", "a" }, { "F6.0", "a" }, { "F7.0", "a" },
	{ "27", "o" }, { "2F", "o" }, { "37", "oszp" }, { "3F", "oszp" },
	{ "D4", "oac" }, { "D5", "oac" },
	{ "F6.4", "szap" }, { "F6.5", "szap" }, { "F7.4", "szap" }, { "F7.5", "szap" },
	{ "F6.6", "oszapc" }, { "F6.7", "oszapc" }, { "F7.6", "oszapc" }, { "F7.7", "oszapc" },
	{ "D0.4", "a" }, { "D0.5", "a" }, { "D0.7", "a" }, { "D1.4", "a" }, { "D1.5", "a" }, { "D1.7", "a" },
	{ "D2.0", "o" }, { "D2.1", "o" }, { "D2.2", "o" }, { "D2.3", "o" }, { "D2.4", "oa" }, { "D2.5", "oa" }, { "D2.7", "oa" },
	{ "D3.0", "o" }, { "D3.1", "o" }, { "D3.2", "o" }, { "D3.3", "o" }, { "D3.4", "oa" }, { "D3.5", "oa" }, { "D3.7", "oa" },
};

u16 mask_of(std::string const &letters)
{
	u16 mask = 0xffff;
	for (char c : letters)
		switch (c)
		{
		case 'o': mask &= ~0x0800; break;
		case 'd': mask &= ~0x0400; break;
		case 'i': mask &= ~0x0200; break;
		case 's': mask &= ~0x0080; break;
		case 'z': mask &= ~0x0040; break;
		case 'a': mask &= ~0x0010; break;
		case 'p': mask &= ~0x0004; break;
		case 'c': mask &= ~0x0001; break;
		default: break;
		}
	return mask;
}

// files the NEC parts run differently, or not at all, with the reason and
// the cases the reason covers
enum : int { ANY_CASE, CARRY_IN, SEGMENT_FIELD_4_TO_7 };

struct difference
{
	char const *file;
	char const *reason;
	bool skip;   // the opcode is another instruction on the NEC parts: not run
	int when = ANY_CASE;
};

difference const differences[] = {
	{ "0F", "0F is the NEC page, not POP CS", true },
	{ "60", "PUSH R, not an alias of a branch", true },
	{ "61", "POP R", true },
	{ "62", "CHKIND", true },
	{ "63", "an invalid opcode", true },
	{ "64", "REPNC", true },
	{ "65", "REPC", true },
	{ "66", "an invalid opcode", true },
	{ "67", "an invalid opcode", true },
	{ "68", "PUSH imm16", true },
	{ "69", "MUL imm16", true },
	{ "6A", "PUSH imm8", true },
	{ "6B", "MUL imm8", true },
	{ "6C", "INMB", true },
	{ "6D", "INMW", true },
	{ "6E", "OUTMB", true },
	{ "6F", "OUTMW", true },
	{ "C0", "shift by an immediate", true },
	{ "C1", "shift by an immediate", true },
	{ "C8", "PREPARE", true },
	{ "C9", "DISPOSE", true },
	{ "F1", "an invalid opcode, not a LOCK alias", true },
	{ "D0.6", "the SHLA position is undefined and only logged", false },
	{ "D1.6", "the SHLA position is undefined and only logged", false },
	{ "D2.6", "the SHLA position is undefined and only logged", false },
	{ "D3.6", "the SHLA position is undefined and only logged", false },
	{ "F6.1", "undefined and only logged, not a TEST alias", false },
	{ "F7.1", "undefined and only logged, not a TEST alias", false },
	{ "FF.7", "undefined and only logged, not a PUSH alias", false },
	{ "F6.3", "NEG keeps V and AC", false },
	{ "F7.3", "NEG keeps V and AC", false },
	{ "F6.7", "the signed DIV range and the flags pushed by a divide error", false },
	{ "F7.7", "the signed DIV range and the flags pushed by a divide error", false },
	{ "F6.6", "the flags pushed by a divide error", false },
	{ "F7.6", "the flags pushed by a divide error", false },
	{ "D4", "CVTBD divides by 10 whatever its byte, and takes S/Z/P from AW", false },
	{ "D5", "CVTDB multiplies by 10 whatever its byte", false },
	{ "8C", "segment fields 4-7 are invalid and only logged", false, SEGMENT_FIELD_4_TO_7 },
	{ "8E", "segment fields 4-7 are invalid and only logged", false, SEGMENT_FIELD_4_TO_7 },
	{ "37", "ADJBA adds 2 to AH when the adjusted AL passes F9h", false },
	{ "3F", "ADJBS takes 2 from AH when the adjusted AL is below 6", false },
	{ "10", "ADDC folds the carry into the source before the flags", false, CARRY_IN },
	{ "11", "ADDC folds the carry into the source before the flags", false, CARRY_IN },
	{ "12", "ADDC folds the carry into the source before the flags", false, CARRY_IN },
	{ "13", "ADDC folds the carry into the source before the flags", false, CARRY_IN },
	{ "14", "ADDC folds the carry into the source before the flags", false, CARRY_IN },
	{ "15", "ADDC folds the carry into the source before the flags", false, CARRY_IN },
	{ "18", "SUBC folds the carry into the source before the flags", false, CARRY_IN },
	{ "19", "SUBC folds the carry into the source before the flags", false, CARRY_IN },
	{ "1A", "SUBC folds the carry into the source before the flags", false, CARRY_IN },
	{ "1B", "SUBC folds the carry into the source before the flags", false, CARRY_IN },
	{ "1C", "SUBC folds the carry into the source before the flags", false, CARRY_IN },
	{ "1D", "SUBC folds the carry into the source before the flags", false, CARRY_IN },
	{ "80.2", "ADDC folds the carry into the source before the flags", false, CARRY_IN },
	{ "80.3", "SUBC folds the carry into the source before the flags", false, CARRY_IN },
	{ "81.2", "ADDC folds the carry into the source before the flags", false, CARRY_IN },
	{ "81.3", "SUBC folds the carry into the source before the flags", false, CARRY_IN },
	{ "82.2", "ADDC folds the carry into the source before the flags", false, CARRY_IN },
	{ "82.3", "SUBC folds the carry into the source before the flags", false, CARRY_IN },
	{ "83.2", "ADDC folds the carry into the source before the flags", false, CARRY_IN },
	{ "83.3", "SUBC folds the carry into the source before the flags", false, CARRY_IN },
};

// whether a case is one the difference covers
bool covers(difference const &d, json_value const &test)
{
	switch (d.when)
	{
	case CARRY_IN:
		return (test["initial"]["regs"]["flags"].as_int() & 1) != 0;
	case SEGMENT_FIELD_4_TO_7:
	{
		// the ModRM byte follows the opcode, after any prefixes
		std::vector<json_value> const &bytes = test["bytes"].items;
		std::size_t i = 0;
		while (i < bytes.size() && (bytes[i].as_int() & 0xe7) == 0x26)
			++i;
		return i + 1 < bytes.size() && ((bytes[i + 1].as_int() >> 3) & 7) >= 4;
	}
	default:
		return true;
	}
}

difference const *difference_of(std::string const &file)
{
	for (difference const &d : differences)
		if (file == d.file)
			return &d;
	return nullptr;
}

struct counts
{
	int passed = 0;
	int expected = 0;
	int failed = 0;
};

// the written byte addresses, while recording
struct write_log
{
	bool recording = false;
	std::set<u32> addresses;
};

template <class Probe>
struct runner_machine
{
	explicit runner_machine(device_type type) : m(type)
	{
		for (u32 port = 0; port < 0xff00; ++port)
			m.io().write_8(port, 0xff);
		address_space &program = m.program();
		if (program.data_width() == 8)
			tap = program.install_write_tap(0, 0xfffff, 0, "written", tap_function<u8>([this] (offs_t offset, u8 &, u8)
			{
				if (log.recording)
					log.addresses.insert(offset & 0xfffff);
			}));
		else
			tap = program.install_write_tap(0, 0xfffff, 0, "written", tap_function<u16>([this] (offs_t offset, u16 &, u16 mask)
			{
				if (!log.recording)
					return;
				if (mask & 0x00ff)
					log.addresses.insert((offset & ~1u) & 0xfffff);
				if (mask & 0xff00)
					log.addresses.insert(((offset & ~1u) + 1) & 0xfffff);
			}));
	}
	machine<Probe> m;
	write_log log;
	memory_passthrough_handler tap;
};

// one case: nothing when it passes, else what differed
template <class Probe>
std::string run_case(runner_machine<Probe> &r, json_value const &test, u16 flag_mask)
{
	auto &cpu = r.m.cpu;
	json_value const &initial = test["initial"];
	json_value const &final_state = test["final"];
	json_value const &regs = initial["regs"];

	static char const *const names[] = { "ax", "cx", "dx", "bx", "sp", "bp", "si", "di" };
	static char const *const seg_names[] = { "es", "cs", "ss", "ds" };
	for (int i = 0; i < 8; ++i)
		cpu.reg(i) = u16(regs[names[i]].as_int());
	for (int i = 0; i < 4; ++i)
		cpu.sreg(i) = u16(regs[seg_names[i]].as_int());
	cpu.m_ip = u16(regs["ip"].as_int());
	cpu.m_native_lock = 1;
	cpu.expand_psw(u16(regs["flags"].as_int()));
	cpu.m_halted = 0;
	cpu.m_no_interrupt = 0;
	cpu.m_pending_irq = 0;
	cpu.m_chain = Probe::CHAIN_NONE;
	for (json_value const &cell : initial["ram"].items)
		r.m.poke(u32(cell.items.at(0).as_int()) & 0xfffff, u8(cell.items.at(1).as_int()));

	std::set<u32> listed;
	for (json_value const &cell : initial["ram"].items)
		listed.insert(u32(cell.items.at(0).as_int()) & 0xfffff);
	for (json_value const &cell : final_state["ram"].items)
		listed.insert(u32(cell.items.at(0).as_int()) & 0xfffff);

	r.log.addresses.clear();
	r.log.recording = true;
	cpu.step();
	r.log.recording = false;

	std::ostringstream diff;
	json_value const *final_regs = final_state.find("regs");
	auto const expected_reg = [&] (char const *name) -> u16
	{
		if (final_regs)
			if (json_value const *v = final_regs->find(name))
				return u16(v->as_int());
		return u16(regs[name].as_int());
	};
	for (int i = 0; i < 8; ++i)
		if (cpu.reg(i) != expected_reg(names[i]))
			diff << util::string_format(" %s=%04X (want %04X)", names[i], cpu.reg(i), expected_reg(names[i]));
	for (int i = 0; i < 4; ++i)
		if (cpu.sreg(i) != expected_reg(seg_names[i]))
			diff << util::string_format(" %s=%04X (want %04X)", seg_names[i], cpu.sreg(i), expected_reg(seg_names[i]));
	if (cpu.m_ip != expected_reg("ip"))
		diff << util::string_format(" ip=%04X (want %04X)", cpu.m_ip, expected_reg("ip"));
	u16 const flags = cpu.compose_psw();
	if ((flags & flag_mask) != (expected_reg("flags") & flag_mask))
		diff << util::string_format(" flags=%04X (want %04X, mask %04X)", flags, expected_reg("flags"), flag_mask);
	for (json_value const &cell : final_state["ram"].items)
	{
		u32 const address = u32(cell.items.at(0).as_int()) & 0xfffff;
		u8 const want = u8(cell.items.at(1).as_int());
		if (r.m.peek(address) != want)
			diff << util::string_format(" [%05X]=%02X (want %02X)", address, r.m.peek(address), want);
	}
	for (u32 address : r.log.addresses)
		if (!listed.count(address))
			diff << util::string_format(" wrote %05X", address);
	return diff.str();
}

template <class Probe>
bool run_all(char const *chip, device_type type, std::vector<std::filesystem::path> const &files, std::map<std::string, std::string> const &undefined)
{
	runner_machine<Probe> r(type);
	counts total;
	bool ok = true;
	for (std::filesystem::path const &path : files)
	{
		std::string const file = path.stem().string();
		difference const *const known = difference_of(file);
		if (known && known->skip)
		{
			std::printf("%s %-5s skipped (%s)\n", chip, file.c_str(), known->reason);
			continue;
		}
		std::ifstream in(path, std::ios::binary);
		std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		json_value cases;
		try
		{
			cases = json_reader::parse(text);
		}
		catch (std::exception const &e)
		{
			std::printf("%s: %s is malformed: %s\n", chip, path.string().c_str(), e.what());
			ok = false;
			continue;
		}
		auto const undefined_flags = undefined.find(file);
		u16 const flag_mask = (undefined_flags != undefined.end()) ? mask_of(undefined_flags->second) : 0xffff;
		counts c;
		std::string first_failure;
		for (json_value const &test : cases.items)
		{
			std::string diff;
			try
			{
				diff = run_case(r, test, flag_mask);
			}
			catch (std::exception const &e)
			{
				diff = std::string(" malformed case: ") + e.what();
			}
			if (diff.empty())
				c.passed++;
			else if (known && covers(*known, test))
				c.expected++;
			else
			{
				c.failed++;
				if (first_failure.empty())
					first_failure = test["name"].text + ":" + diff;
			}
		}
		std::printf("%s %-5s %3d passed, %3d expected (%s), %3d failed%s%s\n", chip, file.c_str(), c.passed, c.expected,
				known ? known->reason : "-", c.failed, first_failure.empty() ? "" : "  first: ", first_failure.c_str());
		total.passed += c.passed;
		total.expected += c.expected;
		total.failed += c.failed;
		if (c.failed)
			ok = false;
	}
	std::printf("%s total: %d passed, %d expected, %d failed\n", chip, total.passed, total.expected, total.failed);
	return ok;
}

} // anonymous namespace

int main(int argc, char *argv[])
{
	if (argc != 2)
	{
		std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
		return 2;
	}
	std::filesystem::path const root(argv[1]);
	std::filesystem::path const folder = root / "v1";
	std::error_code ec;
	if (!std::filesystem::is_directory(folder, ec))
	{
		std::fprintf(stderr, "%s: test data folder %s is missing\n", argv[0], folder.string().c_str());
		return 1;
	}

	// the suite's undefined-flag masks, or the 8086's as documented
	std::map<std::string, std::string> undefined = builtin_undefined;
	std::filesystem::path const metadata_path = root / "metadata.json";
	if (std::filesystem::exists(metadata_path, ec))
	{
		std::ifstream in(metadata_path, std::ios::binary);
		std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		try
		{
			json_value const metadata = json_reader::parse(text);
			undefined.clear();
			for (auto const &[opcode, entry] : metadata["opcodes"].members)
			{
				if (json_value const *flags = entry.find("flags"))
					undefined[opcode] = flags->text;
				if (json_value const *reg = entry.find("reg"))
					for (auto const &[field, sub] : reg->members)
						if (json_value const *flags = sub.find("flags"))
							undefined[opcode + "." + field] = flags->text;
			}
		}
		catch (std::exception const &e)
		{
			std::fprintf(stderr, "%s: %s is malformed: %s\n", argv[0], metadata_path.string().c_str(), e.what());
			return 1;
		}
	}
	else
		std::printf("%s not found: using the 8086's documented undefined flags\n", metadata_path.string().c_str());

	std::vector<std::filesystem::path> files;
	for (auto const &entry : std::filesystem::directory_iterator(folder, ec))
		if (entry.path().extension() == ".json")
			files.push_back(entry.path());
	std::sort(files.begin(), files.end());
	if (files.empty())
	{
		std::fprintf(stderr, "%s: no test files in %s\n", argv[0], folder.string().c_str());
		return 1;
	}

	bool const v30 = run_all<v30_probe>("V30", V30_PROBE, files, undefined);
	bool const v20 = run_all<v20_probe>("V20", V20_PROBE, files, undefined);
	return (v30 && v20) ? 0 : 1;
}
