// A bare system around one 6800-family processor for the test programs:
// 64 KiB of RAM in the program space under the processor's own internal
// map, the log captured, and the processor's registers and timeslice
// reachable directly.  Test programs are assembled at build time into
// S-records, which load_srecords() reads.
//
// Include from one source per program: it defines device types.
#pragma once

#include "cpu/m6800/m6800.h"
#include "cpu/m6800/m6801.h"

#include "media/romentry.h"
#include "memory/addrmap.h"

#include "devices/cpu/cpu_test_system.h"

#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace m6800_test {

using cpu_test::runner;

// the registers of any family member, and its timeslice
template <class Base>
class probe : public cpu_test::timeslice_probe<Base>
{
public:
	using cpu_test::timeslice_probe<Base>::timeslice_probe;

	u8 a() const { return this->m_d.b.h; }
	u8 b() const { return this->m_d.b.l; }

	using Base::m_pc;
	using Base::m_ppc;
	using Base::m_s;
	using Base::m_x;
	using Base::m_d;
	using Base::m_cc;
	using Base::m_wai_state;
	using Base::m_nmi_pending;
	using Base::m_nmi_state;
	using Base::m_irq_state;
	using Base::m_cycles_left;
	using Base::m_opcode_handlers;
	using Base::m_cycle_table;
	using Base::input_line_count;
	using Base::convert_clocks_to_cycles;
	using Base::convert_cycles_to_clocks;
};

// the single-chip members with their on-chip state
template <class Base>
class probe6801 : public probe<Base>
{
public:
	using probe<Base>::probe;

	using Base::m_port_ddr;
	using Base::m_port_data;
	using Base::m_p3csr;
	using Base::m_tcsr;
	using Base::m_pending_tcsr;
	using Base::m_irq2;
	using Base::m_counter;
	using Base::m_output_compare;
	using Base::m_timer_over;
	using Base::m_timer_next;
	using Base::m_input_capture;
	using Base::m_trcsr;
	using Base::m_rmcr;
	using Base::m_tx;
	using Base::m_txstate;
	using Base::m_port2_written;
	using Base::m_ram_ctrl;
	using Base::m_sc1_state;
	using Base::m_port3_latched;
	using Base::m_rdr;
	using Base::m_tdr;
	using Base::m_rxbits;
	using Base::m_txbits;
	using Base::sci_receive_bit;
	using Base::sci_transmit_bit;
};

// the HD6301X and HD6301Y forms with their timer 2 and port 6 state
template <class Base>
class probe6301x : public probe6801<Base>
{
public:
	using probe6801<Base>::probe6801;

	using Base::m_tcsr2;
	using Base::m_output_compare2;
	using Base::m_t2cnt;
	using Base::m_tconr;
	using Base::m_tcsr3;
	using Base::m_tout3;
	using Base::m_portx_ddr;
	using Base::m_portx_data;
	using Base::advance_timer2;
	using Base::read_port5;
	using Base::read_port6;
	using Base::write_port6;
	using Base::consume_cycles;
};

template <class Base>
class probe6301y : public probe6301x<Base>
{
public:
	using probe6301x<Base>::probe6301x;

	using Base::m_p6csr;
	using Base::m_p6csr_clear_pending;
};

using m6800_probe = probe<m6800_cpu_device>;
using m6802_probe = probe<m6802_cpu_device>;
using nsc8105_probe = probe<nsc8105_cpu_device>;
using m6801_probe = probe6801<m6801_cpu_device>;
using m6803_probe = probe6801<m6803_cpu_device>;
using m6803e_probe = probe6801<m6803e_cpu_device>;
using hd6301v1_probe = probe6801<hd6301v1_cpu_device>;
using hd6301x0_probe = probe6301x<hd6301x0_cpu_device>;
using hd6301y0_probe = probe6301y<hd6301y0_cpu_device>;

} // namespace m6800_test

