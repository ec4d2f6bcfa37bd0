// NEC uPD78xx family: the devices, the execute loop with its skips and
// interrupts, the on-chip timers, event counter, serial interface and A/D
// converter, and the ports.  The instructions are in upd7810ops.cpp, the
// execution tables in upd7810tbl.ipp.

#include "upd7810.h"

#include "upd7810dasm.h"

#include "debugger/debugcpu.h"
#include "emucore.h"
#include "memory/addrmap.h"
#include "memory/emumem.h"
#include "runtime/machine.h"
#include "runtime/save.h"
#include "runtime/savecheck.h"

#include <algorithm>

// Emulates an NEC microcontroller family by running one instruction at a time and keeping the
// on-chip hardware in step with the cycles spent. run_cycles() repeats execute_one(), which
// fetches a byte, finds its cell in the tables set by select_opcode_tables(), steps the
// peripherals, calls the handler and then checks for an interrupt. Peripheral work is batched:
// cycles are owed until a computed deadline, so a change to peripheral registers must be bracketed
// by sync_peripherals() and peripherals_changed(). Timers, serial interface, converter and input
// lines meet in m_irr, which take_interrupt() turns into a jump to a vector. Derived devices
// replace the tables, reset values, timer and interrupt scheme where they differ.
DEFINE_DEVICE_TYPE(UPD7810, upd7810_device, "upd7810", "NEC uPD7810")
DEFINE_DEVICE_TYPE(UPD78C10, upd78c10_device, "upd78c10", "NEC uPD78C10")
DEFINE_DEVICE_TYPE(UPD7807, upd7807_device, "upd7807", "NEC uPD7807")
DEFINE_DEVICE_TYPE(UPD7801, upd7801_device, "upd7801", "NEC uPD7801")
DEFINE_DEVICE_TYPE(UPD78C05, upd78c05_device, "upd78c05", "NEC uPD78C05")
DEFINE_DEVICE_TYPE(UPD78C06, upd78c06_device, "upd78c06", "NEC uPD78C06")

namespace {

// debugger state indices
enum
{
	// Numbering starts at 1 and runs in order to 58 for CR3, then jumps to 67 for TXD. A name
	// inserted among the first group shifts those after it, but not the pin and level entries.
	UPD7810_PC = 1, UPD7810_SP, UPD7810_PSW, UPD7810_EA, UPD7810_V, UPD7810_A, UPD7810_VA,
	UPD7810_BC, UPD7810_B, UPD7810_C, UPD7810_DE, UPD7810_D, UPD7810_E, UPD7810_HL, UPD7810_H, UPD7810_L,
	UPD7810_EA2, UPD7810_V2, UPD7810_A2, UPD7810_VA2,
	UPD7810_BC2, UPD7810_B2, UPD7810_C2, UPD7810_DE2, UPD7810_D2, UPD7810_E2, UPD7810_HL2, UPD7810_H2, UPD7810_L2,
	UPD7810_CNT0, UPD7810_CNT1, UPD7810_TM0, UPD7810_TM1, UPD7810_ECNT, UPD7810_ECPT, UPD7810_ETM0, UPD7810_ETM1,
	UPD7810_MA, UPD7810_MB, UPD7810_MCC, UPD7810_MC, UPD7810_MM, UPD7810_MF,
	UPD7810_TMM, UPD7810_ETMM, UPD7810_EOM, UPD7810_SML, UPD7810_SMH, UPD7810_ANM,
	UPD7810_MKL, UPD7810_MKH, UPD7810_ZCM, UPD7810_TXB, UPD7810_RXB, UPD7810_CR0, UPD7810_CR1, UPD7810_CR2, UPD7810_CR3,
	UPD7810_TXD = 67, UPD7810_RXD, UPD7810_SCK, UPD7810_TI, UPD7810_TO, UPD7810_CI, UPD7810_CO0, UPD7810_CO1,
	UPD7810_LV0, UPD7810_LV1
};

// which prefix table a first byte selects (0-6), or none
constexpr u8 NO_PREFIX = 0xff;
// Built at compile time, so finding the prefix table costs one array read in pass_over().
constexpr std::array<u8, 256> make_prefix_index()
{
	std::array<u8, 256> index{};
	// The fill is needed because 0 is a valid table number; a zeroed array would make ordinary
	// opcodes look like prefix 0x48.
	for (u8 &i : index)
		i = NO_PREFIX;
	// These numbers index m_prefix_opcodes, as does K in prefix<K>(). The two must agree, or an
	// instruction would be executed from one table and skipped with lengths from another.
	index[0x48] = 0;
	index[0x4c] = 1;
	index[0x4d] = 2;
	index[0x60] = 3;
	index[0x64] = 4;
	index[0x70] = 5;
	index[0x74] = 6;
	return index;
}
constexpr std::array<u8, 256> s_prefix_index = make_prefix_index();

// the SOFTI opcode, which the skip flag never passes over
constexpr u8 OP_SOFTI = 0x72;

} // anonymous namespace


//**************************************************************************
//  CONSTRUCTION
//**************************************************************************

upd7810_device::upd7810_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	upd7810_device(mconfig, UPD7810, tag, owner, clock, address_map_delegate(VORN_FUNC(upd7810_device::upd_internal_256_ram_map)))
{
}

// The public constructors end up here, passing their device type and the map of their on-chip
// memory. The program space has 8-bit data and 16-bit addresses.
upd7810_device::upd7810_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock, address_map_delegate internal) :
	cpu_device(mconfig, type, tag, owner, clock),
	m_program_config("program", ENDIANNESS_LITTLE, 8, 16, 0, internal),
	m_write_to(*this), m_write_co0(*this), m_write_co1(*this), m_write_txd(*this),
	m_read_rxd(*this),
	m_read_an{ devcb_read8(*this), devcb_read8(*this), devcb_read8(*this), devcb_read8(*this),
			devcb_read8(*this), devcb_read8(*this), devcb_read8(*this), devcb_read8(*this) },
	m_read_pa(*this), m_read_pb(*this), m_read_pc(*this), m_read_pd(*this), m_read_pf(*this), m_read_pt(*this),
	m_write_pa(*this), m_write_pb(*this), m_write_pc(*this), m_write_pd(*this), m_write_pf(*this)
{
	// Writing d clears the unused high words as well. The 16-bit registers are then handled
	// through w.l, so address arithmetic wraps at 0xffff instead of carrying upward.
	m_ppc.d = m_pc.d = m_sp.d = 0;
	m_ea.d = m_va.d = m_bc.d = m_de.d = m_hl.d = 0;
	m_ea2.d = m_va2.d = m_bc2.d = m_de2.d = m_hl2.d = 0;
	m_cnt.d = m_tm.d = m_ecnt.d = m_etm.d = 0;
}

upd78c10_device::upd78c10_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	upd7810_device(mconfig, UPD78C10, tag, owner, clock, address_map_delegate(VORN_FUNC(upd78c10_device::upd_internal_256_ram_map)))
{
}

upd7807_device::upd7807_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	upd7810_device(mconfig, UPD7807, tag, owner, clock, address_map_delegate(VORN_FUNC(upd7807_device::upd_internal_256_ram_map)))
{
}

upd7801_device::upd7801_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	upd7810_device(mconfig, UPD7801, tag, owner, clock, address_map_delegate(VORN_FUNC(upd7801_device::upd_internal_128_ram_map)))
{
}

upd78c05_device::upd78c05_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	upd78c05_device(mconfig, UPD78C05, tag, owner, clock, address_map_delegate(VORN_FUNC(upd78c05_device::upd_internal_128_ram_map)))
{
}

// Takes type and map as parameters so that the uPD78C06 can reuse this class's timer, reset and
// start code with its own memory layout.
upd78c05_device::upd78c05_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock, address_map_delegate internal) :
	upd7810_device(mconfig, type, tag, owner, clock, internal)
{
}

upd78c06_device::upd78c06_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	upd78c05_device(mconfig, UPD78C06, tag, owner, clock, address_map_delegate(VORN_FUNC(upd78c06_device::upd_internal_4096_rom_128_ram_map)))
{
}

void upd7810_device::upd_internal_256_ram_map(address_map &map)
{
	// 0xff00 to 0xffff is the top 256 bytes of the address space.
	map(0xff00, 0xffff).ram();
}

void upd7810_device::upd_internal_128_ram_map(address_map &map)
{
	// Half the size of the 256-byte variant: 0xff80 to 0xffff is 128 bytes, ending at the same top
	// address.
	map(0xff80, 0xffff).ram();
}

void upd7810_device::upd_internal_4096_rom_128_ram_map(address_map &map)
{
	// the mask ROM reads the device's own region
	map(0x0000, 0x0fff).rom();
	map(0xff80, 0xffff).ram();
}

device_memory_interface::space_config_vector upd7810_device::memory_space_config() const
{
	// One space is declared; port traffic goes through the device callbacks and not through an I/O
	// space.
	return space_config_vector{ { AS_PROGRAM, &m_program_config } };
}

std::unique_ptr<util::disasm_interface> upd7810_device::make_disassembler()
{
	return std::make_unique<upd7810_disassembler>();
}

std::unique_ptr<util::disasm_interface> upd7807_device::make_disassembler()
{
	return std::make_unique<upd7807_disassembler>();
}

