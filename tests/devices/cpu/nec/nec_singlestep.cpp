// Runs the third-party 8086 per-instruction vectors on the V30 and the V20:
// each case loads the registers and memory, runs one instruction with its
// prefixes, and compares the registers, the flags under the 8086's
// undefined-flag mask, the memory, and the addresses written.  Cycles and
// the prefetch queue are not compared.  Every case starts with the ports
// reading FFh, whatever the cases before it wrote.  Where the NEC parts are
// documented to differ from the 8086, the mismatching cases are counted as
// expected, with the rule of the processor they follow; every other
// mismatch fails.  Counts are printed per file.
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

// Starts with all 16 flags compared and clears one bit for each undefined flag. "oac" clears
// 0800h, 0010h and 0001h, giving F7EEh; an empty string leaves FFFFh, so every flag counts. A
// letter not in the switch changes nothing.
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

// files the NEC parts run differently, or not at all: each with the rule of
// the processor it follows and the cases the rule covers
enum : int { ANY_CASE, CARRY_IN, SEGMENT_FIELD_4_TO_7, PUSH_SP };

// One row ties a test file to a departure from the 8086. run_all looks the row up once per file,
// then asks covers() about each mismatching case, so a row never turns a matching case into
// anything but a pass.
struct difference
{
	// Must equal the file's name without ".json", case included: "F6.7" for F6.7.json.
	char const *file;
	// Printed as it stands in the file's result line, or in the skip message.
	char const *reason;
	bool skip;   // the opcode is another instruction on the NEC parts: not run
	// Narrows the row to some of the file's cases. Rows that leave it out cover every case, and it
	// has no effect on rows with skip set, since those files are never opened.
	int when = ANY_CASE;
};

// rules that several files follow
constexpr char const SHLA_RULE[] = "the shift group's reg field 6 (SHLA) is undefined: logged, nothing written, no flag changed";
constexpr char const UNARY_FIELD_1_RULE[] = "the unary group's reg field 1 is undefined: logged after the operand read, no TEST";
constexpr char const NEG_RULE[] = "NEG sets CY when the operand is not 0 and S, Z, P from the result; V and AC keep their values";
constexpr char const SIGNED_DIV_RULE[] = "signed DIV refuses only quotients above the register's positive range (negative ones are truncated), and a divide error pushes the PSW as the NEC keeps it";
constexpr char const DIVIDE_ERROR_RULE[] = "a divide error pushes the PSW as the NEC keeps it";
constexpr char const SEGMENT_FIELD_RULE[] = "segment register fields 4-7 name no register: the move is logged as invalid and stores nothing";
constexpr char const ADDC_RULE[] = "ADDC adds the carry to the source before the flags are taken, so a source of FFh or FFFFh with carry in counts as 100h or 10000h";
constexpr char const SUBC_RULE[] = "SUBC subtracts the source plus the carry, that sum formed before the flags are taken, so a source of FFh or FFFFh with carry in counts as 100h or 10000h";
constexpr char const NO_NATIVE_OPERATION_RULE[] = "the opcode has no native operation: it is logged as invalid and skipped";

