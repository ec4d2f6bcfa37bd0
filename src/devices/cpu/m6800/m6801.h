// Motorola MC6801 family: the MC6800 core with on-chip ports 1-4, the port 3
// handshake (SC1 in, SC2 out), a 16-bit free-running timer with output
// compare, input capture and overflow, a serial interface and, on the
// MC6803, the register block at 0000-0014 and 128 bytes of RAM at 0080.
// The Hitachi HD6301/HD6303/HD63701 types add instructions and a trap, and
// their X and Y forms ports 5-7, a second output compare and timer 2.
//
// Inputs: line 0 IRQ, line 1 timer input (input capture), line 2 SC1,
// line 3 the HD6301Y's port 6 strobe, NMI.
#pragma once

#include "m6800.h"

#include "device/devcb.h"

// Declares the on-chip peripheral layer over the MC6800 core, then specialises it by inheritance
// for each family member. Register handlers called from the internal memory map work on shared
// port, timer and serial state, while overrides of the core's hooks give that state its share of
// elapsed cycles and raise internal interrupts. Board code reaches the pins through the callback
// accessors and input lines. The HD6301 branch adds the trap, its X form replaces the port 3,
// timer and serial-rate hooks, and the Y form builds on X. Constructors of the intermediate HD6301
// classes are protected, so only the concrete parts at the end have device types.
class scheduler_timer;

class m6801_cpu_device : public m6800_cpu_device
{
public:
	enum
	{
		M6801_IRQ_LINE = 0,
		M6801_TIN_LINE = 1,
		M6801_SC1_LINE = 2,
		M6801_IS3_LINE = 3
	};

	// on-chip interrupt vectors
	static constexpr u16 VECTOR_ICI = 0xfff6;
	// Each vector holds a 16-bit address, so neighbouring entries lie two bytes apart.
	static constexpr u16 VECTOR_OCI = 0xfff4;
	static constexpr u16 VECTOR_TOI = 0xfff2;
	static constexpr u16 VECTOR_SCI = 0xfff0;

	m6801_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	~m6801_cpu_device() override;

	// ports: reads are called with offset 0 and mask FF, writes with the
	// data-direction register as the mask
	auto in_p1_cb() { return m_read_port[0].bind(); }
	// The array index is the port number less one: port 2 uses element 1.
	auto in_p2_cb() { return m_read_port[1].bind(); }
	auto in_p3_cb() { return m_read_port[2].bind(); }
	auto in_p4_cb() { return m_read_port[3].bind(); }
	auto out_p1_cb() { return m_write_port[0].bind(); }
	auto out_p2_cb() { return m_write_port[1].bind(); }
	auto out_p3_cb() { return m_write_port[2].bind(); }
	auto out_p4_cb() { return m_write_port[3].bind(); }
	auto out_sc2_cb() { return m_write_sc2.bind(); }
	auto out_ser_tx_cb() { return m_write_ser_tx.bind(); }

	// the on-chip register block
	u8 ff_r();
	void p1_ddr_w(u8 data);
	void p2_ddr_w(u8 data);
	void p3_ddr_w(u8 data);
	void p4_ddr_w(u8 data);
	u8 p1_data_r();
	void p1_data_w(u8 data);
	u8 p2_data_r();
	void p2_data_w(u8 data);
	// Public, non-virtual entry for the register map. It forwards to the protected virtual
	// p3_data_r, so a map written against this class still reaches the X form's override.
	u8 p3_data_r_handler() { return p3_data_r(); }
	void p3_data_w_handler(u8 data) { p3_data_w(data); }
	u8 p4_data_r();
	void p4_data_w(u8 data);
	u8 tcsr_r();
	void tcsr_w(u8 data);
	// A 16-bit register crosses the 8-bit bus as two accesses, so the high and low handlers have
	// to cooperate: 12 followed by 34 stands for 1234. The counter can move on between the two,
	// which a plain pair of independent byte accesses would not allow for.
	u8 ch_r();
	void ch_w(u8 data);
	u8 cl_r();
	void cl_w(u8 data);
	u8 ocrh_r();
	void ocrh_w(u8 data);
	u8 ocrl_r();
	void ocrl_w(u8 data);
	// Input capture has read handlers and no write handlers: the program can't set it.
	u8 icrh_r();
	u8 icrl_r();
	u8 p3_csr_r();
	void p3_csr_w(u8 data);
	u8 sci_rmcr_r();
	void sci_rmcr_w(u8 data);
	u8 sci_trcsr_r();
	void sci_trcsr_w(u8 data);
	// Receive and transmit data are separate registers, one with only a read handler and the other
	// with only a write handler.
	u8 sci_rdr_r();
	void sci_tdr_w(u8 data);
	u8 rcr_r();
	void rcr_w(u8 data);