std::unique_ptr<util::disasm_interface> upd7801_device::make_disassembler()
{
	return std::make_unique<upd7801_disassembler>();
}

std::unique_ptr<util::disasm_interface> upd78c05_device::make_disassembler()
{
	return std::make_unique<upd78c05_disassembler>();
}

void upd7810_device::select_opcode_tables()
{
	// Called from start_common() and not from the constructor, where a call would not yet reach a
	// derived class's version.
	m_main_opcodes = s_7810_main;
	m_prefix_opcodes = s_7810_prefix;
}

void upd7807_device::select_opcode_tables()
{
	// This variant has its own first-byte table but shares the prefix tables with the uPD7810, so
	// a change to s_7810_prefix affects both.
	m_main_opcodes = s_7807_main;
	m_prefix_opcodes = s_7810_prefix;
}

void upd7801_device::select_opcode_tables()
{
	m_main_opcodes = s_7801_main;
	m_prefix_opcodes = s_7801_prefix;
}

void upd78c05_device::select_opcode_tables()
{
	m_main_opcodes = s_78c05_main;
	m_prefix_opcodes = s_78c05_prefix;
}

void upd78c06_device::select_opcode_tables()
{
	m_main_opcodes = s_78c06_main;
	m_prefix_opcodes = s_78c06_prefix;
}


//**************************************************************************
//  START AND RESET
//**************************************************************************

void upd7810_device::start_common()
{
	// m_data_access and m_opcode_cache are set up before anything can run, since fetches and data
	// accesses depend on them.
	space(AS_PROGRAM).specific(m_data_access);
	space(AS_PROGRAM).cache(m_opcode_cache);

	m_write_to.bind_targets_or_nothing();
	m_write_co0.bind_targets_or_nothing();
	m_write_co1.bind_targets_or_nothing();
	m_write_txd.bind_targets_or_nothing();
	// An unconnected serial input reads 1, the idle level, in which serial_receive_step() finds no
	// start bit. Unconnected analogue inputs read 0.
	m_read_rxd.bind_targets_or_default(1);
	for (devcb_read8 &an : m_read_an)
		an.bind_targets_or_default(0);
	// an unconfigured port input is never called: the port keeps its latch
	m_read_pa.bind_targets();
	m_read_pb.bind_targets();
	m_read_pc.bind_targets();
	m_read_pd.bind_targets();
	m_read_pf.bind_targets();
	m_write_pa.bind_targets_or_nothing();
	m_write_pb.bind_targets_or_nothing();
	m_write_pc.bind_targets_or_nothing();
	m_write_pd.bind_targets_or_nothing();
	m_write_pf.bind_targets_or_nothing();
	m_read_pt.bind_targets_or_default(0);

	// Must come before the first instruction, because execute_one() indexes the main table without
	// checking that one was set.
	select_opcode_tables();

	// the cycle accumulators stay within one period of their counters; a
	// state holding more would keep the counting loops busy for long
	save_range const accumulator = save_range::between(-0x100000, 0x100000);
	// Single 16-bit registers save their low word. The cycles owed to the peripherals are not
	// registered: run_cycles() settles them before it returns and has the deadlines worked out
	// again when it starts.
	save_item(m_ppc.w.l, "m_ppc.w.l");
	save_item(m_pc.w.l, "m_pc.w.l");
	save_item(m_sp.w.l, "m_sp.w.l");
	save_item(m_psw, "m_psw");
	save_item(m_op, "m_op");
	save_item(m_op2, "m_op2");
	save_item(m_iff, "m_iff");
	save_item(m_iff_pending, "m_iff_pending");
	save_item(m_ea.w.l, "m_ea.w.l");
	save_item(m_va.w.l, "m_va.w.l");
	save_item(m_bc.w.l, "m_bc.w.l");
	save_item(m_de.w.l, "m_de.w.l");
	save_item(m_hl.w.l, "m_hl.w.l");
	save_item(m_ea2.w.l, "m_ea2.w.l");
	save_item(m_va2.w.l, "m_va2.w.l");
	save_item(m_bc2.w.l, "m_bc2.w.l");
	save_item(m_de2.w.l, "m_de2.w.l");
	save_item(m_hl2.w.l, "m_hl2.w.l");
	// These four are saved whole because they pack two counters or compare values: CNT0 and CNT1
	// are bytes of m_cnt, while ECNT and ECPT are the low and high words of m_ecnt.
	save_item(m_cnt.d, "m_cnt.d");
	save_item(m_tm.d, "m_tm.d");
	save_item(m_ecnt.d, "m_ecnt.d");
	save_item(m_etm.d, "m_etm.d");
	save_item(m_ma, "m_ma");
	save_item(m_mb, "m_mb");
	save_item(m_mcc, "m_mcc");
	save_item(m_mc, "m_mc");
	save_item(m_mm, "m_mm");
	save_item(m_mf, "m_mf");
	save_item(m_mt, "m_mt");
	save_item(m_tmm, "m_tmm");
	save_item(m_etmm, "m_etmm");
	save_item(m_eom, "m_eom");
	save_item(m_sml, "m_sml");
	save_item(m_smh, "m_smh");
	save_item(m_panm, "m_panm");
	save_item(m_anm, "m_anm");
	save_item(m_mkl, "m_mkl");
	save_item(m_mkh, "m_mkh");
	save_item(m_zcm, "m_zcm");
	save_item(m_pa_in, "m_pa_in");
	save_item(m_pb_in, "m_pb_in");
	save_item(m_pc_in, "m_pc_in");
	save_item(m_pd_in, "m_pd_in");
	save_item(m_pf_in, "m_pf_in");
	save_item(m_pa_out, "m_pa_out");
	save_item(m_pb_out, "m_pb_out");
	save_item(m_pc_out, "m_pc_out");
	save_item(m_pd_out, "m_pd_out");
	save_item(m_pf_out, "m_pf_out");
	save_item(m_cr, "m_cr");
	save_item(m_txb, "m_txb");
	save_item(m_rxb, "m_rxb");
	save_item(m_txd, "m_txd");
	save_item(m_rxd, "m_rxd");
	save_item(m_sck, "m_sck");
	save_item(m_ti, "m_ti");
	save_item(m_to, "m_to");
	save_item(m_ci, "m_ci");
	save_item(m_lv0, "m_lv0");
	save_item(m_lv1, "m_lv1");
	save_item(m_co0, "m_co0");
	save_item(m_co1, "m_co1");
	save_item(m_irr, "m_irr");
	save_item(m_itf, "m_itf");
	save_item(m_nmi, "m_nmi");
	save_item(m_int1, "m_int1");
	save_item(m_int2, "m_int2");
	save_item(m_txs, "m_txs");
	save_item(m_rxs, "m_rxs");
	save_item(m_txcnt, "m_txcnt");
	save_item(m_rxcnt, "m_rxcnt");
	save_item(m_txbuf, "m_txbuf");
	// On the uPD7801 and uPD78C05 m_ovc0 counts down from a reload value instead. Those fit the
	// range too: the largest are 0x0fff * 8 = 32760 and 128 * 255 = 32640.
	save_item(m_ovc0, "m_ovc0", accumulator);
	save_item(m_ovc1, "m_ovc1", accumulator);
	save_item(m_ovce, "m_ovce", accumulator);
	save_item(m_ovcf, "m_ovcf", accumulator);
	save_item(m_ovcs, "m_ovcs", accumulator);
	save_item(m_edges, "m_edges");
	save_item(m_adcnt, "m_adcnt");
	save_item(m_adtot, "m_adtot");
	save_item(m_tmpcr, "m_tmpcr");
	save_item(m_shdone, "m_shdone");
	save_item(m_adout, "m_adout");
	save_item(m_adin, "m_adin");
	save_item(m_adrange, "m_adrange");
	// Holds the byte length of the HALT or STOP being repeated, or 0. enter_interrupt() adds it to
	// the PC, so the limit is the longest form, two bytes.
	save_item(m_halted, "m_halted", save_range::up_to(2));

	// The scheduler hands over the cycle budget through this variable; it may end a slice below
	// zero when the last instruction costs more than was left.
	set_icountptr(m_cycles_left);
}

