// General Instrument AY-3-8910 programmable sound generator and its
// relatives: three square-wave tone channels, one noise generator, envelope
// generators, a mixer gating each channel by tone and noise, and up to two
// 8-bit parallel ports.  The processor writes an address latch and a data
// register; the chip's stream steps every generator once per output sample.
#pragma once

#include "audio/disound.h"
#include "device/devcb.h"
#include "device/device.h"

#include <memory>
#include <string>

class ay8910_device : public device_t, public device_sound_interface
{
public:
	// a resistor ladder of the output stage (defined with the tables)
	struct ladder_t;

	// the two families: different ladders, envelope depth and rate
	enum psg_type_t { PSG_TYPE_AY, PSG_TYPE_YM };

	// features of a chip, fixed per type
	static constexpr int PSG_CLOCK_SELECT_PIN = 0x01;       // with AY8910_CLOCK_SELECT_LOW: clock/16
	static constexpr int PSG_DIVIDE_BY_TWO = 0x02;          // always clock/16
	static constexpr int PSG_TWO_ENVELOPE_BITS = 0x04;      // level bits 4-5 select and scale the envelope
	static constexpr int PSG_EXPANDED_MODE_CAPABLE = 0x08;  // second register bank (AY8930)

	// output flags, set by the machine configuration
	static constexpr u32 AY8910_LEGACY_LEVELS = 0x01;       // normalised level tables
	static constexpr u32 AY8910_SINGLE_STREAM = 0x02;       // one combined output
	static constexpr u32 AY8910_RESISTOR_OUTPUT = 0x08;     // tables hold resistances
	static constexpr u32 AY8910_CLOCK_SELECT_LOW = 0x10;    // clock-select pin held low

	ay8910_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	~ay8910_device();

	// configuration
	ay8910_device &set_flags(u32 flags) { m_flags = flags; return *this; }
	ay8910_device &set_resistors_load(int res_a, int res_b, int res_c) { m_res_load[0] = res_a; m_res_load[1] = res_b; m_res_load[2] = res_c; return *this; }
	// steps the generators one sample at a time even while the output
	// cannot change (the chip otherwise advances them in one go then); the
	// samples are the same either way, this is for comparing the two
	ay8910_device &set_step_each_sample(bool each) { m_step_each_sample = each; return *this; }
	// the source of port A or B returns the same value until an event
	// (a line, a timer) changes it, and reading it changes nothing: a read
	// of the port that would find the value it holds changes nothing
	ay8910_device &set_steady_port_input(int port, bool steady = true) { m_steady_input[port & 1] = steady; return *this; }
	auto port_a_read_callback() { return m_port_a_read_cb.bind(); }
	auto port_b_read_callback() { return m_port_b_read_cb.bind(); }
	auto port_a_write_callback() { return m_port_a_write_cb.bind(); }
	auto port_b_write_callback() { return m_port_b_write_cb.bind(); }

	// bus: offset bit 0 clear is the address latch, set is the data register
	// (inline: the processor goes through here on every access)
	void write_register_bus(offs_t offset, u8 data)
	{
		if (offset & 1)
			write_data(data);
		else
			write_address(data);
	}
	// the same with offset bit 0 inverted (data at even, address at odd)
	void data_address_w(offs_t offset, u8 data) { write_register_bus(offset ^ 1, data); }
	void write_address(u8 data)
	{
		// the upper address nibble is the chip's own select code
		if ((data & 0xf0) == 0)
		{
			m_active = true;
			m_register_latch = data & 0x0f;
		}
		else
			address_mismatch();
	}
	void write_data(u8 data);
	u8 read_data();
	u8 data_r() { return read_data(); }

	// whether an access made now would change nothing (quiet_read_query,
	// quiet_write_query): a register read, a read of a port whose input is
	// steady and would give the value the port holds, a select of the
	// register selected, and any access while deselected
	bool read_data_quiet(u8 &data);
	bool data_r_quiet(offs_t, u8 &data) { return read_data_quiet(data); }
	bool write_register_bus_quiet(offs_t offset, u8 data)
	{
		// deselected, a data write is ignored; selected, only a select of
		// the same register leaves everything as it is
		if (!m_active)
			return offset & 1;
		return !(offset & 1) && m_register_latch == data;
	}
	bool data_address_w_quiet(offs_t offset, u8 data) { return write_register_bus_quiet(offset ^ 1, data); }

	u32 flags() const { return m_flags; }
	sound_stream *stream() const { return m_channel; }

protected:
	ay8910_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock,
			psg_type_t psg_type, int streams, int ioports, int features);

	void on_start() override;
	void on_reset() override;
	void on_clock_change() override;
	void sound_stream_update(sound_stream &stream, std::vector<stream_read_view> const &inputs, std::vector<stream_write_view> &outputs) override;