	// the register block and RAM of the MC6803
	void m6803_mem(address_map &map);

protected:
	// timer control and status bits
	static constexpr u8 TCSR_OLVL = 0x01;
	static constexpr u8 TCSR_IEDG = 0x02;
	// Each enable bit sits three places below its flag: ETOI 04 and TOF 20, EOCI 08 and OCF 40,
	// EICI 10 and ICF 80. Shifting the register left by three therefore lines enables up with
	// flags. With 48, EOCI moves to 40 and meets OCF, so a compare interrupt is due; with 44, ETOI
	// moves to 20 and meets nothing.
	static constexpr u8 TCSR_ETOI = 0x04;
	static constexpr u8 TCSR_EOCI = 0x08;
	static constexpr u8 TCSR_EICI = 0x10;
	static constexpr u8 TCSR_TOF = 0x20;
	static constexpr u8 TCSR_OCF = 0x40;
	static constexpr u8 TCSR_ICF = 0x80;

	// serial transmit/receive control and status bits
	static constexpr u8 TRCSR_WU = 0x01;
	static constexpr u8 TRCSR_TE = 0x02;
	// The timer's shift by three doesn't cover this register. TIE 04 pairs with TDRE 20 and RIE 10
	// with RDRF 80, but RIE also serves ORFE 40, which is only two places up.
	static constexpr u8 TRCSR_TIE = 0x04;
	static constexpr u8 TRCSR_RE = 0x08;
	static constexpr u8 TRCSR_RIE = 0x10;
	static constexpr u8 TRCSR_TDRE = 0x20;
	static constexpr u8 TRCSR_ORFE = 0x40;
	static constexpr u8 TRCSR_RDRF = 0x80;

	// port 3 control and status bits
	static constexpr u8 P3CSR_LE = 0x08;
	static constexpr u8 P3CSR_OSS = 0x10;
	static constexpr u8 P3CSR_IS3_FLAG = 0x80;