void upd7810_device::register_full_state()
{
	add_state_entry(UPD7810_PC, "PC", m_pc.w.l).set_format_text("%04X");
	add_state_entry(UPD7810_SP, "SP", m_sp.w.l).set_format_text("%04X");
	add_state_entry(UPD7810_PSW, "PSW", m_psw).set_format_text("%02X");
	// A is the low byte of the VA pair and V the high byte.
	add_state_entry(UPD7810_A, "A", m_va.b.l).set_format_text("%02X");
	add_state_entry(UPD7810_V, "V", m_va.b.h).set_format_text("%02X");
	add_state_entry(UPD7810_EA, "EA", m_ea.w.l).set_format_text("%04X");
	add_state_entry(UPD7810_BC, "BC", m_bc.w.l).set_format_text("%04X");
	add_state_entry(UPD7810_DE, "DE", m_de.w.l).set_format_text("%04X");
	add_state_entry(UPD7810_HL, "HL", m_hl.w.l).set_format_text("%04X");
	add_state_entry(UPD7810_A2, "A'", m_va2.b.l).set_format_text("%02X");
	add_state_entry(UPD7810_V2, "V'", m_va2.b.h).set_format_text("%02X");
	add_state_entry(UPD7810_EA2, "EA'", m_ea2.w.l).set_format_text("%04X");
	add_state_entry(UPD7810_BC2, "BC'", m_bc2.w.l).set_format_text("%04X");
	add_state_entry(UPD7810_DE2, "DE'", m_de2.w.l).set_format_text("%04X");
	add_state_entry(UPD7810_HL2, "HL'", m_hl2.w.l).set_format_text("%04X");
	add_state_entry(UPD7810_CNT0, "CNT0", m_cnt.b.l).set_format_text("%02X");
	add_state_entry(UPD7810_CNT1, "CNT1", m_cnt.b.h).set_format_text("%02X");
	add_state_entry(UPD7810_TM0, "TM0", m_tm.b.l).set_format_text("%02X");
	add_state_entry(UPD7810_TM1, "TM1", m_tm.b.h).set_format_text("%02X");
	add_state_entry(UPD7810_ECNT, "ECNT", m_ecnt.w.l).set_format_text("%04X");
	// The capture value shares a 32-bit pair with the event counter, in the upper word.
	add_state_entry(UPD7810_ECPT, "ECPT", m_ecnt.w.h).set_format_text("%04X");
	add_state_entry(UPD7810_ETM0, "ETM0", m_etm.w.l).set_format_text("%04X");
	add_state_entry(UPD7810_ETM1, "ETM1", m_etm.w.h).set_format_text("%04X");
	add_state_entry(UPD7810_MA, "MA", m_ma).set_format_text("%02X");
	add_state_entry(UPD7810_MB, "MB", m_mb).set_format_text("%02X");
	add_state_entry(UPD7810_MCC, "MCC", m_mcc).set_format_text("%02X");
	add_state_entry(UPD7810_MC, "MC", m_mc).set_format_text("%02X");
	add_state_entry(UPD7810_MM, "MM", m_mm).set_format_text("%02X");
	add_state_entry(UPD7810_MF, "MF", m_mf).set_format_text("%02X");
	add_state_entry(UPD7810_TMM, "TMM", m_tmm).set_format_text("%02X");
	add_state_entry(UPD7810_ETMM, "ETMM", m_etmm).set_format_text("%02X");
	add_state_entry(UPD7810_EOM, "EOM", m_eom).set_format_text("%02X");
	add_state_entry(UPD7810_SML, "SML", m_sml).set_format_text("%02X");
	add_state_entry(UPD7810_SMH, "SMH", m_smh).set_format_text("%02X");
	add_state_entry(UPD7810_ANM, "ANM", m_anm).set_format_text("%02X");
	add_state_entry(UPD7810_MKL, "MKL", m_mkl).set_format_text("%02X");
	add_state_entry(UPD7810_MKH, "MKH", m_mkh).set_format_text("%02X");
	add_state_entry(UPD7810_ZCM, "ZCM", m_zcm).set_format_text("%02X");
	add_state_entry(UPD7810_CR0, "CR0", m_cr[0]).set_format_text("%02X");
	add_state_entry(UPD7810_CR1, "CR1", m_cr[1]).set_format_text("%02X");
	add_state_entry(UPD7810_CR2, "CR2", m_cr[2]).set_format_text("%02X");
	add_state_entry(UPD7810_CR3, "CR3", m_cr[3]).set_format_text("%02X");
	add_state_entry(UPD7810_RXB, "RXB", m_rxb).set_format_text("%02X");
	add_state_entry(UPD7810_TXB, "TXB", m_txb).set_format_text("%02X");
	add_state_entry(UPD7810_TXD, "TXD", m_txd).set_format_text("%3u");
	add_state_entry(UPD7810_RXD, "RXD", m_rxd).set_format_text("%3u");
	add_state_entry(UPD7810_SCK, "SCK", m_sck).set_format_text("%3u");
	add_state_entry(UPD7810_TI, "TI", m_ti).set_format_text("%3u");
	add_state_entry(UPD7810_TO, "TO", m_to).set_format_text("%3u");
	add_state_entry(UPD7810_CI, "CI", m_ci).set_format_text("%3u");
	add_state_entry(UPD7810_LV0, "LV0", m_lv0).set_format_text("%3u");
	add_state_entry(UPD7810_LV1, "LV1", m_lv1).set_format_text("%3u");
	add_state_entry(UPD7810_CO0, "CO0", m_co0).set_format_text("%3u");
	add_state_entry(UPD7810_CO1, "CO1", m_co1).set_format_text("%3u");
	add_state_entry(STATE_GENPC, "GENPC", m_pc.w.l).set_format_text("%04X").set_hidden();
	// m_ppc is the address where the current instruction starts, while GENPC follows the fetches
	// within it.
	add_state_entry(STATE_GENPCBASE, "CURPC", m_ppc.w.l).set_format_text("%04X").set_hidden();
	// The width of 17 is six two-letter flag names plus five colons, the text built by
	// export_state_text().
	add_state_entry(STATE_GENFLAGS, "GENFLAGS", m_psw).set_format_text("%17s").set_hidden();
}

// A shorter list for the uPD78C05 branch: it leaves out the second register set and the serial,
// converter and event output registers, though those members still exist and are saved.
void upd7810_device::register_short_state()
{
	add_state_entry(UPD7810_PC, "PC", m_pc.w.l).set_format_text("%04X");
	add_state_entry(UPD7810_SP, "SP", m_sp.w.l).set_format_text("%04X");
	add_state_entry(UPD7810_PSW, "PSW", m_psw).set_format_text("%02X");
	add_state_entry(UPD7810_A, "A", m_va.b.l).set_format_text("%02X");
	add_state_entry(UPD7810_V, "V", m_va.b.h).set_format_text("%02X");
	add_state_entry(UPD7810_EA, "EA", m_ea.w.l).set_format_text("%04X");
	add_state_entry(UPD7810_BC, "BC", m_bc.w.l).set_format_text("%04X");
	add_state_entry(UPD7810_DE, "DE", m_de.w.l).set_format_text("%04X");
	add_state_entry(UPD7810_HL, "HL", m_hl.w.l).set_format_text("%04X");
	add_state_entry(UPD7810_CNT0, "CNT0", m_cnt.b.l).set_format_text("%02X");
	add_state_entry(UPD7810_CNT1, "CNT1", m_cnt.b.h).set_format_text("%02X");
	add_state_entry(UPD7810_TM0, "TM0", m_tm.b.l).set_format_text("%02X");
	add_state_entry(UPD7810_TM1, "TM1", m_tm.b.h).set_format_text("%02X");
	add_state_entry(UPD7810_ECNT, "ECNT", m_ecnt.w.l).set_format_text("%04X");
	add_state_entry(UPD7810_ECPT, "ECPT", m_ecnt.w.h).set_format_text("%04X");
	add_state_entry(UPD7810_ETM0, "ETM0", m_etm.w.l).set_format_text("%04X");
	add_state_entry(UPD7810_ETM1, "ETM1", m_etm.w.h).set_format_text("%04X");
	add_state_entry(UPD7810_MB, "MB", m_mb).set_format_text("%02X");
	add_state_entry(UPD7810_TMM, "TMM", m_tmm).set_format_text("%02X");
	add_state_entry(UPD7810_MKL, "MKL", m_mkl).set_format_text("%02X");
	add_state_entry(STATE_GENPC, "GENPC", m_pc.w.l).set_format_text("%04X").set_hidden();
	add_state_entry(STATE_GENPCBASE, "CURPC", m_ppc.w.l).set_format_text("%04X").set_hidden();
	add_state_entry(STATE_GENFLAGS, "GENFLAGS", m_psw).set_format_text("%17s").set_hidden();
}

void upd7810_device::on_start()
{
	start_common();
	register_full_state();
}

// Replaces the base version as a whole, so it has to call start_common() itself; without that no
// callback would be bound and no table chosen.
void upd78c05_device::on_start()
{
	start_common();
	register_short_state();
}