private:
	struct tone_t
	{
		u32 period;
		u8 volume;
		u8 duty;
		s32 count;
		u8 duty_cycle;
		u8 output;
	};

	struct envelope_t
	{
		u32 period;
		s32 count;
		s8 step;
		u32 volume;
		u8 hold;
		u8 alternate;
		u8 attack;
		u8 holding;

		void set_shape(u8 shape, u8 mask);
	};

	bool is_expanded_mode() const { return (m_feature & PSG_EXPANDED_MODE_CAPABLE) && ((m_mode & 0x0e) == 0x0a); }
	u8 bank() const { return (is_expanded_mode() && (m_mode & 0x01)) ? 0x10 : 0x00; }
	[[gnu::cold, gnu::noinline]] void address_mismatch();
	[[gnu::cold, gnu::noinline]] void log_port_read(int index, bool as_output);
	[[gnu::cold, gnu::noinline]] void log_unmapped_port_write(int index, u8 value);
	void register_write(int index, u8 value);
	[[gnu::always_inline]] inline void port_write(int index, u8 value);
	u8 masked_register(int index) const;
	void update_sample_rate();
	void build_mixer_table();
	void build_single_table(ladder_t const &fixed, ladder_t const &envelope, double load, bool zero_off, bool normalise, double factor);
	std::string check_loaded_state();
	template <bool Single> void generate(std::vector<stream_write_view> &outputs);
	int heard_tones() const;
	bool counters_in_range() const;
	bool skip_unheard(sound_stream &stream, s32 samples);
	void advance_generators(s32 samples);

	// fixed per type
	psg_type_t m_type;
	int m_streams;
	int m_ioports;
	int m_feature;
	bool m_masked_reads;
	u8 m_env_step_mask;
	int m_step;
	bool m_zero_is_off;
	ladder_t const *m_par;
	ladder_t const *m_par_env;

	// configuration
	u32 m_flags = AY8910_LEGACY_LEVELS;
	bool m_step_each_sample = false;
	bool m_steady_input[2] = { false, false };
	int m_res_load[3] = { 1000, 1000, 1000 };

	// chip state
	bool m_active = false;
	u8 m_register_latch = 0;
	u8 m_regs[32] = { };
	u16 m_last_enable = 0xffff;
	tone_t m_tone[3] = { };
	envelope_t m_envelope[3] = { };
	u8 m_prescale_noise = 0;
	u16 m_noise_value = 0;
	u16 m_count_noise = 0;
	u32 m_rng = 1;
	u8 m_noise_out = 0;
	u8 m_mode = 0;
	u8 m_vol_enabled[3] = { };

	// output levels, rebuilt at start
	float m_vol_table[3][16] = { };
	float m_env_table[3][32] = { };
	std::unique_ptr<float[]> m_vol3d_table;

	sound_stream *m_channel = nullptr;
	devcb_read8 m_port_a_read_cb;
	devcb_read8 m_port_b_read_cb;
	devcb_write8 m_port_a_write_cb;
	devcb_write8 m_port_b_write_cb;
};

class ay8912_device : public ay8910_device
{
public:
	ay8912_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class ay8913_device : public ay8910_device
{
public:
	ay8913_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class ay8914_device : public ay8910_device
{
public:
	ay8914_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class ay8930_device : public ay8910_device
{
public:
	ay8930_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class ym2149_device : public ay8910_device
{
public:
	ym2149_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class ym3439_device : public ay8910_device
{
public:
	ym3439_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class ymz284_device : public ay8910_device
{
public:
	ymz284_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class ymz294_device : public ay8910_device
{
public:
	ymz294_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class sunsoft_5b_sound_device : public ay8910_device
{
public:
	sunsoft_5b_sound_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

DECLARE_DEVICE_TYPE(AY8910, ay8910_device)
DECLARE_DEVICE_TYPE(AY8912, ay8912_device)
DECLARE_DEVICE_TYPE(AY8913, ay8913_device)
DECLARE_DEVICE_TYPE(AY8914, ay8914_device)
DECLARE_DEVICE_TYPE(AY8930, ay8930_device)
DECLARE_DEVICE_TYPE(YM2149, ym2149_device)
DECLARE_DEVICE_TYPE(YM3439, ym3439_device)
DECLARE_DEVICE_TYPE(YMZ284, ymz284_device)
DECLARE_DEVICE_TYPE(YMZ294, ymz294_device)
DECLARE_DEVICE_TYPE(SUNSOFT_5B_SOUND, sunsoft_5b_sound_device)