	// For derived types, which supply their own opcode handlers, cycle table and internal map
	// along with the device type.
	m6801_cpu_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock,
			opcode_handler const *handlers, u8 const *cycles, address_map_delegate internal);

	// device
	void bind_device_objects() override;
	void on_start() override;
	void on_reset() override;

	// execution
	u64 convert_clocks_to_cycles(u64 clocks) const noexcept override { return (clocks + 3) / 4; }
	u64 convert_cycles_to_clocks(u64 cycles) const noexcept override { return cycles * 4; }
	// One more than the four lines enumerated above, whose highest number is 3.
	u32 input_line_count() const noexcept override { return 5; }
	void apply_input_line(int linenum, int state) override;
	int disassembler_variant() const override { return 6801; }

	// the core's hooks
	void check_internal_interrupts() override;
	// The X form overrides this and prepare_counters for its extra timers but inherits
	// burn_waiting_cycles, so a change to waiting behaviour affects that form too.
	void consume_cycles(int cycles) override;
	void burn_waiting_cycles() override;
	void prepare_counters() override;

	// what the family's members change
	virtual u8 p3_data_r();
	virtual void p3_data_w(u8 data);
	// The X form overrides every virtual in this group, so a change to one here has to be checked
	// against its counterpart there.
	virtual void refresh_irq2();
	virtual void schedule_next_timer_event();
	virtual void recompute_compare_epochs();
	virtual void process_timer_events();
	virtual void apply_rmcr(u8 value);
	virtual void drive_port2();

	void sci_tick(s32 param);
	void sci_transmit_bit();
	void sci_receive_bit();
	void write_port_with_ddr(int port);
	// Some register reads change state, such as the status reads that begin clearing a flag.
	// Asking this first lets a debugger view the registers without disturbing the program.
	bool side_effects_disabled() const;
	// Not virtual, unlike the hooks above: the X form shares these two event steps as they stand.
	void take_output_compare_event();
	void take_overflow_event();

	devcb_read8 m_read_port[4];
	devcb_write8 m_write_port[4];
	devcb_write_line m_write_sc2;
	devcb_write_line m_write_ser_tx;

	// A set bit makes the pin an output, and this value is the mask passed on port writes. With
	// direction F0 and data A5, only the upper four bits, A, are driven. The zero start value
	// leaves all pins as inputs.
	u8 m_port_ddr[4] = { };
	u8 m_port_data[4] = { };
	u8 m_p3csr = 0;
	bool m_pending_isf_clear = false;
	int m_port3_latched = 0;
	bool m_port2_written = false;
	int m_sc1_state = 0;
	u8 m_ram_ctrl = 0;

	u8 m_tcsr = 0;
	u8 m_pending_tcsr = 0;
	u8 m_irq2 = 0;
	pair m_counter;
	pair m_output_compare;
	pair m_timer_over;
	u16 m_input_capture = 0;
	int m_latch09 = 0;
	u32 m_timer_next = 0;

	u8 m_trcsr = 0;
	u8 m_rmcr = 0;
	// Data and shift registers are separate in both directions, so one byte can wait in RDR or TDR
	// while another is being shifted.
	u8 m_rdr = 0;
	u8 m_tdr = 0;
	u8 m_rsr = 0;
	u8 m_tsr = 0;
	int m_rxbits = 0;
	int m_txbits = 0;
	int m_txstate = 0;
	// The hardware clears a serial status flag in two steps: a status read that sees it set, then
	// an access to the data register. Each flag needs its own memory of the first step, or a flag
	// raised after the status read would be lost unseen.
	int m_trcsr_read_tdre = 0;
	int m_trcsr_read_orfe = 0;
	int m_trcsr_read_rdrf = 0;
	// Starts at 1 because an idle serial line rests high; a 0 would look like a start bit.
	int m_tx = 1;
	int m_ext_serclock = 0;
	bool m_use_ext_serclock = false;
	// Null at construction, so it must be assigned before any serial code uses it.
	scheduler_timer *m_sci_timer = nullptr;
};


class m6803_cpu_device : public m6801_cpu_device
{
public:
	m6803_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

protected:
	int disassembler_variant() const override { return 6803; }
};


// the MC6803 running one cycle per input clock
class m6803e_cpu_device : public m6801_cpu_device
{
public:
	m6803e_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

protected:
	// One clock is one cycle here, so both conversions are the identity. They must be overridden
	// together to remain inverses.
	u64 convert_clocks_to_cycles(u64 clocks) const noexcept override { return clocks; }
	u64 convert_cycles_to_clocks(u64 cycles) const noexcept override { return cycles; }
	int disassembler_variant() const override { return 6803; }
};


class hd6301_cpu_device : public m6801_cpu_device
{
public:
	static constexpr u16 VECTOR_TRAP = 0xffee;

protected:
	hd6301_cpu_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);

	void take_trap() override;
	int disassembler_variant() const override { return 6301; }
};


