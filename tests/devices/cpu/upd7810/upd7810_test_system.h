// A bare system around one uPD78xx processor: 64 KiB of RAM in the
// program space under the processor's internal map, a 4 KiB region for
// the uPD78C06's mask ROM, the log captured, and the processor's
// registers and timeslice reachable directly.  Test programs are byte
// tables with their source as comments.
//
// Include from one source per program: it defines device types.
#pragma once

#include "cpu/upd7810/upd7810.h"

#include "media/romentry.h"
#include "memory/addrmap.h"

#include "devices/cpu/cpu_test_system.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace upd7810_test {

using cpu_test::runner;

// the registers of any family member, and its timeslice
template <class Base>
class probe : public cpu_test::timeslice_probe<Base>
{
public:
	using cpu_test::timeslice_probe<Base>::timeslice_probe;

	u8 &a() { return this->m_va.b.l; }
	u8 &v() { return this->m_va.b.h; }
	u8 &b() { return this->m_bc.b.h; }
	u8 &c() { return this->m_bc.b.l; }
	u8 &d() { return this->m_de.b.h; }
	u8 &e() { return this->m_de.b.l; }
	u8 &h() { return this->m_hl.b.h; }
	u8 &l() { return this->m_hl.b.l; }

	using Base::m_ppc;
	using Base::m_pc;
	using Base::m_sp;
	using Base::m_psw;
	using Base::m_op;
	using Base::m_op2;
	using Base::m_iff;
	using Base::m_iff_pending;
	using Base::m_ea;
	using Base::m_va;
	using Base::m_bc;
	using Base::m_de;
	using Base::m_hl;
	using Base::m_ea2;
	using Base::m_va2;
	using Base::m_bc2;
	using Base::m_de2;
	using Base::m_hl2;
	using Base::m_cnt;
	using Base::m_tm;
	using Base::m_ecnt;
	using Base::m_etm;
	using Base::m_ma;
	using Base::m_mb;
	using Base::m_mcc;
	using Base::m_mc;
	using Base::m_mm;
	using Base::m_mf;
	using Base::m_mt;
	using Base::m_tmm;
	using Base::m_etmm;
	using Base::m_eom;
	using Base::m_sml;
	using Base::m_smh;
	using Base::m_panm;
	using Base::m_anm;
	using Base::m_mkl;
	using Base::m_mkh;
	using Base::m_pa_in;
	using Base::m_pa_out;
	using Base::m_pc_out;
	using Base::m_pd_out;
	using Base::m_pf_out;
	using Base::m_cr;
	using Base::m_txb;
	using Base::m_rxb;
	using Base::m_txd;
	using Base::m_to;
	using Base::m_co0;
	using Base::m_co1;
	using Base::m_lv0;
	using Base::m_lv1;
	using Base::m_ci;
	using Base::m_irr;
	using Base::m_itf;
	using Base::m_nmi;
	using Base::m_int1;
	using Base::m_int2;
	using Base::m_txcnt;
	using Base::m_rxcnt;
	using Base::m_txbuf;
	using Base::m_ovc0;
	using Base::m_ovc1;
	using Base::m_ovce;
	using Base::m_ovcs;
	using Base::m_adcnt;
	using Base::m_adout;
	using Base::m_adin;
	using Base::m_adrange;
	using Base::m_shdone;
	using Base::m_halted;
	using Base::m_cycles_left;
	using Base::m_main_opcodes;
	using Base::m_prefix_opcodes;
	using Base::read_port;
	using Base::write_port;
	using Base::advance_peripherals;
	using Base::input_line_count;
	using Base::convert_clocks_to_cycles;
	using Base::convert_cycles_to_clocks;
	using Base::export_state_text;
};

using upd7810_probe = probe<upd7810_device>;
using upd78c10_probe = probe<upd78c10_device>;
using upd7807_probe = probe<upd7807_device>;
using upd7801_probe = probe<upd7801_device>;
using upd78c05_probe = probe<upd78c05_device>;
using upd78c06_probe = probe<upd78c06_device>;

} // namespace upd7810_test

DEFINE_DEVICE_TYPE(UPD7810_PROBE, upd7810_test::upd7810_probe, "upd7810probe", "uPD7810 probe")
DEFINE_DEVICE_TYPE(UPD78C10_PROBE, upd7810_test::upd78c10_probe, "upd78c10probe", "uPD78C10 probe")
DEFINE_DEVICE_TYPE(UPD7807_PROBE, upd7810_test::upd7807_probe, "upd7807probe", "uPD7807 probe")
DEFINE_DEVICE_TYPE(UPD7801_PROBE, upd7810_test::upd7801_probe, "upd7801probe", "uPD7801 probe")
DEFINE_DEVICE_TYPE(UPD78C05_PROBE, upd7810_test::upd78c05_probe, "upd78c05probe", "uPD78C05 probe")
DEFINE_DEVICE_TYPE(UPD78C06_PROBE, upd7810_test::upd78c06_probe, "upd78c06probe", "uPD78C06 probe")

namespace upd7810_test {

inline compact_rom_entry const roms[] = {
	romdef::region("maincpu", 0x1000),
	romdef::end()
};

// the machine, started; the processor is reset and ready to run
template <class Probe>
struct machine : cpu_test::started_machine<Probe, u16>
{
	machine(device_type type, std::function<void (device_t &)> extra = nullptr) :
		cpu_test::started_machine<Probe, u16>(
				[cpu = &type, extra = std::move(extra)] (machine_config &config, device_t &owner) { cpu_test::add_cpu_over_ram(config, owner, *cpu, 12'000'000, extra); },
				cpu_test::debugging::off, roms)
	{
	}

	// a program at an address, with PC on it
	void start_at(std::vector<u8> const &bytes, u16 address)
	{
		this->load(bytes, address);
		this->cpu.m_pc.w.l = address;
	}
};

} // namespace upd7810_test