DEFINE_DEVICE_TYPE(M6800_PROBE, m6800_test::m6800_probe, "m6800probe", "MC6800 probe")
DEFINE_DEVICE_TYPE(M6802_PROBE, m6800_test::m6802_probe, "m6802probe", "MC6802 probe")
DEFINE_DEVICE_TYPE(NSC8105_PROBE, m6800_test::nsc8105_probe, "nsc8105probe", "NSC8105 probe")
DEFINE_DEVICE_TYPE(M6801_PROBE, m6800_test::m6801_probe, "m6801probe", "MC6801 probe")
DEFINE_DEVICE_TYPE(M6803_PROBE, m6800_test::m6803_probe, "m6803probe", "MC6803 probe")
DEFINE_DEVICE_TYPE(M6803E_PROBE, m6800_test::m6803e_probe, "m6803eprobe", "MC6803E probe")
DEFINE_DEVICE_TYPE(HD6301V1_PROBE, m6800_test::hd6301v1_probe, "hd6301v1probe", "HD6301V1 probe")
DEFINE_DEVICE_TYPE(HD6301X0_PROBE, m6800_test::hd6301x0_probe, "hd6301x0probe", "HD6301X0 probe")
DEFINE_DEVICE_TYPE(HD6301Y0_PROBE, m6800_test::hd6301y0_probe, "hd6301y0probe", "HD6301Y0 probe")

namespace m6800_test {

// one Motorola S-record file: the data records' bytes by address
struct srecord_image
{
	std::vector<std::pair<u16, u8>> bytes;
};

inline u8 hex_byte(std::string const &line, std::size_t pos)
{
	if (pos + 2 > line.size())
		throw std::runtime_error("truncated S-record: " + line);
	return u8(std::stoul(line.substr(pos, 2), nullptr, 16));
}

inline srecord_image load_srecords(std::string const &path)
{
	std::ifstream in(path);
	if (!in)
		throw std::runtime_error("cannot open " + path);
	srecord_image image;
	std::string line;
	while (std::getline(in, line))
	{
		while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
			line.pop_back();
		if (line.size() < 4 || line[0] != 'S')
			continue;
		if (line[1] != '1')
			continue;   // only 16-bit data records carry bytes; S9 ends the file
		unsigned const count = hex_byte(line, 2);
		u8 sum = u8(count);
		u16 const address = u16((hex_byte(line, 4) << 8) | hex_byte(line, 6));
		sum += u8(address >> 8) + u8(address);
		for (unsigned i = 0; i + 3 < count; ++i)
		{
			u8 const data = hex_byte(line, 8 + 2 * i);
			sum += data;
			image.bytes.emplace_back(u16(address + i), data);
		}
		sum += hex_byte(line, 8 + 2 * (count - 3));
		if (sum != 0xff)
			throw std::runtime_error("bad S-record checksum: " + line);
	}
	return image;
}

// the machine, started; the processor is reset and ready to run
template <class Probe>
struct machine : cpu_test::started_machine<Probe, u16>
{
	machine(device_type type, u32 clock = 4'000'000, std::function<void (device_t &)> extra = nullptr, cpu_test::debugging debug = cpu_test::debugging::off) :
		cpu_test::started_machine<Probe, u16>(
				[cpu = &type, clock, extra = std::move(extra)] (machine_config &config, device_t &owner) { cpu_test::add_cpu_over_ram(config, owner, *cpu, clock, extra); },
				debug)
	{
	}

	using cpu_test::started_machine<Probe, u16>::load;
	void poke_word(u16 address, u16 data) { this->poke(address, u8(data >> 8)); this->poke(u16(address + 1), u8(data)); }
	void load(srecord_image const &image)
	{
		for (auto const &[address, data] : image.bytes)
			this->poke(address, data);
	}
	// reset from a vector the test sets
	void reset_to(u16 address)
	{
		poke_word(0xfffe, address);
		this->reset();
	}
};

} // namespace m6800_test