void upd7810_device::on_reset()
{
	m_ppc.d = m_pc.d = m_sp.d = 0;
	m_psw = m_op = m_op2 = m_iff = m_iff_pending = 0;
	m_ea.d = m_va.d = m_bc.d = m_de.d = m_hl.d = 0;
	m_ea2.d = m_va2.d = m_bc2.d = m_de2.d = m_hl2.d = 0;
	m_cnt.d = m_tm.d = m_ecnt.d = m_etm.d = 0;
	// A 1 in MA, MB or MC makes that port bit an input, so these ports start with all bits as
	// inputs.
	m_ma = m_mb = m_mc = 0xff;
	m_mcc = m_mm = m_mt = 0;
	// With all bits set, TMM holds both timers at zero (bits 4 and 7), and ETMM selects a clock on
	// which the event counter does not advance.
	m_mf = m_tmm = m_etmm = 0xff;
	m_eom = m_sml = m_smh = m_anm = 0;
	m_panm = 0xff;   // differs from ANM: the converter restarts at once
	// A set mask bit blocks its source, so maskable interrupts stay off until the program clears
	// bits, even once interrupts are enabled.
	m_mkl = m_mkh = 0xff;
	m_zcm = 0;
	m_pa_in = m_pb_in = m_pc_in = m_pd_in = m_pf_in = 0;
	m_pa_out = m_pb_out = m_pc_out = m_pd_out = m_pf_out = 0;
	for (u8 &cr : m_cr)
		cr = 0;
	m_txb = m_rxb = 0;
	m_txd = m_rxd = m_sck = m_ti = m_to = m_ci = m_lv0 = m_lv1 = m_co0 = m_co1 = 0;
	m_irr = m_itf = 0;
	m_nmi = m_int1 = 0;
	// m_int2 is the pin level here, high while the line is clear. Starting at 0 would make the
	// first assertion of the line go unnoticed.
	m_int2 = 1;
	m_txs = m_rxs = 0;
	m_txcnt = m_rxcnt = m_txbuf = 0;
	m_ovc0 = m_ovc1 = m_ovce = m_ovcf = m_ovcs = 0;
	m_edges = 0;
	m_adcnt = 0;
	m_adtot = m_tmpcr = 0;
	m_shdone = m_adout = m_adin = m_adrange = 0;
	m_halted = 0;
	// Cycles left over from before the reset must not be charged to the freshly cleared counters.
	m_periph_pending = m_counters_owed = m_adc_owed = 0;
	// Comes last because the deadlines depend on the timer, serial and converter registers set
	// above.
	peripherals_changed();
}

void upd7801_device::on_reset()
{
	// The base reset runs first, as the lines below overwrite some of its values.
	upd7810_device::on_reset();
	// Mode bits of 0 make port A an output port.
	m_ma = 0x00;
	// Zero means stopped for this variant's down-counter; advance_peripherals() leaves it alone
	// until a count is loaded.
	m_ovc0 = 0;
	// This variant keeps the line state itself in m_int2 and not the inverted pin level, so the
	// idle value is 0.
	m_int2 = 0;
}

void upd78c05_device::on_reset()
{
	// Must come first: the first timer period below is worked out from the TMM value set there.
	// With TMM at 0xff, bit 2 is set and the period is 128 * 255 = 32640 cycles.
	upd7810_device::on_reset();
	m_ma = 0x00;
	m_mc = 0xff;
	// the timer runs from reset with the prescaler TMM selects
	m_ovc0 = ((m_tmm & 0x04) ? 128 : 8) * 255;
	m_va.b.h = 0xff;
	// Equal to the 255 used for the first period, so the reload in advance_peripherals() gives the
	// same length until the program writes TM0.
	m_tm.b.l = 0xff;
}


//**************************************************************************
//  EXECUTION
//**************************************************************************

bool upd7810_device::side_effects_disabled() const
{
	return machine().side_effects_disabled();
}

// the debugger's hook before an instruction: it sees, and may change, the
// peripherals as they stand
void upd7810_device::call_debugger_hook()
{
	if (device_debug *const debugger = debug())
	{
		// Settles the cycles owed, since registers shown in the debugger would otherwise lag
		// behind by up to one deadline. Afterwards the deadlines are worked out afresh, because an
		// edited counter may reach its match sooner.
		sync_peripherals();
		debugger->on_instruction(m_pc.w.l);
		peripherals_changed();
	}
}

// an instruction passed over: its length and skip cycles come from its own
// cell, the second byte's for a prefix
void upd7810_device::pass_over(opcode_entry const &entry)
{
	int cost;
	// Zero cycles in a main table cell marks a prefix byte, whose real length and cost are in the
	// second table.
	if (entry.cycles)
	{
		cost = entry.skip_cycles;
		// The opcode byte is already fetched, so a three-byte instruction moves the PC by two
		// more.
		m_pc.w.l += entry.length - 1;
	}
	else
	{
		// The second byte has to be read to learn the length. Lengths in the prefix tables count
		// both opcode bytes, hence the 2 taken off below.
		m_op2 = fetch();
		u8 const k = s_prefix_index[m_op];
		if (k == NO_PREFIX)
			throw emu_fatalerror("uPD7810 internal error: check cycle counts for main\n");
		opcode_entry const &second = m_prefix_opcodes[k][m_op2];
		cost = second.skip_cycles;
		m_pc.w.l += second.length - 2;
	}
	// The skip covers one instruction; leaving SK set would pass over the following ones too.
	m_psw &= ~SK;
	// Skipped instructions still take time, so the peripherals and the budget are charged the same
	// cost.
	step_peripherals(cost);
	m_cycles_left -= cost;
}

// hot path: one instruction, or one instruction passed over
inline void upd7810_device::execute_one()
{
	// Remembered before the fetch moves the PC: halt() returns to this address, and the difference
	// between the two gives the instruction's length.
	m_ppc.w.l = m_pc.w.l;
	// Cleared on each pass; a halted core fetches its HALT or STOP again, and halt() sets the
	// value anew.
	m_halted = 0;
	if (machine().debug_flags() & running_machine::DEBUG_FLAG_CALL_HOOK) [[unlikely]]
		call_debugger_hook();
	m_op = fetch();
	opcode_entry const &entry = m_main_opcodes[m_op];
	// Applied before the skip test, so the flags in the mask are dropped even when the instruction
	// itself is passed over.
	m_psw &= ~entry.psw_clear_mask;
	if ((m_psw & SK) && m_op != OP_SOFTI) [[unlikely]]
		pass_over(entry);
	else
	{
		// The peripherals move first, so a handler that reads a counter or tests a request flag
		// sees this instruction's cycles included. For a prefix the count here is 0 and prefix()
		// does the charging.
		step_peripherals(entry.cycles);
		(this->*entry.handler)();
		m_cycles_left -= entry.cycles;
	}
	// only NMI is taken with interrupts disabled, in every variant's scheme
	if ((m_irr & INTNMI) || (m_iff && m_irr))
		take_interrupt();
	// Copied after the interrupt check, so a handler that sets m_iff_pending to 1 lets one more
	// instruction run before an interrupt can be taken. enter_interrupt() clears both values, or
	// this line would enable interrupts again inside the service routine.
	m_iff = m_iff_pending;
}

// hot path: the execute loop
void upd7810_device::run_cycles()
{
	// the state may have been changed from outside since the last slice
	peripherals_changed();
	// At least one instruction runs, even if the budget is already used up on entry.
	do
		execute_one();
	while (m_cycles_left > 0);
	// outside the slice the peripherals stand where the cycles put them
	sync_peripherals();
}

// Each group takes the cycles it is owed once they reach its deadline, or
// when asked for all, whatever it is owed (a group owed nothing has had its
// turn for this instruction); the counters go before the converter as in
// advance_peripherals.
void upd7810_device::catch_up_peripherals(int cycles, bool all)
{
	m_counters_owed += cycles;
	if (all ? m_counters_owed > 0 : m_counters_owed >= m_counters_deadline)
	{
		// The debt is copied and zeroed before the call, because output callbacks run inside it;
		// should one of them lead back here, the same cycles are not counted twice.
		int const owed = m_counters_owed;
		m_counters_owed = 0;
		advance_counters(owed);
		m_counters_deadline = counters_deadline();
	}
	m_adc_owed += cycles;
	// The test for a positive debt matters for the converter: advance_adc() may sample an input
	// even when given 0 cycles, so an extra call could read the pin too early.
	if (all ? m_adc_owed > 0 : m_adc_owed >= m_adc_deadline)
	{
		int const owed = m_adc_owed;
		m_adc_owed = 0;
		advance_adc(owed);
		m_adc_deadline = adc_deadline();
	}
	// The shared deadline is the smaller of the two remaining distances. With 12 cycles owed to
	// both, a counter deadline of 40 leaves 28 and a converter deadline of 193 leaves 181, so the
	// next visit is due after 28.
	m_periph_deadline = std::min(m_counters_deadline - m_counters_owed, m_adc_deadline - m_adc_owed);
}

// Handler for a prefix byte: it reads the second byte and runs that cell from table K. The prefix
// tables hold the full cost, which is why the main cell counts 0.
template <int K>
void upd7810_device::prefix()
{
	m_op2 = fetch();
	opcode_entry const &entry = m_prefix_opcodes[K][m_op2];
	// Charged before the handler runs, unlike in execute_one(), so a two-byte HALT may find the
	// budget already spent.
	m_cycles_left -= entry.cycles;
	step_peripherals(entry.cycles);
	(this->*entry.handler)();
}

// The template's body is in this source file, so other files that refer to a prefix handler link
// to these instantiations. A further prefix table needs a line here and an entry in
// make_prefix_index().
template void upd7810_device::prefix<0>();
template void upd7810_device::prefix<1>();
template void upd7810_device::prefix<2>();
template void upd7810_device::prefix<3>();
template void upd7810_device::prefix<4>();
template void upd7810_device::prefix<5>();
template void upd7810_device::prefix<6>();