// difference_of() takes the first row whose name matches, so a second row for the same file would
// never be reached.
difference const differences[] = {
	{ "0F", "0F opens the NEC's extended page of two-byte instructions; there is no POP PS", true },
	{ "60", "60 is PUSH R, which pushes all eight registers", true },
	{ "61", "61 is POP R, which pops all eight registers", true },
	{ "62", "62 is CHKIND, the bound check of an index", true },
	{ "63", NO_NATIVE_OPERATION_RULE, true },
	{ "64", "64 is the REPNC prefix, repeat while no carry", true },
	{ "65", "65 is the REPC prefix, repeat while carry", true },
	{ "66", NO_NATIVE_OPERATION_RULE, true },
	{ "67", NO_NATIVE_OPERATION_RULE, true },
	{ "68", "68 is PUSH of a word immediate", true },
	{ "69", "69 is MUL of a register by a word immediate", true },
	{ "6A", "6A is PUSH of a sign-extended byte immediate", true },
	{ "6B", "6B is MUL of a register by a sign-extended byte immediate", true },
	{ "6C", "6C is INMB, the byte string input", true },
	{ "6D", "6D is INMW, the word string input", true },
	{ "6E", "6E is OUTMB, the byte string output", true },
	{ "6F", "6F is OUTMW, the word string output", true },
	{ "C0", "C0 is the byte shift group by an immediate count", true },
	{ "C1", "C1 is the word shift group by an immediate count", true },
	{ "C8", "C8 is PREPARE, the stack frame entry", true },
	{ "C9", "C9 is DISPOSE, the stack frame exit", true },
	{ "F1", "F1 has no native operation: it is logged as invalid and skipped, not taken as LOCK", true },
	{ "D0.6", SHLA_RULE, false },
	{ "D1.6", SHLA_RULE, false },
	{ "D2.6", SHLA_RULE, false },
	{ "D3.6", SHLA_RULE, false },
	{ "F6.1", UNARY_FIELD_1_RULE, false },
	{ "F7.1", UNARY_FIELD_1_RULE, false },
	{ "FF.7", "the word group's reg field 7 is undefined: logged after the operand read, no PUSH", false },
	{ "FF.6", "PUSH r/m16 pushes the operand as read before SP moves, so FF F4 (PUSH SP) pushes the old SP", false, PUSH_SP },
	{ "F6.3", NEG_RULE, false },
	{ "F7.3", NEG_RULE, false },
	{ "F6.7", SIGNED_DIV_RULE, false },
	{ "F7.7", SIGNED_DIV_RULE, false },
	{ "F6.6", DIVIDE_ERROR_RULE, false },
	{ "F7.6", DIVIDE_ERROR_RULE, false },
	{ "D4", "CVTBD divides AL by 10 whatever its immediate byte, and takes S, Z, P from the whole of AW", false },
	{ "D5", "CVTDB multiplies AH by 10 whatever its immediate byte", false },
	{ "8C", SEGMENT_FIELD_RULE, false, SEGMENT_FIELD_4_TO_7 },
	{ "8E", SEGMENT_FIELD_RULE, false, SEGMENT_FIELD_4_TO_7 },
	{ "37", "ADJBA adds 2 to AH, not 1, when the adjusted AL is above F9h", false },
	{ "3F", "ADJBS takes 2 from AH, not 1, when the adjusted AL is below 6", false },
	{ "10", ADDC_RULE, false, CARRY_IN },
	{ "11", ADDC_RULE, false, CARRY_IN },
	{ "12", ADDC_RULE, false, CARRY_IN },
	{ "13", ADDC_RULE, false, CARRY_IN },
	{ "14", ADDC_RULE, false, CARRY_IN },
	{ "15", ADDC_RULE, false, CARRY_IN },
	{ "18", SUBC_RULE, false, CARRY_IN },
	{ "19", SUBC_RULE, false, CARRY_IN },
	{ "1A", SUBC_RULE, false, CARRY_IN },
	{ "1B", SUBC_RULE, false, CARRY_IN },
	{ "1C", SUBC_RULE, false, CARRY_IN },
	{ "1D", SUBC_RULE, false, CARRY_IN },
	{ "80.2", ADDC_RULE, false, CARRY_IN },
	{ "80.3", SUBC_RULE, false, CARRY_IN },
	{ "81.2", ADDC_RULE, false, CARRY_IN },
	{ "81.3", SUBC_RULE, false, CARRY_IN },
	{ "82.2", ADDC_RULE, false, CARRY_IN },
	{ "82.3", SUBC_RULE, false, CARRY_IN },
	{ "83.2", ADDC_RULE, false, CARRY_IN },
	{ "83.3", SUBC_RULE, false, CARRY_IN },
};

