// Fuzzing harness for the NEC V-series cores, run by hand.  Each input fills
// the first 64 KiB of memory (repeated over the whole 1 MiB) and every
// register, and each type runs a fixed budget in native mode and again in
// the 8080 emulation mode with its input lines toggled by the input; the
// disassembler decodes every address of the same bytes in both modes.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined)
// it is a libFuzzer target; built without, it runs the files named on its
// command line, or a number of pseudo-random memories when given none.

#include "devices/cpu/nec/nec_test_system.h"

#include "cpu/nec/necdasm.h"

#include "utility/fuzz/fuzz_runner.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using namespace nec_test;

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

class fixed_mode : public nec_disassembler::config
{
public:
	explicit fixed_mode(int mode) : m_mode(mode) { }
	int current_mode() const override { return m_mode; }

private:
	int m_mode;
};

template <class Probe>
void run_type(device_type type, std::uint8_t const *data, std::size_t size)
{
	static std::map<device_type_record const *, std::unique_ptr<machine<Probe>>> machines;
	auto &slot = machines[&type];
	if (!slot)
		slot = std::make_unique<machine<Probe>>(type);
	machine<Probe> &m = *slot;
	for (int mode = 1; mode >= 0; --mode)
	{
		for (u32 a = 0; a < 0x100000; ++a)
			m.poke(a, data[a % size]);
		m.reset();
		for (int i = 0; i < 8; ++i)
			m.cpu.reg(i) = u16(data[(2 * i) % size] | (data[(2 * i + 1) % size] << 8));
		for (int i = 0; i < 4; ++i)
			m.cpu.sreg(i) = u16(data[(16 + 2 * i) % size] | (data[(17 + 2 * i) % size] << 8));
		m.cpu.expand_psw(u16(data[24 % size] | (data[25 % size] << 8)));
		if (mode == 0 && &type != &V33_PROBE)
		{
			m.cpu.m_native_lock = 0;
			m.cpu.m_MF = 0;
		}
		for (int slice = 0; slice < 32; ++slice)
		{
			u8 const lines = data[(32 + slice) % size];
			m.cpu.line(0, lines & 1);
			m.cpu.line(20, (lines >> 1) & 1);
			m.cpu.line(INPUT_LINE_NMI, (lines >> 2) & 1);
			m.cpu.run(2000);
		}
		m.log.clear();
	}
}

void run_input(std::uint8_t const *data, std::size_t size)
{
	if (size == 0)
		return;
	run_type<v20_probe>(V20_PROBE, data, size);
	run_type<v30_probe>(V30_PROBE, data, size);
	run_type<v33_probe>(V33_PROBE, data, size);

	memory_buffer const buffer(data, size);
	for (int mode = 0; mode < 2; ++mode)
	{
		fixed_mode const config(mode);
		nec_disassembler dasm(config);
		for (u32 pc = 0; pc < std::min<u32>(0x10000, u32(size)); ++pc)
		{
			std::ostringstream text;
			std::uint32_t const length = dasm.disassemble(text, pc, buffer, buffer) & 0xffff;
			if (length == 0 || length > 9)
				std::abort();
		}
	}
}

} // anonymous namespace

VORN_FUZZ_LIBFUZZER_ENTRY(run_input)

#ifndef VORN_LIBFUZZER
int main(int argc, char **argv)
{
	return vorn_test::run_memory_images(argc, argv, 8, run_input);
}
#endif