// HALT and STOP: spend the rest of the timeslice in steps of four cycles
// with the peripherals running, and stay on the instruction's first byte
// so that the next pass halts again.  An interrupt taken meanwhile stacks
// the address after the instruction (enter_interrupt).
void upd7810_device::halt()
{
	// a budget already spent (the two-byte forms charge their cycles
	// first) has nothing left to burn: no time runs backwards
	if (m_cycles_left >= 4)
	{
		// Rounds down to a multiple of four: with 103 cycles left, 100 are burned and 3 remain for
		// the loop to use up.
		int const burned = m_cycles_left / 4 * 4;
		m_cycles_left -= burned;
		// Cycles owed from earlier instructions are applied before the burned ones, keeping events
		// in order. advance_peripherals() bypasses the batching, so the deadlines must be worked
		// out again afterwards.
		sync_peripherals();
		advance_peripherals(burned);
		peripherals_changed();
	}
	// One or two bytes have been fetched by now; that count is kept so that enter_interrupt() can
	// step over the instruction after the PC is moved back to its start.
	m_halted = u8(m_pc.w.l - m_ppc.w.l);
	m_pc.w.l = m_ppc.w.l;
}

void upd7810_device::enter_interrupt(u16 vector)
{
	// a halted core resumes after its HALT or STOP
	u16 const resume = u16(m_pc.w.l + (m_halted & 3));
	// By now the resume address includes the halt length: a one-byte HALT at 0x1000 leaves the PC
	// at 0x1000 with m_halted at 1, and 0x1001 is stacked.
	m_halted = 0;
	// The PSW is stacked with SK, L1 and L0 as they were, so restoring it brings back a pending
	// skip. The order is PSW, high byte, low byte; a return has to pop in reverse.
	push(m_psw);
	push(u8(resume >> 8));
	push(u8(resume));
	// Without this a skip pending in the interrupted program would swallow the first instruction
	// of the service routine.
	m_psw &= ~(SK | L1 | L0);
	m_iff = 0;
	m_iff_pending = 0;
	m_pc.w.l = vector;
}

void upd7810_device::take_interrupt()
{
	// Either a non-maskable request is pending, or interrupts are enabled and there is something
	// to look at; otherwise the table below is not built.
	if (!(m_irr & (INTNMI | 0x07fe)) || (!m_iff && !(m_irr & INTNMI)))
		return;

	if (m_irr & INTNMI)
	{
		// The NMI ignores m_iff and the mask registers and goes ahead of the other sources, which
		// stay pending.
		m_irr &= ~INTNMI;
		enter_interrupt(0x0004);
		acknowledge_input_line(INPUT_LINE_NMI);
		return;
	}

	// two sources share each vector; a source's flag is cleared by the
	// entry only when the other source of its vector is masked, else the
	// service routine tells them apart with SKIT
	struct source { u16 flag; u8 const *mask; u8 maskbit; u8 const *othermask; u8 otherbit; u16 vector; int line; };
	// Table order is priority order. INTOV and INTER have no row: they can be set in m_irr but do
	// not cause an entry.
	source const sources[] = {
		{ INTFT0, &m_mkl, 0x02, &m_mkl, 0x04, 0x0008, -1 },
		{ INTFT1, &m_mkl, 0x04, &m_mkl, 0x02, 0x0008, -1 },
		{ INTF1, &m_mkl, 0x08, &m_mkl, 0x10, 0x0010, -1 },
		{ INTF2, &m_mkl, 0x10, &m_mkl, 0x08, 0x0010, UPD7810_INTF2 },
		{ INTFE0, &m_mkl, 0x20, &m_mkl, 0x40, 0x0018, -1 },
		{ INTFE1, &m_mkl, 0x40, &m_mkl, 0x20, 0x0018, -1 },
		{ INTFEIN, &m_mkl, 0x80, &m_mkh, 0x01, 0x0020, -1 },
		{ INTFAD, &m_mkh, 0x01, &m_mkl, 0x80, 0x0020, -1 },
		{ INTFSR, &m_mkh, 0x02, &m_mkh, 0x04, 0x0028, -1 },
		{ INTFST, &m_mkh, 0x04, &m_mkh, 0x02, 0x0028, -1 },
	};
	if (!(m_irr & 0x07fe))
		return;
	for (source const &s : sources)
	{
		if ((m_irr & s.flag) && !(*s.mask & s.maskbit))
		{
			// With timer 0 pending and timer 1 masked, vector 0x0008 can have one cause and INTFT0
			// is cleared here. With both unmasked the flag stays set, since the service routine
			// needs it to find the cause.
			if (*s.othermask & s.otherbit)
				m_irr &= ~s.flag;
			if (s.line >= 0)
				acknowledge_input_line(s.line);
			enter_interrupt(s.vector);
			// One entry per check; further requests wait until interrupts are enabled again.
			return;
		}
	}
}

// The uPD7801 takes the first pending unmasked request in the order F0,
// FT, F1, F2, FS, clears that request alone and acknowledges its line;
// the others stay pending for the following entries.
void upd7801_device::take_interrupt()
{
	// execute_one() also calls this for INTNMI with interrupts disabled, so the enable has to be
	// tested here as well.
	if (!m_iff)
		return;

	// One mask register and one vector per source are enough here, so no partner mask is needed as
	// in the base version.
	struct source { u16 flag; u8 maskbit; u16 vector; int line; };
	static constexpr source sources[] = {
		{ INTF0, 0x01, 0x0004, UPD7801_INTF0 },
		{ INTFT0, 0x02, 0x0008, -1 },
		{ INTF1, 0x04, 0x0010, -1 },
		{ INTF2, 0x08, 0x0020, UPD7810_INTF2 },
		{ INTFST, 0x10, 0x0040, -1 },
	};
	for (source const &s : sources)
	{
		if ((m_irr & s.flag) && !(m_mkl & s.maskbit))
		{
			m_irr &= ~s.flag;
			if (s.line >= 0)
				acknowledge_input_line(s.line);
			enter_interrupt(s.vector);
			return;
		}
	}
}

void upd7810_device::apply_input_line(int linenum, int state)
{
	switch (linenum)
	{
	case INPUT_LINE_NMI:
		// Requests come from the change from clear to asserted. The previous state is kept, so a
		// line held asserted requests once, and the request stays latched after the line is
		// released.
		if (!m_nmi && state == ASSERT_LINE)
			m_irr |= INTNMI;
		m_nmi = state;
		break;
	case UPD7810_INTF1:
		if (!m_int1 && state == ASSERT_LINE)
			m_irr |= INTF1;
		m_int1 = state;
		break;
	case UPD7810_INTF2:
		// m_int2 is the pin level, high while the line is clear
		if (m_int2 && state == ASSERT_LINE)
			m_irr |= INTF2;
		// Stored inverted because port C shows this value as the pin level in bit 3 when MCC
		// selects it.
		m_int2 = (state == CLEAR_LINE) ? 1 : 0;
		break;
	default:
		logerror("upd7810_set_irq_line invalid irq line #%d\n", linenum);
		break;
	}
}

void upd7801_device::apply_input_line(int linenum, int state)
{
	switch (linenum)
	{
	case UPD7810_INTF1:
		if (!m_int1 && state == ASSERT_LINE)
			m_irr |= INTF1;
		m_int1 = state;
		break;
	case UPD7810_INTF2:
		// MK bit 5 chooses the edge that requests
		if (m_mkl & 0x20)
		{
			// Here m_int2 is the line state, so this is the change to asserted and the other
			// branch the change to clear. The state is stored after the test in both cases.
			if (!m_int2 && state == ASSERT_LINE)
				m_irr |= INTF2;
		}
		else
		{
			if (m_int2 && state == CLEAR_LINE)
				m_irr |= INTF2;
		}
		m_int2 = state;
		break;
	// No previous state is kept: releasing the line before the interrupt is taken withdraws the
	// request.
	case UPD7801_INTF0:
		// a level request
		if (state == ASSERT_LINE)
			m_irr |= INTF0;
		else
			m_irr &= ~INTF0;
		break;
	default:
		break;
	}
}


//**************************************************************************
//  ON-CHIP PERIPHERALS
//**************************************************************************

void upd7810_device::set_to_output(int level)
{
	// Updated before port C is written, because write_port() merges m_to into bit 4.
	m_to = u8(level & 1);
	m_write_to(m_to);
	// With MCC bit 4 set the signal also appears on port C. Writing the unchanged latch again is
	// enough to drive the pin.
	if (m_mcc & 0x10)
		write_port(2, m_pc_out);
}

void upd7810_device::output_co0()
{
	// The prepared level goes out first and is flipped afterwards for the next event. With LV0 at
	// 0 and EOM bit 1 set, successive calls output 0, 1, 0.
	m_co0 = m_lv0;
	if (m_eom & 0x02)
		m_lv0 ^= 1;
	m_write_co0(m_co0);
	if (m_mcc & 0x40)
		write_port(2, m_pc_out);
}

// The counterpart of output_co0() for the second output, with EOM bit 5 as the flip enable and MCC
// bit 7 as the port C selection.
void upd7810_device::output_co1()
{
	m_co1 = m_lv1;
	if (m_eom & 0x20)
		m_lv1 ^= 1;
	m_write_co1(m_co1);
	if (m_mcc & 0x80)
		write_port(2, m_pc_out);
}