// the ModRM byte of a case: the byte after the opcode, which follows any
// segment prefixes; -1 when the case has none
int modrm_of(json_value const &test)
{
	// The mask E7h drops bits 3 and 4, which number the segment, so 26h, 2Eh, 36h and 3Eh all
	// compare equal to 26h. For 26 8C E0 the loop stops at index 1, the opcode, and E0h is
	// returned.
	std::vector<json_value> const &bytes = test["bytes"].items;
	std::size_t i = 0;
	while (i < bytes.size() && (bytes[i].as_int() & 0xe7) == 0x26)
		++i;
	return (i + 1 < bytes.size()) ? int(bytes[i + 1].as_int()) : -1;
}

// whether a case is one the difference covers
bool covers(difference const &d, json_value const &test)
{
	switch (d.when)
	{
	// Bit 0 of the starting flags is CY. With it clear, adding the carry to the source first
	// changes nothing, so a mismatch in such a case is still a failure.
	case CARRY_IN:
		return (test["initial"]["regs"]["flags"].as_int() & 1) != 0;
	// Bits 3-5 of the ModRM byte are the segment field: E0h gives 4 and is covered, D8h gives 3
	// (the last real segment register) and is not.
	case SEGMENT_FIELD_4_TO_7:
		return ((modrm_of(test) >> 3) & 7) >= 4;
	// F4h is mode 3, reg field 6, r/m 4: PUSH with SP itself as the operand. Other PUSH forms in
	// the file have to match the 8086.
	case PUSH_SP:
		return modrm_of(test) == 0xf4;
	default:
		return true;
	}
}

// Null when the file has no row, which makes each of its mismatches a failure.
difference const *difference_of(std::string const &file)
{
	for (difference const &d : differences)
		if (file == d.file)
			return &d;
	return nullptr;
}

// Each case run adds to exactly one of the three; skipped files add to none.
struct counts
{
	int passed = 0;
	int expected = 0;
	int failed = 0;
};

// the written byte addresses, while recording, and the ports written since
// they were last set back
struct write_log
{
	// Set only around the instruction under test, so that writes made while preparing a case are
	// not taken for the processor's own.
	bool recording = false;
	std::set<u32> addresses;
	std::set<u32> ports;
};

// notes every byte address of [0, end] written while recording, wrapped
// as the space's addresses wrap
memory_passthrough_handler log_writes(address_space &space, offs_t end, offs_t wrap, bool const &recording, std::set<u32> &into)
{
	// The tap's type has to fit the width of the space's data bus. On an 8-bit bus each write is
	// one byte, so its offset is already the byte address. The lambdas keep references to the flag
	// and the set, which must therefore outlive the tap.
	if (space.data_width() == 8)
		return space.install_write_tap(0, end, 0, "written", tap_function<u8>([&recording, &into, wrap] (offs_t offset, u8 &, u8)
		{
			if (recording)
				into.insert(offset & wrap);
		}));
	// On a 16-bit bus the mask tells which halves of the word were written: the low half is the
	// even address, the high half the odd one. Offset 12344h with mask FF00h notes only 12345h,
	// and with mask FFFFh both bytes.
	return space.install_write_tap(0, end, 0, "written", tap_function<u16>([&recording, &into, wrap] (offs_t offset, u16 &, u16 mask)
	{
		if (!recording)
			return;
		if (mask & 0x00ff)
			into.insert((offset & ~1u) & wrap);
		if (mask & 0xff00)
			into.insert(((offset & ~1u) + 1) & wrap);
	}));
}

// the suite's ports read FFh (an open bus) in every case
constexpr u8 OPEN_PORT = 0xff;
// Has to agree with the end of the port RAM that configure() maps, as both the filling with FFh
// and the port tap stop here.
constexpr offs_t LAST_PORT = 0xfeff;

// The processor, its write log and the two taps that fill the log, kept together for a whole run
// over the files. The taps hold references into log, so a copied or moved object would have taps
// still pointing at the old one.
template <class Probe>
struct runner_machine
{
	explicit runner_machine(device_type type) : m(type)
	{
		// Fills the ports once, before the port tap exists. After that only ports in the log need
		// restoring, which spares a pass over some 65,000 ports for each case.
		for (u32 port = 0; port <= LAST_PORT; ++port)
			m.io().write_8(port, OPEN_PORT);
		tap = log_writes(m.program(), 0xfffff, 0xfffff, log.recording, log.addresses);
		port_tap = log_writes(m.io(), LAST_PORT, 0xffff, log.recording, log.ports);
	}