class hd6301v1_cpu_device : public hd6301_cpu_device
{
public:
	hd6301v1_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class hd63701v0_cpu_device : public hd6301_cpu_device
{
public:
	hd63701v0_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class hd6303r_cpu_device : public hd6301_cpu_device
{
public:
	hd6303r_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};


// ports 5-7, a second output compare and the 8-bit timer 2
class hd6301x_cpu_device : public hd6301_cpu_device
{
public:
	static constexpr u16 VECTOR_CMI = 0xffec;

	auto in_p5_cb() { return m_read_p5.bind(); }
	auto in_p6_cb() { return m_read_p6.bind(); }
	auto out_p5_cb() { return m_write_p5.bind(); }
	auto out_p6_cb() { return m_write_p6.bind(); }
	auto out_p7_cb() { return m_write_p7.bind(); }

protected:
	hd6301x_cpu_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);

	// Needed because this class adds callback objects of its own. The Y form adds none and so
	// overrides only the start and reset steps.
	void bind_device_objects() override;
	void on_start() override;
	void on_reset() override;

	void check_internal_interrupts() override;
	void consume_cycles(int cycles) override;
	void prepare_counters() override;
	u8 p3_data_r() override;
	void p3_data_w(u8 data) override;
	void refresh_irq2() override;
	void schedule_next_timer_event() override;
	void recompute_compare_epochs() override;
	void process_timer_events() override;
	void apply_rmcr(u8 value) override;
	void drive_port2() override;

	virtual u8 read_port5();
	virtual u8 read_port6();
	virtual void write_port6(u8 data);

	// Takes a tick count, so several ticks can be applied in one call. The counter is 8 bits wide
	// and wraps from FF to 00.
	void advance_timer2(int ticks);

	devcb_read8 m_read_p5;
	devcb_read8 m_read_p6;
	devcb_write8 m_write_p5;
	devcb_write8 m_write_p6;
	devcb_write8 m_write_p7;

	// Two direction registers serve three data registers: port 7 has an output callback but no
	// input one.
	u8 m_portx_ddr[2] = { };
	u8 m_portx_data[3] = { };
	u8 m_tcsr2 = 0;
	u8 m_pending_tcsr2 = 0;
	pair m_output_compare2;
	u8 m_t2cnt = 0;
	u8 m_tconr = 0;
	u8 m_tcsr3 = 0;
	u8 m_tout3 = 0;
	bool m_t2cnt_written = false;
};

class hd6301x0_cpu_device : public hd6301x_cpu_device
{
public:
	hd6301x0_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class hd63701x0_cpu_device : public hd6301x_cpu_device
{
public:
	hd63701x0_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class hd6303x_cpu_device : public hd6301x_cpu_device
{
public:
	hd6303x_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};


// adds a port 5 data direction and the port 6 strobe with its interrupt
class hd6301y_cpu_device : public hd6301x_cpu_device
{
protected:
	hd6301y_cpu_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);

	void on_start() override;
	void on_reset() override;
	// The strobe interrupt comes on top of those of the X form and the base class.
	void check_internal_interrupts() override;
	void apply_input_line(int linenum, int state) override;
	u8 read_port5() override;
	u8 read_port6() override;
	void write_port6(u8 data) override;

	u8 m_p6csr = 0;
	bool m_p6csr_clear_pending = false;
};

class hd6301y0_cpu_device : public hd6301y_cpu_device
{
public:
	hd6301y0_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class hd63701y0_cpu_device : public hd6301y_cpu_device
{
public:
	hd63701y0_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class hd6303y_cpu_device : public hd6301y_cpu_device
{
public:
	hd6303y_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};


DECLARE_DEVICE_TYPE(M6801, m6801_cpu_device)
DECLARE_DEVICE_TYPE(M6803, m6803_cpu_device)
DECLARE_DEVICE_TYPE(M6803E, m6803e_cpu_device)
DECLARE_DEVICE_TYPE(HD6301V1, hd6301v1_cpu_device)
DECLARE_DEVICE_TYPE(HD63701V0, hd63701v0_cpu_device)
DECLARE_DEVICE_TYPE(HD6303R, hd6303r_cpu_device)
DECLARE_DEVICE_TYPE(HD6301X0, hd6301x0_cpu_device)
DECLARE_DEVICE_TYPE(HD63701X0, hd63701x0_cpu_device)
DECLARE_DEVICE_TYPE(HD6303X, hd6303x_cpu_device)
DECLARE_DEVICE_TYPE(HD6301Y0, hd6301y0_cpu_device)
DECLARE_DEVICE_TYPE(HD63701Y0, hd63701y0_cpu_device)
DECLARE_DEVICE_TYPE(HD6303Y, hd6303y_cpu_device)