void upd7810_device::update_eom()
{
	// The set and reset bits clear themselves once obeyed. If both are 1, neither case matches:
	// the level and the bits stay as they are.
	switch (m_eom & 0x0c)
	{
	case 0x04: m_lv0 = 0; m_eom &= ~0x04; break;
	case 0x08: m_lv0 = 1; m_eom &= ~0x08; break;
	default: break;
	}
	// Comes after the level is prepared, so one write can do both: EOM 0x05 sets LV0 to 0, drives
	// CO0 to 0 and ends as 0x00.
	if (m_eom & 0x01)
	{
		output_co0();
		m_eom &= ~0x01;
	}
	switch (m_eom & 0xc0)
	{
	case 0x40: m_lv1 = 0; m_eom &= ~0x40; break;
	case 0x80: m_lv1 = 1; m_eom &= ~0x80; break;
	default: break;
	}
	if (m_eom & 0x10)
	{
		output_co1();
		m_eom &= ~0x10;
	}
}

namespace {

// An 8-bit timer counting one step every `period` cycles of its overflow
// accumulator: the steps between matches do nothing but count, so it goes
// from match to match (each clearing the counter and calling `on_match`),
// then counts the rest.
template <typename OnMatch>
void count_to_matches(s32 &overflow, int period, u8 &count, u8 const &match, OnMatch &&on_match)
{
	// The period, counter and compare value are looked at again each round, so a compare value
	// changed from within on_match counts for the rest of the cycles.
	while (overflow >= period)
	{
		int const ticks = overflow / period;
		// The distance is taken modulo 256: from 250 to a match at 4 it is 10 steps. If the
		// counter already equals the compare value, the next match is a full 256 steps away.
		int const to_match = u8(match - count) ? u8(match - count) : 256;
		if (ticks < to_match)
		{
			overflow -= ticks * period;
			count = u8(count + ticks);
			return;
		}
		// Accumulator and counter are brought up to date before the callback runs. With 12 ticks
		// due and the match 10 away, 10 are used, the counter restarts at 0 and the other 2 are
		// counted next round.
		overflow -= to_match * period;
		count = 0;
		on_match();
	}
}

} // anonymous namespace

template <int Period>
void upd7810_device::count_timer0(int cycles)
{
	// Cycles short of one period stay in m_ovc0 for the next call, so no time is lost between
	// instructions.
	m_ovc0 += cycles;
	count_to_matches(m_ovc0, Period, m_cnt.b.l, m_tm.b.l, [this] ()
	{
		// TMM bits 0 and 1 choose what drives TO; the value 0 means a match of this timer.
		m_irr |= INTFT0;
		if ((m_tmm & 0x03) == 0x00)
			toggle_to();
		// timer 1 may count the matches of timer 0
		if ((m_tmm & 0xe0) == 0x60)
		{
			// In this mode advance_counters() has no clock case for timer 1, so its steps come
			// from here alone. The byte wraps by itself, making a TM1 of 0 match after 256 steps.
			m_cnt.b.h++;
			if (m_cnt.b.h == m_tm.b.h)
			{
				m_irr |= INTFT1;
				m_cnt.b.h = 0;
				if ((m_tmm & 0x03) == 0x01)
					toggle_to();
			}
		}
	});
}

template <int Period>
void upd7810_device::count_timer1(int cycles)
{
	// Works like count_timer0() on its own accumulator, without a further timer to pass matches on
	// to.
	m_ovc1 += cycles;
	count_to_matches(m_ovc1, Period, m_cnt.b.h, m_tm.b.h, [this] ()
	{
		m_irr |= INTFT1;
		if ((m_tmm & 0x03) == 0x01)
			toggle_to();
	});
}

void upd7810_device::advance_event_counter(int cycles)
{
	// Mode 0 holds the counter at zero and leaves the compare registers alone.
	if ((m_etmm & 0x0c) == 0x00)
	{
		m_ecnt.w.l = 0;
		return;
	}
	// Clock 0 counts freely, clock 1 counts while CI is high, and clocks 2 and 3 do not advance
	// the counter here.
	u8 const clock = m_etmm & 0x03;
	if (clock >= 0x02 || (clock == 0x01 && !m_ci))
		return;

	m_ovce += cycles;
	// counts that reach neither compare register nor zero (the overflow)
	// do nothing but count: go from one such value to the next, then count
	// the rest
	auto const distance = [this] (u16 target) { return u16(target - m_ecnt.w.l) ? int(u16(target - m_ecnt.w.l)) : 0x10000; };
	while (m_ovce >= 4)
	{
		int const ticks = m_ovce / 4;
		// One count takes 4 cycles. With ECNT 100, ETM0 150 and ETM1 90, the distances are 50,
		// 65526 and 65436, so 240 cycles first go 50 counts to 150 and request INTFE0, and the
		// remaining 10 counts end at 160.
		int const nearest = std::min({ distance(m_etm.w.l), distance(m_etm.w.h), distance(0) });
		if (ticks < nearest)
		{
			m_ovce -= ticks * 4;
			m_ecnt.w.l = u16(m_ecnt.w.l + ticks);
			return;
		}
		m_ovce -= nearest * 4;
		m_ecnt.w.l = u16(m_ecnt.w.l + nearest);
		// Both comparisons are made before the mode switch below may clear the counter, so the
		// outputs and requests use the value reached.
		bool const at0 = m_ecnt.w.l == m_etm.w.l;
		bool const at1 = m_ecnt.w.l == m_etm.w.h;
		if (at0)
			m_irr |= INTFE0;
		if (at1)
			m_irr |= INTFE1;
		// Bits 4 and 5 choose which matches drive CO0: ETM0 alone, or either register. A
		// coincidence of both gives one output, not two.
		switch (m_etmm & 0x30)
		{
		case 0x00: case 0x20: if (at0) output_co0(); break;
		case 0x30: if (at0 || at1) output_co0(); break;
		default: break;
		}
		switch (m_etmm & 0xc0)
		{
		case 0x00: case 0x80: if (at1) output_co1(); break;
		case 0xc0: if (at0 || at1) output_co1(); break;
		default: break;
		}
		// Mode 0x04 runs freely and reports the wrap to zero; mode 0x0c restarts at an ETM1 match,
		// so the period is set by ETM1.
		switch (m_etmm & 0x0c)
		{
		case 0x04: if (m_ecnt.w.l == 0) m_irr |= INTOV; break;
		case 0x0c: if (at1) m_ecnt.w.l = 0; break;
		default: break;
		}
	}
}

bool upd7810_device::serial_format_valid() const
{
	// With bits 3 and 6 of SML both set, bit 2 chooses 8 or 7 data bits and bit 7 two stop bits or
	// one, as the frame code below assumes.
	return (m_sml & 0x08) && (m_sml & 0x40);
}

// start bit, data bits, parity bit and stop bits of one asynchronous frame
int upd7810_device::serial_frame_bits() const
{
	// Eight data bits without parity and one stop bit make 10. The longest frame is 1 + 8 + 1 + 2
	// = 12 bits, which fits the 16-bit shift registers.
	return 1 + ((m_sml & 0x04) ? 8 : 7) + ((m_sml & 0x10) ? 1 : 0) + ((m_sml & 0x80) ? 2 : 1);
}

void upd7810_device::serial_transmit_step()
{
	// Sends one bit per call, lowest first. TXD is stored before port C is written again, since
	// bit 0 of that port may carry it.
	if (m_txcnt > 0)
	{
		m_txd = u8(m_txs & 1);
		m_write_txd(m_txd);
		if (m_mcc & 0x01)
			write_port(2, m_pc_out);
		m_txs >>= 1;
		if (--m_txcnt == 0)
			m_irr |= INTFST;
		return;
	}
	// Needs the transmitter enabled and a byte waiting. Loading takes a step of its own; the first
	// bit goes out on the next one.
	if (!(m_smh & 0x04) || !m_txbuf)
		return;

	// Marks TXB as free once its byte moves to the shift register, so the program can queue
	// another during the frame.
	m_txbuf = 0;
	if ((m_sml & 0x03) == 0x00)
	{
		// The synchronous mode sends the eight data bits with no start, parity or stop bit around
		// them.
		m_txs = m_txb;
		m_txcnt = 8;
	}
	else if (serial_format_valid())
	{
		int const data_bits = (m_sml & 0x04) ? 8 : 7;
		// For TXB 0x41 with 8 data bits, no parity and one stop bit: the shift gives 0x82, the
		// stop bit at position 9 adds 0x200, and 0x282 is sent as 10 bits.
		u32 frame = u32(m_txb) << 1;   // start bit 0 below the data
		int pos = 1 + data_bits;
		if (m_sml & 0x10)
		{
			u8 const data = (data_bits == 8) ? m_txb : u8(m_txb & 0x7f);
			// The builtin returns 1 for an odd number of ones, so as computed the parity is even;
			// SML bit 5 turns it into odd.
			int parity = __builtin_parity(data);
			if (m_sml & 0x20)
				parity ^= 1;
			// in the 7-bit formats bit 7 of TXB falls on the parity bit
			frame = (frame & ~(u32(1) << pos)) | (u32(parity) << pos) | ((data_bits == 7) ? (u32(m_txb & 0x80) << 1) : 0);
			pos++;
		}
		int const stop_bits = (m_sml & 0x80) ? 2 : 1;
		// Removes whatever lies above the data and parity, such as bit 7 of TXB in a 7-bit format
		// without parity, before the stop bits are placed there.
		frame &= (u32(1) << pos) - 1;
		frame |= ((u32(1) << stop_bits) - 1) << pos;
		m_txs = u16(frame);
		m_txcnt = u8(pos + stop_bits);
	}
}

