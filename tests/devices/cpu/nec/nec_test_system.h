// A bare system around one NEC V-series processor: RAM over the program
// space (1 MiB on the V20 and V30, 2 MiB from 0 on the V33), I/O ports
// 0000-FEFF as RAM, the log captured, and the
// processor's registers and timeslice reachable directly.
//
// Include from one source per program: it defines device types.
#pragma once

#include "cpu/nec/nec.h"

#include "media/romentry.h"
#include "memory/addrmap.h"

#include "devices/cpu/cpu_test_system.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nec_test {

// a budget of cycles, or one whole instruction
class runner : public cpu_test::runner
{
public:
	// runs one whole instruction, its prefixes included
	virtual int step() = 0;
};

template <class Base>
class probe : public cpu_test::timeslice_probe<Base, runner>
{
public:
	using cpu_test::timeslice_probe<Base, runner>::timeslice_probe;

	int step() override
	{
		int used = 0;
		do
			used += this->run(1);
		while (this->m_chain != Base::CHAIN_NONE);
		return used;
	}

	u16 &reg(int r) { return this->m_regs.w[r]; }
	u8 &reg8(int r) { return this->m_regs.b[r]; }
	u16 &sreg(int s) { return this->m_sregs[s]; }

	using Base::m_regs;
	using Base::m_sregs;
	using Base::m_ip;
	using Base::m_prev_ip;
	using Base::m_TF;
	using Base::m_IF;
	using Base::m_DF;
	using Base::m_MF;
	using Base::m_native_lock;
	using Base::m_pending_irq;
	using Base::m_no_interrupt;
	using Base::m_halted;
	using Base::m_prefetch_count;
	using Base::m_prefetch_reset;
	using Base::m_xa;
	using Base::m_chain;
	using Base::m_cycles_left;
	using Base::compose_psw;
	using Base::expand_psw;
	using Base::v33_translate;
	using Base::CHAIN_NONE;
};

using v20_probe = probe<v20_device>;
using v30_probe = probe<v30_device>;
using v33_probe = probe<v33_device>;

} // namespace nec_test

DEFINE_DEVICE_TYPE(V20_PROBE, nec_test::v20_probe, "v20probe", "V20 probe")
DEFINE_DEVICE_TYPE(V30_PROBE, nec_test::v30_probe, "v30probe", "V30 probe")
DEFINE_DEVICE_TYPE(V33_PROBE, nec_test::v33_probe, "v33probe", "V33 probe")

namespace nec_test {

// the processor of the type with RAM over its program space and ports
inline void configure(machine_config &config, device_t &owner, device_type_record const &type)
{
	auto &memory = dynamic_cast<device_memory_interface &>(cpu_test::add_cpu(config, owner, type, 8'000'000));
	bool const v33 = &type == &V33_PROBE;
	memory.set_address_map(AS_PROGRAM, address_map_delegate([v33] (address_map &map)
	{
		map(0x000000, v33 ? 0x1fffff : 0xfffff).ram();
	}, "program"));
	memory.set_address_map(AS_IO, address_map_delegate([] (address_map &map)
	{
		map(0x0000, 0xfeff).ram();
	}, "io"));
}

template <class Probe>
struct machine : cpu_test::started_machine<Probe, u32>
{
	explicit machine(device_type type) :
		cpu_test::started_machine<Probe, u32>(
				[cpu = &type] (machine_config &config, device_t &owner) { configure(config, owner, *cpu); },
				cpu_test::debugging::off)
	{
	}

	address_space &io() { return this->space(AS_IO); }
};

} // namespace nec_test
