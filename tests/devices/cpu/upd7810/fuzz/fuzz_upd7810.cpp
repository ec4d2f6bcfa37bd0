// Fuzzing harness for the uPD78xx cores, run by hand.  Each input fills
// the 64 KiB of memory (repeated over the whole space) and, through the
// debugger state, every register; each of the six types then runs a fixed
// budget with its input lines toggled by the input, and each disassembler
// decodes every address of the same bytes.  Nothing may stop the host.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined)
// it is a libFuzzer target; built without, it runs the files named on its
// command line, or a number of pseudo-random memories when given none.

#include "devices/cpu/upd7810/upd7810_test_system.h"

#include "cpu/upd7810/upd7810dasm.h"

#include "utility/fuzz/fuzz_runner.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using namespace upd7810_test;

struct variant_machines
{
	std::vector<std::unique_ptr<machine<runner>>> machines;

	variant_machines()
	{
		for (device_type_record const *type : { &UPD7810_PROBE, &UPD78C10_PROBE, &UPD7807_PROBE, &UPD7801_PROBE,
				&UPD78C05_PROBE, &UPD78C06_PROBE })
			machines.push_back(std::make_unique<machine<runner>>(*type));
	}
};

// the memory as the disassemblers read it
class memory_buffer : public util::disasm_interface::data_buffer
{
public:
	memory_buffer(std::uint8_t const *data, std::size_t size) : m_data(data), m_size(size) { }
	std::uint8_t r8(std::uint32_t pc) const override { return m_data[(pc & 0xffff) % m_size]; }
	std::uint16_t r16(std::uint32_t pc) const override { return std::uint16_t(r8(pc) | (r8(pc + 1) << 8)); }
	std::uint32_t r32(std::uint32_t pc) const override { return r16(pc) | (std::uint32_t(r16(pc + 2)) << 16); }
	std::uint64_t r64(std::uint32_t pc) const override { return r32(pc) | (std::uint64_t(r32(pc + 4)) << 32); }

private:
	std::uint8_t const *m_data;
	std::size_t m_size;
};

void run_input(std::uint8_t const *data, std::size_t size)
{
	static variant_machines all;
	if (size == 0)
		return;
	for (auto &m : all.machines)
	{
		for (u32 a = 0; a < 0x10000; ++a)
			m->poke(u16(a), data[a % size]);
		m->reset();
		// every register the debugger shows takes bytes of the input
		std::size_t pos = 0;
		for (auto const &entry : m->state().state_entries())
		{
			if (entry->index() <= 0)
				continue;
			u64 value = 0;
			for (int i = 0; i < 2; ++i)
				value = (value << 8) | data[pos++ % size];
			m->state().set_state_int(entry->index(), value);
		}
		for (int slice = 0; slice < 64; ++slice)
		{
			u8 const lines = data[(pos + slice) % size];
			m->cpu.line(0, lines & 1);
			m->cpu.line(1, (lines >> 1) & 1);
			m->cpu.line(2, (lines >> 2) & 1);
			m->cpu.line(INPUT_LINE_NMI, (lines >> 3) & 1);
			m->cpu.run(2000);
		}
		m->log.clear();
	}

	memory_buffer const buffer(data, size);
	upd7810_disassembler d7810;
	upd7807_disassembler d7807;
	upd7801_disassembler d7801;
	upd78c05_disassembler d78c05;
	for (util::disasm_interface *dasm : { static_cast<util::disasm_interface *>(&d7810), static_cast<util::disasm_interface *>(&d7807),
			static_cast<util::disasm_interface *>(&d7801), static_cast<util::disasm_interface *>(&d78c05) })
	{
		for (u32 pc = 0; pc < std::min<u32>(0x10000, u32(size)); ++pc)
		{
			std::ostringstream text;
			std::uint32_t const result = dasm->disassemble(text, pc, buffer, buffer);
			if ((result & 0xffff) == 0 || (result & 0xffff) > 4)
				std::abort();
		}
	}
}

} // anonymous namespace

VORN_FUZZ_LIBFUZZER_ENTRY(run_input)

#ifndef VORN_LIBFUZZER
int main(int argc, char **argv)
{
	return vorn_test::run_memory_images(argc, argv, 16, run_input);
}
#endif