void upd7810_device::serial_receive_step()
{
	if (m_rxcnt > 0)
	{
		m_rxd = u8(m_read_rxd() & 1);
		// Bits enter at the top and move down, so after n bits the first one received is at
		// position 16 - n.
		m_rxs = u16((m_rxd << 15) | (m_rxs >> 1));
		if (--m_rxcnt != 0)
			return;

		// Cleared at the end of a character. In the synchronous mode this bit starts a reception,
		// so the program has to set it again for the next byte.
		m_smh &= ~0x40;
		m_irr |= INTFSR;
		if ((m_sml & 0x03) == 0x00)
		{
			// After eight shifts the byte fills the upper half of the register.
			m_rxb = u8(m_rxs >> 8);
		}
		else if (serial_format_valid())
		{
			int const bits = serial_frame_bits();
			// Moves the start bit down to position 0: a 10-bit frame is shifted right by 6,
			// leaving the data from bit 1 upward.
			u16 const frame = u16(m_rxs >> (16 - bits));
			int const data_bits = (m_sml & 0x04) ? 8 : 7;
			u8 const data = u8((frame >> 1) & ((1 << data_bits) - 1));
			m_rxb = data;
			// The start bit must still be 0. Parity and stop bits are checked below; a failure
			// adds INTER, but the data stays in RXB and INTFSR is requested all the same.
			bool error = (frame & 1) != 0;
			int pos = 1 + data_bits;
			if (m_sml & 0x10)
			{
				int parity = __builtin_parity(data);
				if (m_sml & 0x20)
					parity ^= 1;
				if (((frame >> pos) & 1) != parity)
					error = true;
				pos++;
			}
			int const stop_bits = (m_sml & 0x80) ? 2 : 1;
			for (int i = 0; i < stop_bits; ++i)
				if (!((frame >> (pos + i)) & 1))
					error = true;
			if (error)
				m_irr |= INTER;
		}
		return;
	}

	if (!(m_smh & 0x08))
		return;
	if ((m_sml & 0x03) == 0x00)
	{
		if (m_smh & 0x40)
			m_rxcnt = 8;
		return;
	}
	m_rxd = u8(m_read_rxd() & 1);
	// While idle the line is sampled at each receive step, so bits 15 and 14 hold the newest and
	// the previous sample. The start bit found is thereby already stored, which is why one less
	// than the frame length is still to come.
	m_rxs = u16((m_rxd << 15) | (m_rxs >> 1));
	// a falling edge is a start bit; an invalid format starts nothing
	if (!(m_rxs & 0x8000) && (m_rxs & 0x4000) && serial_format_valid())
		m_rxcnt = u8(serial_frame_bits() - 1);
}

void upd7810_device::advance_serial(int cycles)
{
	u8 const clock = m_smh & 0x03;
	// With the other two clock settings no bits are shifted by elapsed cycles.
	if (clock != 0x01 && clock != 0x02)
		return;
	static constexpr int factors[4] = { 1, 1, 16, 64 };
	// Half a bit clock in cycles. Clock 1 with factor 16 gives 384 / 3 * 16 / 2 = 1024; the
	// smallest result is 24 / 3 / 2 = 4, so the loop below comes to an end.
	int const half = ((clock == 0x01) ? 384 : 24) / 3 * factors[m_sml & 0x03] / 2;
	m_ovcs += cycles;
	while (m_ovcs >= half)
	{
		m_ovcs -= half;
		// Transmit and receive take alternate half periods, so each moves one bit per full bit
		// clock.
		m_edges ^= 1;
		if (m_edges)
			serial_transmit_step();
		else
			serial_receive_step();
	}
}

void upd7810_device::advance_adc(int cycles)
{
	m_adcnt += u16(cycles);
	// A write to ANM shows up as a difference from the copy and restarts the conversion, dropping
	// the cycles counted so far.
	if (m_anm != m_panm)
	{
		m_adcnt = 0;
		m_adtot = (m_anm & 0x10) ? 144 : 192;
		m_shdone = 0;
		m_adout = 0;
		// Bit 0 selects one fixed input from bits 1 to 3. Otherwise four inputs are scanned in
		// turn, 0 to 3 or 4 to 7 depending on bit 3.
		if (m_anm & 0x01)
			m_adin = (m_anm >> 1) & 0x07;
		else
		{
			m_adin = 0;
			m_adrange = (m_anm & 0x08) ? 4 : 0;
		}
	}
	m_panm = m_anm;
	if (!m_shdone)
	{
		// the indexes are masked: a loaded state may hold anything
		int const input = (m_anm & 0x01) ? (m_adin & 7) : ((m_adrange & 4) + (m_adin & 3));
		// The input is read once at the start and held, so later changes on the pin do not affect
		// the running conversion.
		m_tmpcr = m_read_an[input]();
		m_shdone = 1;
	}
	// The comparison is strict: with a time of 192 the result comes at 193 cycles, and the 1 left
	// over counts towards the next conversion.
	if (m_adcnt > m_adtot)
	{
		m_adcnt -= m_adtot;
		// Results fill CR0 to CR3 in turn, also with a fixed input. The request comes after the
		// fourth, when the index returns to 0.
		m_cr[m_adout & 3] = m_tmpcr;
		if (!(m_anm & 0x01))
			m_adin = (m_adin + 1) & 3;
		m_adout = (m_adout + 1) & 3;
		if (m_adout == 0)
			m_irr |= INTFAD;
		m_shdone = 0;
	}
}

// The fewest cycles after which the counters would do more than count: a
// timer or the event counter reaching a match or zero, a serial step while
// the interface sends or receives, TO toggling every cycle.  Fewer cycles,
// in one call or spread over several, leave the same counts.
int upd7810_device::counters_deadline() const
{
	// Upper limit of the answer, and the answer itself when nothing is running, so the counters
	// are still visited from time to time.
	constexpr s64 FAR = 1 << 16;
	s64 deadline = FAR;
	auto const timer = [] (s32 overflow, int period, u8 count, u8 match) {
		// The same distance rule as in count_to_matches(). From 250 to a match at 4 with period 4
		// and 1 cycle already gathered, 10 * 4 - 1 = 39 cycles remain.
		int const to_match = u8(match - count) ? u8(match - count) : 256;
		return s64(to_match) * period - overflow;
	};

	if (!(m_tmm & 0x10))
	{
		switch (m_tmm & 0x0c)
		{
		case 0x00: deadline = std::min(deadline, timer(m_ovc0, 4, m_cnt.b.l, m_tm.b.l)); break;
		case 0x04: deadline = std::min(deadline, timer(m_ovc0, 128, m_cnt.b.l, m_tm.b.l)); break;
		default: break;
		}
	}
	if (!(m_tmm & 0x80))
	{
		// The cascade setting 0x60 needs no case, since timer 1 can then move only at a timer 0
		// match, already covered above.
		switch (m_tmm & 0x60)
		{
		case 0x00: deadline = std::min(deadline, timer(m_ovc1, 4, m_cnt.b.h, m_tm.b.h)); break;
		case 0x20: deadline = std::min(deadline, timer(m_ovc1, 128, m_cnt.b.h, m_tm.b.h)); break;
		default: break;
		}
	}
	// TO may change on any cycle in this mode, so no batching is possible.
	if ((m_tmm & 0x03) == 0x02)
		return 0;

	if ((m_etmm & 0x0c) != 0x00)
	{
		u8 const clock = m_etmm & 0x03;
		if (clock == 0x00 || (clock == 0x01 && m_ci))
		{
			// Mirrors the search in advance_event_counter(); if a new stopping value is added
			// there, it must be added here, or its event would come late.
			auto const distance = [this] (u16 target) { return u16(target - m_ecnt.w.l) ? s64(u16(target - m_ecnt.w.l)) : s64(0x10000); };
			s64 const nearest = std::min({ distance(m_etm.w.l), distance(m_etm.w.h), distance(0) });
			deadline = std::min(deadline, nearest * 4 - m_ovce);
		}
	}

	// An idle interface sets no deadline, as its steps then just flip the edge. The period formula
	// must stay equal to the one in advance_serial().
	u8 const serial_clock = m_smh & 0x03;
	if ((serial_clock == 0x01 || serial_clock == 0x02)
			&& (m_txcnt || ((m_smh & 0x04) && m_txbuf) || m_rxcnt || (m_smh & 0x08)))
	{
		static constexpr int factors[4] = { 1, 1, 16, 64 };
		int const half = ((serial_clock == 0x01) ? 384 : 24) / 3 * factors[m_sml & 0x03] / 2;
		deadline = std::min(deadline, s64(half) - m_ovcs);
	}

	// The result can be negative after a switch to a shorter period, when the accumulator already
	// holds more than one of them; it becomes 0, meaning at once.
	return int(std::clamp<s64>(deadline, 0, FAR));
}

// The A/D converter samples on the call after a new mode or a finished
// conversion, and converts once more than its conversion time has passed.
int upd7810_device::adc_deadline() const
{
	if (m_anm != m_panm || !m_shdone)
		return 0;
	// The extra 1 matches the strict comparison in advance_adc(): with 192 needed and 1 counted,
	// the conversion ends after 192 more cycles.
	return int(std::clamp<s64>(s64(m_adtot) - m_adcnt + 1, 0, 1 << 16));
}