	// the ports the last case wrote read FFh again
	void reopen_ports()
	{
		// Recording is off here, so these writes add nothing to the set while it is being walked.
		for (u32 port : log.ports)
			m.io().write_8(port, OPEN_PORT);
		log.ports.clear();
	}

	// Members are destroyed in reverse order: the taps go first, then the log they refer to, then
	// the machine they were installed on.
	machine<Probe> m;
	write_log log;
	memory_passthrough_handler tap;
	memory_passthrough_handler port_tap;
};

// one case: nothing when it passes, else what differed
template <class Probe>
std::string run_case(runner_machine<Probe> &r, json_value const &test, u16 flag_mask)
{
	auto &cpu = r.m.cpu;
	// Uses the port log of the case before, so it must come before this case's instruction starts
	// adding to that log.
	r.reopen_ports();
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
	// Must be set before expand_psw(): while the lock holds, a flags word with bit 15 clear leaves
	// the mode flag on, and the processor stays in native mode instead of entering 8080 emulation.
	cpu.m_native_lock = 1;
	cpu.expand_psw(u16(regs["flags"].as_int()));
	// The machine is shared by all cases, so what the last instruction left behind is cleared.
	// After a HALT, for example, m_halted is 1 and the next case would not run its instruction.
	cpu.m_halted = 0;
	cpu.m_no_interrupt = 0;
	cpu.m_pending_irq = 0;
	cpu.m_chain = Probe::CHAIN_NONE;
	// Only the listed cells are set; the rest of memory keeps what earlier cases left there.
	// Addresses are cut to 20 bits. A cell with fewer than two numbers makes at() throw, which
	// run_all reports as a malformed case.
	for (json_value const &cell : initial["ram"].items)
		r.m.poke(u32(cell.items.at(0).as_int()) & 0xfffff, u8(cell.items.at(1).as_int()));

	// The addresses the instruction may write: any that the case names before or after it. They
	// are cut to 20 bits like the logged ones, so the two can be compared.
	std::set<u32> listed;
	for (json_value const &cell : initial["ram"].items)
		listed.insert(u32(cell.items.at(0).as_int()) & 0xfffff);
	for (json_value const &cell : final_state["ram"].items)
		listed.insert(u32(cell.items.at(0).as_int()) & 0xfffff);

	// The log is emptied before recording starts, or the writes of the previous case would be held
	// against this one. The ports are left alone, as reopen_ports() clears those itself.
	r.log.addresses.clear();
	r.log.recording = true;
	// Calls run(1) until no prefix is waiting for its instruction, so a segment override or a
	// repeat prefix is executed together with what it applies to.
	cpu.step();
	r.log.recording = false;

	std::ostringstream diff;
	// A register the final state leaves out is expected to be unchanged, so the lookup falls back
	// to its initial value. This also catches an instruction that alters a register it should
	// leave alone.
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
	// Undefined bits are removed from both sides. With "a" undefined the mask is FFEFh, so F012h
	// and F002h agree, while F003h and F002h still differ in CY.
	if ((flags & flag_mask) != (expected_reg("flags") & flag_mask))
		diff << util::string_format(" flags=%04X (want %04X, mask %04X)", flags, expected_reg("flags"), flag_mask);
	for (json_value const &cell : final_state["ram"].items)
	{
		u32 const address = u32(cell.items.at(0).as_int()) & 0xfffff;
		u8 const want = u8(cell.items.at(1).as_int());
		if (r.m.peek(address) != want)
			diff << util::string_format(" [%05X]=%02X (want %02X)", address, r.m.peek(address), want);
	}
	// Goes by address, not by content: a stray write is reported even when it stores the value
	// that was already there.
	for (u32 address : r.log.addresses)
		if (!listed.count(address))
			diff << util::string_format(" wrote %05X", address);
	// Each entry starts with a space, so the caller can put the text straight after the case's
	// name and a colon. An empty string is the sign of a pass.
	return diff.str();
}

