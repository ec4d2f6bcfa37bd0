// Intel 8253 and 8254 programmable interval timers and the timer of the
// Faraday FE2010: three 16-bit down-counters, each with its own clock, gate
// and output.  A counter does no work per clock edge: when it is accessed
// or its timer fires it advances by the whole clock periods that have
// passed, then arms its timer for the next moment its output can change.
#pragma once

#include "device/devcb.h"
#include "device/devfind.h"
#include "device/device.h"

#include <string>

// Splits the timer into a chip device, which decodes register offsets, and three counter devices,
// which hold the counting state. The two are friends: the chip fills in each counter's index and
// clock and calls its private access methods, while a counter reaches back to the chip for its
// type and output handlers. The chip variants share this machinery and differ in their type value
// and in whether read_back acts.
class pit8253_device;
class scheduler_timer;

class pit_counter_device : public device_t
{
	friend class pit8253_device;
	friend class pit8254_device;

public:
	pit_counter_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// for inspection
	int output() const { return m_output; }
	// These return the state as of the last update and do not catch up first.
	u16 value() const { return m_value; }
	u16 count() const { return m_count; }
	int phase() const { return m_phase; }
	u8 control() const { return m_control; }

protected:
	void on_start() override;
	void on_reset() override;

private:
	int effective_mode() const;
	u32 effective_count() const;
	u16 readable_value() const;
	void catch_up();
	void update_tick(s32 param);
	void schedule_update(attotime const &due);
	void advance(u32 cycles);
	void count_down(u32 cycles);
	void reload();
	void store_count(u16 count);
	void set_output(int output);
	void latch(int command);
	void mid_cycle_adjust();
	void control_w_deferred(s32 data);
	void count_w_deferred(s32 data);
	u8 read();
	std::string check_loaded_state() const;

	pit8253_device &parent() const;

	int m_index = 0;
	double m_clockin = 0.0;
	attotime m_clock_period = attotime::never;
	s32 m_clock_signal = 0;
	// Time of the last clock edge counted, not of the last access; it can lie one period ahead
	// after a count write.
	attotime m_last_updated;
	u16 m_value = 0;
	u16 m_latch = 0;
	// The count last stored; reload copies it into m_value, the running element.
	u16 m_count = 0;
	u8 m_control = 0x30;
	u8 m_status = 0x30;
	u8 m_lowcount = 0;
	// Set when the high byte is next in a two-byte read; m_wmsb does the same for writes, so reads
	// and writes alternate independently.
	u8 m_rmsb = 0;
	u8 m_wmsb = 0;
	// 0 or 1, or 2 after a reset until a level is set.
	s32 m_output = 0;
	s32 m_gate = 1;
	// Latched bytes still to be read, from 0 to 2.
	s32 m_latched_count = 0;
	s32 m_latched_status = 0;
	// 1 from a control write until a count is loaded into the element; reported in the status
	// byte.
	s32 m_null_count = 1;
	// 0: waiting for a count, or strobe finished; 1: count stored, loaded at the next clock; 2:
	// counting; 3: terminal count reached, or the low part of the output in modes 2 to 5.
	s32 m_phase = 0;
	attotime m_due_time = attotime::never;
	scheduler_timer *m_tick_timer = nullptr;
};

class pit8253_device : public device_t
{
	friend class pit_counter_device;

public:
	enum class pit_type { I8254 = 0, I8253 = 1, FE2010 = 2 };

	pit8253_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

	// configuration
	template <unsigned N> pit8253_device &set_clk(double clk) { static_assert(N < 3); m_counter_clock[N] = clk; return *this; }
	template <unsigned N> auto out_handler() { static_assert(N < 3); return m_out_callback[N].bind(); }

	u8 read(offs_t offset);
	void write(offs_t offset, u8 data);

	pit_counter_device &counter(unsigned n) const { return *m_counter[n % 3]; }
	pit_type chip_type() const { return m_type; }

protected:
	pit8253_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock, pit_type chip_type);

	void add_device_configuration(machine_config &config) override;
	void bind_device_objects() override;
	void on_start() override { }

	// Does nothing unless overridden, so such a command is dropped without touching a counter.
	virtual void read_back(u8 data) { }

	pit_type const m_type;
	double m_counter_clock[3] = { 0.0, 0.0, 0.0 };
	devcb_write_line m_out_callback[3];
	required_device_array<pit_counter_device, 3> m_counter;
};

class pit8254_device : public pit8253_device
{
public:
	pit8254_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

protected:
	void read_back(u8 data) override;
};

class fe2010_pit_device : public pit8253_device
{
public:
	fe2010_pit_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);
};

DECLARE_DEVICE_TYPE(PIT_COUNTER, pit_counter_device)
DECLARE_DEVICE_TYPE(PIT8253, pit8253_device)
DECLARE_DEVICE_TYPE(PIT8254, pit8254_device)
DECLARE_DEVICE_TYPE(FE2010_PIT, fe2010_pit_device)