// called with the cycles of the instructions, one or several at a time
void upd7810_device::advance_peripherals(int cycles)
{
	// The order is fixed, as in catch_up_peripherals(), so a converter input callback sees the
	// counters already up to date.
	advance_counters(cycles);
	advance_adc(cycles);
}

void upd7810_device::advance_counters(int cycles)
{
	// timer 0
	if (m_tmm & 0x10)
		m_cnt.b.l = 0;
	else
	{
		switch (m_tmm & 0x0c)
		{
		case 0x00: count_timer0<4>(cycles); break;
		case 0x04: count_timer0<128>(cycles); break;
		default: break;
		}
	}

	// timer 1
	if (m_tmm & 0x80)
		m_cnt.b.h = 0;
	else
	{
		// Setting 0x60 is missing on purpose: count_timer0() steps timer 1 then, and a case here
		// would count it twice.
		switch (m_tmm & 0x60)
		{
		case 0x00: count_timer1<4>(cycles); break;
		case 0x20: count_timer1<128>(cycles); break;
		default: break;
		}
	}

	// TO toggling once per cycle
	if ((m_tmm & 0x03) == 0x02)
	{
		// The accumulator is emptied on each call: 7 cycles give 7 toggles.
		m_ovcf += cycles;
		while (m_ovcf >= 1)
		{
			toggle_to();
			m_ovcf--;
		}
	}

	advance_event_counter(cycles);
	advance_serial(cycles);
}

void upd7801_device::advance_peripherals(int cycles)
{
	// For this variant m_ovc0 holds the cycles left until the timer expires, and 0 means stopped.
	if (m_ovc0)
	{
		m_ovc0 -= cycles;
		if (m_ovc0 <= 0)
		{
			m_irr |= INTFT0;
			set_to_output(0);
			// The count has 12 bits, the low four of TM1 above TM0, in units of 8 cycles: TM1 0x01
			// with TM0 0x00 gives 256 * 8 = 2048. A count of 0 stops the timer.
			m_ovc0 = (((m_tm.b.h & 0x0f) << 8) + m_tm.b.l) * 8;
		}
	}
}

void upd78c05_device::advance_peripherals(int cycles)
{
	if (m_ovc0)
	{
		m_ovc0 -= cycles;
		if (m_ovc0 <= 0)
		{
			m_irr |= INTFT0;
			// TO flips on expiry if the low two bits of TMM are 0; otherwise it keeps its level.
			if ((m_tmm & 0x03) == 0x00)
				set_to_output(m_to ^ 1);
			// With a prescaler of 8 and TM0 at 100 the period is 800. An expiry 3 cycles late
			// leaves -3, and adding 800 gives 797, so the average rate holds. A reload of 0 has to
			// be caught, since adding it would loop forever.
			int const reload = ((m_tmm & 0x04) ? 128 : 8) * m_tm.b.l;
			if (reload == 0)
				m_ovc0 = 0;
			else
				while (m_ovc0 <= 0)
					m_ovc0 += reload;
		}
	}
}


//**************************************************************************
//  PORTS
//**************************************************************************

u8 upd7810_device::read_port(int port)
{
	switch (port)
	{
	case 0:
		// The callback is asked just when at least one bit is an input, and receives those bits as
		// its mask. Otherwise the last value read is kept.
		if (m_ma && m_read_pa.has_targets())
			m_pa_in = m_read_pa(0, m_ma);
		// Output bits read back the latch. With MA 0x0f, latch 0xa5 and input 0x3c the result is
		// 0xa0 | 0x0c = 0xac.
		return u8((m_pa_out & ~m_ma) | (m_pa_in & m_ma));
	case 1:
		if (m_mb && m_read_pb.has_targets())
			m_pb_in = m_read_pb(0, m_mb);
		return u8((m_pb_out & ~m_mb) | (m_pb_in & m_mb));
	case 2:
	{
		if (m_mc && m_read_pc.has_targets())
			m_pc_in = m_read_pc(0, m_mc);
		u8 data = u8((m_pc_out & ~m_mc) | (m_pc_in & m_mc));
		// Bits selected in MCC show the on-chip signals, whatever MC says about their direction.
		if (m_mcc)
		{
			u8 const signals = u8(m_txd | (m_rxd << 1) | (m_sck << 2) | ((m_int2 & 1) << 3) | (m_to << 4) | (m_ci << 5) | (m_co0 << 6) | (m_co1 << 7));
			data = u8((data & ~m_mcc) | (signals & m_mcc));
		}
		return data;
	}
	case 3:
		if (m_read_pd.has_targets())
			m_pd_in = m_read_pd();
		// Port D has no per-bit direction: it is wholly input or wholly output, and in the other
		// modes it reads as 0xff.
		switch (m_mm & 0x07)
		{
		case 0x00: return m_pd_in;
		case 0x01: return m_pd_out;
		default: return 0xff;
		}
	case 4:
	{
		if (m_mf && m_read_pf.has_targets())
			m_pf_in = m_read_pf(0, m_mf);
		u8 const data = u8((m_pf_out & ~m_mf) | (m_pf_in & m_mf));
		// MM can take the lower 4, the lower 6 or all 8 bits away from port F; those read as 1.
		switch (m_mm & 0x06)
		{
		case 0x00: return data;
		case 0x02: return data | 0x0f;
		case 0x04: return data | 0x3f;
		default: return 0xff;
		}
	}
	case 5:
		return m_read_pt();
	default:
		logerror("uPD7810 internal error: RP() called with invalid port number\n");
		return 0xff;
	}
}

void upd7810_device::write_port(int port, u8 data)
{
	switch (port)
	{
	case 0:
		// The full byte is latched, including bits that are inputs now, so that they appear once
		// the mode makes them outputs. Until then the callback gets the pull-up level for them.
		m_pa_out = data;
		m_write_pa(0, u8((m_ma & m_port_pullups[0]) | (data & ~m_ma)), 0xff);
		break;
	case 1:
		m_pb_out = data;
		m_write_pb(0, u8((m_mb & m_port_pullups[1]) | (data & ~m_mb)), 0xff);
		break;
	case 2:
	{
		m_pc_out = data;
		u8 value = u8((m_mc & m_port_pullups[2]) | (data & ~m_mc));
		if (m_mcc)
		{
			// Built in the same bit order as in read_port(); a change to one must be made in the
			// other.
			u8 const signals = u8(m_txd | (m_rxd << 1) | (m_sck << 2) | ((m_int2 & 1) << 3) | (m_to << 4) | (m_ci << 5) | (m_co0 << 6) | (m_co1 << 7));
			value = u8((value & ~m_mcc) | (signals & m_mcc));
		}
		m_write_pc(0, value, 0xff);
		break;
	}
	case 3:
		m_pd_out = data;
		// In input mode the callback gets the pull-up levels. In the remaining modes the latch is
		// updated but nothing is driven.
		switch (m_mm & 0x07)
		{
		case 0x00: m_write_pd(0, m_port_pullups[3], 0xff); break;
		case 0x01: m_write_pd(0, data, 0xff); break;
		default: break;
		}
		break;
	case 4:
	{
		m_pf_out = data;
		u8 const value = u8((m_mf & m_port_pullups[4]) | (data & ~m_mf));
		// Bits taken over by MM are driven as 1, as they read in read_port().
		switch (m_mm & 0x06)
		{
		case 0x00: m_write_pf(0, value, 0xff); break;
		case 0x02: m_write_pf(0, value | 0x0f, 0xff); break;
		case 0x04: m_write_pf(0, value | 0x3f, 0xff); break;
		default: m_write_pf(0, 0xff, 0xff); break;
		}
		break;
	}
	default:
		logerror("uPD7810 internal error: RP() called with invalid port number\n");
		break;
	}
}

// MA, MB, MC, MCC and MF: a new value re-drives the port's latch under the
// new mode; an equal value does nothing at all
void upd7810_device::write_mode_register(u8 &reg, u8 data, int port)
{
	if (reg == data)
		return;
	// The register must change before the port is written, because write_port() reads the mode
	// registers to decide which bits come from the latch.
	reg = data;
	// The order follows the port numbers 0 to 4, and port must stay within them. MC and MCC both
	// belong to port 2.
	u8 const latch[5] = { m_pa_out, m_pb_out, m_pc_out, m_pd_out, m_pf_out };
	write_port(port, latch[port]);
}


//**************************************************************************
//  STATE
//**************************************************************************

void upd7810_device::export_state_text(device_state_entry const &entry, std::string &text)
{
	if (entry.index() == STATE_GENFLAGS)
	{
		// With just Z and CY set the text is ZF:--:--:--:--:CY.
		text = util::string_format("%s:%s:%s:%s:%s:%s",
				(m_psw & Z) ? "ZF" : "--", (m_psw & SK) ? "SK" : "--", (m_psw & HC) ? "HC" : "--",
				(m_psw & L1) ? "L1" : "--", (m_psw & L0) ? "L0" : "--", (m_psw & CY) ? "CY" : "--");
	}
}