// Runs every file on one processor and prints a line for each. The result is false when a case
// fails or a file cannot be parsed; skipped files and expected differences leave it true.
template <class Probe>
bool run_all(char const *chip, device_type type, std::vector<std::filesystem::path> const &files, std::map<std::string, std::string> const &undefined)
{
	runner_machine<Probe> r(type);
	counts total;
	bool ok = true;
	for (std::filesystem::path const &path : files)
	{
		// stem() removes only the last extension, so F6.7.json gives "F6.7", the form of the keys
		// in both the difference table and the undefined-flag map.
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
			// A file that does not parse fails the run, but the remaining files are still tried.
			std::printf("%s: %s is malformed: %s\n", chip, path.string().c_str(), e.what());
			ok = false;
			continue;
		}
		auto const undefined_flags = undefined.find(file);
		// A file with no entry has all 16 flag bits compared.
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
				// The message serves as the difference text, so a case that throws can never count
				// as passed.
				diff = std::string(" malformed case: ") + e.what();
			}
			// The order matters: a covered case that agrees with the 8086 is still a pass. In file
			// 10, a mismatch that began with flags F003h is expected, while one that began with
			// F002h fails.
			if (diff.empty())
				c.passed++;
			else if (known && covers(*known, test))
				c.expected++;
			else
			{
				c.failed++;
				// Keeps only the first failing case, so each file prints one line however many of
				// its cases fail.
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

// Returns 0 when both processors pass, 1 for failing cases or unusable test data, and 2 for a
// wrong argument count.
int main(int argc, char *argv[])
{
	if (argc != 2)
	{
		std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
		return 2;
	}
	std::filesystem::path const root(argv[1]);
	std::filesystem::path const folder = root / "v1";
	// With an error code passed in, a path that cannot be examined gives false instead of
	// throwing, and ends in the message below.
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
			// The file's masks replace the built-in ones outright rather than adding to them. The
			// table is emptied only once parsing has succeeded.
			undefined.clear();
			for (auto const &[opcode, entry] : metadata["opcodes"].members)
			{
				if (json_value const *flags = entry.find("flags"))
					undefined[opcode] = flags->text;
				// Opcodes that are groups hold one entry for each reg field. Opcode "F6" with
				// field "4" is stored as "F6.4", the name of the test file for that form.
				if (json_value const *reg = entry.find("reg"))
					for (auto const &[field, sub] : reg->members)
						if (json_value const *flags = sub.find("flags"))
							undefined[opcode + "." + field] = flags->text;
			}
		}
		catch (std::exception const &e)
		{
			std::fprintf(stderr, "%s: %s is malformed: %s\n", argv[0], metadata_path.string().c_str(), e.what());
			// A damaged metadata file ends the program; the built-in masks stand in only for an
			// absent one.
			return 1;
		}
	}
	else
		std::printf("%s not found: using the 8086's documented undefined flags\n", metadata_path.string().c_str());

	std::vector<std::filesystem::path> files;
	// A folder that cannot be read yields no entries, so it is reported by the check for an empty
	// list. Only the last extension counts: a name ending in .json.gz is passed over.
	for (auto const &entry : std::filesystem::directory_iterator(folder, ec))
		if (entry.path().extension() == ".json")
			files.push_back(entry.path());
	// Directory order is unspecified; sorting keeps the printed results in the same order from run
	// to run.
	std::sort(files.begin(), files.end());
	if (files.empty())
	{
		std::fprintf(stderr, "%s: no test files in %s\n", argv[0], folder.string().c_str());
		return 1;
	}

	// Both runs are finished before their results are combined, so a failure on the V30 does not
	// keep the V20 from being tested.
	bool const v30 = run_all<v30_probe>("V30", V30_PROBE, files, undefined);
	bool const v20 = run_all<v20_probe>("V20", V20_PROBE, files, undefined);
	return (v30 && v20) ? 0 : 1;
}
