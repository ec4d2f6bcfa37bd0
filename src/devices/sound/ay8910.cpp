// General Instrument AY-3-8910 family.

#include "sound/ay8910.h"
#include "sound/ay8910_noise.h"

#include "audio/sound.h"
#include "emucore.h"
#include "runtime/machine.h"
#include "runtime/save.h"

#include "strformat.h"

#include <array>
#include <bit>
#include <cmath>

DEFINE_DEVICE_TYPE(AY8910, ay8910_device, "ay8910", "AY-3-8910A PSG")
DEFINE_DEVICE_TYPE(AY8912, ay8912_device, "ay8912", "AY-3-8912A PSG")
DEFINE_DEVICE_TYPE(AY8913, ay8913_device, "ay8913", "AY-3-8913 PSG")
DEFINE_DEVICE_TYPE(AY8914, ay8914_device, "ay8914", "AY-3-8914A PSG")
DEFINE_DEVICE_TYPE(AY8930, ay8930_device, "ay8930", "AY8930 EPSG")
DEFINE_DEVICE_TYPE(YM2149, ym2149_device, "ym2149", "YM2149 SSG")
DEFINE_DEVICE_TYPE(YM3439, ym3439_device, "ym3439", "YM3439 SSGC")
DEFINE_DEVICE_TYPE(YMZ284, ymz284_device, "ymz284", "YMZ284 SSGL")
DEFINE_DEVICE_TYPE(YMZ294, ymz294_device, "ymz294", "YMZ294 SSGLP")
DEFINE_DEVICE_TYPE(SUNSOFT_5B_SOUND, sunsoft_5b_sound_device, "sunsoft_5b_sound", "Sunsoft/Yamaha 5B 6630B (Sound)")


//**************************************************************************
//  REGISTERS AND LADDERS
//**************************************************************************

namespace {

// register numbers
constexpr int AY_AFINE = 0;
constexpr int AY_NOISEPER = 6;
constexpr int AY_ENABLE = 7;
constexpr int AY_AVOL = 8;
constexpr int AY_EAFINE = 11;
constexpr int AY_EACOARSE = 12;
constexpr int AY_EASHAPE = 13;
constexpr int AY_PORTA = 14;
constexpr int AY_PORTB = 15;
constexpr int AY_EBFINE = 16;
constexpr int AY_ECFINE = 18;
constexpr int AY_EBSHAPE = 20;
constexpr int AY_ECSHAPE = 21;
constexpr int AY_ADUTY = 22;
constexpr int AY_NOISEAND = 25;
constexpr int AY_NOISEOR = 26;

// enable register: ports set as outputs
constexpr u8 ENABLE_PORT_A_OUT = 0x40;
constexpr u8 ENABLE_PORT_B_OUT = 0x80;

// read masks of the AY-3-8910A: unused register bits read as zero
constexpr u8 AY8910_READ_MASK[16] = { 0xff, 0x0f, 0xff, 0x0f, 0xff, 0x0f, 0x1f, 0xff, 0x1f, 0x1f, 0x1f, 0xff, 0xff, 0x0f, 0xff, 0xff };

// expanded-mode duty patterns, bit n is step n
constexpr u32 DUTY_CYCLES[9] = {
	0x80000000, 0xc0000000, 0xf0000000, 0xff000000, 0xffff0000, 0xffffff00, 0xfffffff0, 0xfffffffc, 0xfffffffe };

// transistor model of the output stage (resistor output)
constexpr double MOSFET_VTH = 1.465385778;
constexpr double MOSFET_VG = 4.9;
constexpr double MOSFET_KN[16] = {
	0.00076, 0.80536, 1.13106, 1.65952, 2.42261, 3.60536, 5.34893, 8.96871,
	10.97202, 19.3237, 29.01935, 38.82026, 55.50539, 78.44395, 109.49257, 153.72985 };

} // anonymous namespace

// a level's resistor between the pull-up, the pull-down and the load
struct ay8910_device::ladder_t
{
	double pull_up;
	double pull_down;
	int count;
	double res[32];
};

namespace {

ay8910_device::psg_type_t kind_of(ay8910_device::psg_type_t type, int features)
{
	return (features & ay8910_device::PSG_EXPANDED_MODE_CAPABLE) ? ay8910_device::PSG_TYPE_YM : type;
}

// fixed levels and envelope of the AY kind
constexpr ay8910_device::ladder_t AY_LADDER = { 800000, 8000000, 16,
	{ 15950, 15350, 15090, 14760, 14275, 13620, 12890, 11370, 10600, 8590, 7190, 5985, 4820, 3945, 3017, 2345 } };
// fixed levels of the YM kind
constexpr ay8910_device::ladder_t YM_FIXED_LADDER = { 630, 801, 16,
	{ 73770, 37586, 27458, 21451, 15864, 12371, 8922, 6796, 4763, 3521, 2403, 1737, 1123, 762, 438, 251 } };
// envelope and expanded-mode levels of the YM kind
constexpr ay8910_device::ladder_t YM_ENVELOPE_LADDER = { 630, 801, 32,
	{ 103350, 73770, 52657, 37586, 32125, 27458, 24269, 21451, 18447, 15864, 14009, 12371, 10506, 8922, 7787, 6796,
	  5689, 4763, 4095, 3521, 2909, 2403, 2043, 1737, 1397, 1123, 925, 762, 578, 438, 332, 251 } };

// one level table: each entry the ladder's output against the load
void build_level_table(float *table, ay8910_device::ladder_t const &par, double load, bool zero_off, bool normalise)
{
	double temp[32];
	double min = 10.0, max = 0.0;
	for (int j = 0; j < par.count; j++)
	{
		double num = 1.0 / par.res[j];
		double den = 1.0 / par.pull_down + 1.0 / load + 1.0 / par.res[j];
		if (!(zero_off && j == 0))
		{
			num += 1.0 / par.pull_up;
			den += 1.0 / par.pull_up;
		}
		temp[j] = num / den;
		min = std::min(min, temp[j]);
		max = std::max(max, temp[j]);
	}
	for (int j = 0; j < par.count; j++)
		table[j] = float(normalise ? (((temp[j] - min) / (max - min) - 0.25) * 0.5) : temp[j]);
}

} // anonymous namespace


//**************************************************************************
//  CONSTRUCTION
//**************************************************************************

ay8910_device::ay8910_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: ay8910_device(mconfig, AY8910, tag, owner, clock, PSG_TYPE_AY, 3, 2, 0)
{
}

ay8910_device::ay8910_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock,
		psg_type_t psg_type, int streams, int ioports, int features)
	: device_t(mconfig, type, tag, owner, clock)
	, device_sound_interface(mconfig, *this)
	, m_type(kind_of(psg_type, features))
	, m_streams(streams)
	, m_ioports(ioports)
	, m_feature(features)
	, m_masked_reads(&type == &AY8910 || &type == &AY8914)
	, m_port_a_read_cb(*this)
	, m_port_b_read_cb(*this)
	, m_port_a_write_cb(*this)
	, m_port_b_write_cb(*this)
{
	// the AY ladder has 16 envelope steps of two samples per period unit,
	// the YM ladders 32 steps of one
	if (m_type == PSG_TYPE_AY)
	{
		m_env_step_mask = 0x0f;
		m_step = 2;
		m_zero_is_off = true;
		m_par = &AY_LADDER;
		m_par_env = &AY_LADDER;
	}
	else
	{
		m_env_step_mask = 0x1f;
		m_step = 1;
		m_zero_is_off = false;
		m_par = &YM_FIXED_LADDER;
		m_par_env = &YM_ENVELOPE_LADDER;
	}
}

ay8910_device::~ay8910_device()
{
}

ay8912_device::ay8912_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: ay8910_device(mconfig, AY8912, tag, owner, clock, PSG_TYPE_AY, 3, 1, 0) { }
ay8913_device::ay8913_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: ay8910_device(mconfig, AY8913, tag, owner, clock, PSG_TYPE_AY, 3, 0, 0) { }
ay8914_device::ay8914_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: ay8910_device(mconfig, AY8914, tag, owner, clock, PSG_TYPE_AY, 3, 2, PSG_TWO_ENVELOPE_BITS) { }
ay8930_device::ay8930_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: ay8910_device(mconfig, AY8930, tag, owner, clock, PSG_TYPE_YM, 3, 2, PSG_CLOCK_SELECT_PIN | PSG_EXPANDED_MODE_CAPABLE) { }
ym2149_device::ym2149_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: ay8910_device(mconfig, YM2149, tag, owner, clock, PSG_TYPE_YM, 3, 2, PSG_CLOCK_SELECT_PIN) { }
ym3439_device::ym3439_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: ay8910_device(mconfig, YM3439, tag, owner, clock, PSG_TYPE_YM, 3, 2, PSG_CLOCK_SELECT_PIN) { }
ymz284_device::ymz284_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: ay8910_device(mconfig, YMZ284, tag, owner, clock, PSG_TYPE_YM, 1, 0, 0) { }
ymz294_device::ymz294_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: ay8910_device(mconfig, YMZ294, tag, owner, clock, PSG_TYPE_YM, 1, 0, 0) { }
sunsoft_5b_sound_device::sunsoft_5b_sound_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: ay8910_device(mconfig, SUNSOFT_5B_SOUND, tag, owner, clock, PSG_TYPE_YM, 1, 0, PSG_DIVIDE_BY_TWO) { }


//**************************************************************************
//  BUS INTERFACE
//**************************************************************************

void ay8910_device::address_mismatch()
{
	m_active = false;
	logerror("%s: warning - %s upper address mismatch\n", machine().context_description(), name());
}

void ay8910_device::write_data(u8 data)
{
	if (!m_active)
		return;
	int const index = bank() + m_register_latch;
	// the two port registers drive no generator: the samples before such a
	// write are the same whether made now or later, the stream stays as it is
	if (index == AY_PORTA || index == AY_PORTB)
	{
		port_write(index, data);
		return;
	}
	// samples before the write keep the old state
	if (m_register_latch == AY_EASHAPE || m_regs[index] != data)
		m_channel->bring_up_to_date();
	register_write(index, data);
}

u8 ay8910_device::read_data()
{
	if (!m_active)
		return 0xff;
	int index = bank() + m_register_latch;
	if ((index & 0x0f) == AY_EASHAPE)
		index = AY_EASHAPE;

	if (index == AY_PORTA)
	{
		if (m_regs[AY_ENABLE] & ENABLE_PORT_A_OUT)
			log_port_read(index, true);
		if (m_port_a_read_cb.has_targets())
			m_regs[AY_PORTA] = m_port_a_read_cb(0, 0xff);
		else
			log_port_read(index, false);
	}
	else if (index == AY_PORTB)
	{
		if (m_regs[AY_ENABLE] & ENABLE_PORT_B_OUT)
			log_port_read(index, true);
		if (m_port_b_read_cb.has_targets())
			m_regs[AY_PORTB] = m_port_b_read_cb(0, 0xff);
		else
			log_port_read(index, false);
	}
	else
		return masked_register(index);
	// the port registers read in full on every type
	return m_regs[index];
}

bool ay8910_device::read_data_quiet(u8 &data)
{
	if (!m_active)
	{
		data = 0xff;
		return true;
	}
	int index = bank() + m_register_latch;
	if ((index & 0x0f) == AY_EASHAPE)
		index = AY_EASHAPE;
	if (index == AY_PORTA || index == AY_PORTB)
	{
		// a read of a port stores what it finds, from a source asked anew
		// each time, and logs when the port is an output or has no source
		int const port = index - AY_PORTA;
		devcb_read8 &source = port ? m_port_b_read_cb : m_port_a_read_cb;
		if (!m_steady_input[port] || (m_regs[AY_ENABLE] & (port ? ENABLE_PORT_B_OUT : ENABLE_PORT_A_OUT)) || !source.has_targets())
			return false;
		data = source(0, 0xff);
		return data == m_regs[index];
	}
	data = masked_register(index);
	return true;
}

u8 ay8910_device::masked_register(int index) const
{
	u8 value = m_regs[index];
	if (m_masked_reads && index < 16)
	{
		u8 mask = AY8910_READ_MASK[index];
		if ((m_feature & PSG_TWO_ENVELOPE_BITS) && index >= AY_AVOL && index <= AY_AVOL + 2)
			mask = 0x3f;
		value &= mask;
	}
	return value;
}

void ay8910_device::register_write(int index, u8 value)
{
	if ((index & 0x0f) == AY_EASHAPE)
		index = AY_EASHAPE;
	m_regs[index] = value;
	if (index > AY_NOISEOR)
	{
		// registers 27, 28, 30 and 31 do not exist
		m_regs[index] = 0;
		return;
	}

	bool const expanded = is_expanded_mode();
	switch (index)
	{
	case AY_AFINE: case AY_AFINE + 1:
	case AY_AFINE + 2: case AY_AFINE + 3:
	case AY_AFINE + 4: case AY_AFINE + 5:
	{
		int const channel = index >> 1;
		u8 const mask = expanded ? 0xff : 0x0f;
		m_tone[channel].period = ((m_regs[channel * 2 + 1] & mask) << 8) | m_regs[channel * 2];
		break;
	}

	case AY_NOISEPER:
		break;

	case AY_ENABLE:
		// a port turned to output receives its latch, one turned to input 0xff
		if ((m_last_enable == 0xffff) || ((m_last_enable ^ value) & ENABLE_PORT_A_OUT))
			if (m_port_a_write_cb.has_targets())
				m_port_a_write_cb(0, (value & ENABLE_PORT_A_OUT) ? m_regs[AY_PORTA] : 0xff, 0xff);
		if ((m_last_enable == 0xffff) || ((m_last_enable ^ value) & ENABLE_PORT_B_OUT))
			if (m_port_b_write_cb.has_targets())
				m_port_b_write_cb(0, (value & ENABLE_PORT_B_OUT) ? m_regs[AY_PORTB] : 0xff, 0xff);
		m_last_enable = value;
		break;

	case AY_AVOL: case AY_AVOL + 1: case AY_AVOL + 2:
		m_tone[index - AY_AVOL].volume = value;
		break;

	case AY_EAFINE: case AY_EACOARSE:
		m_envelope[0].period = m_regs[AY_EAFINE] | (m_regs[AY_EACOARSE] << 8);
		break;

	case AY_EASHAPE:
		if (m_feature & PSG_EXPANDED_MODE_CAPABLE)
		{
			u8 const mode = value >> 4;
			if (mode != m_mode)
			{
				bool const was_expanded = is_expanded_mode();
				m_mode = mode;
				if (was_expanded != is_expanded_mode())
				{
					// entering or leaving the expanded mode clears both banks
					for (int i = 0; i < AY_EASHAPE; i++)
					{
						register_write(i, 0);
						register_write(i + 0x10, 0);
					}
				}
				else if (mode != 0 && (mode & 0x0e) != 0x0a)
				{
					logerror("warning: activated unknown mode %02x at %s\n", mode, name());
				}
			}
		}
		m_envelope[0].set_shape(m_regs[AY_EASHAPE], m_env_step_mask);
		break;

	case AY_PORTA: case AY_PORTB:
		port_write(index, value);
		break;

	case AY_EBFINE: case AY_EBFINE + 1:
		m_envelope[1].period = m_regs[AY_EBFINE] | (m_regs[AY_EBFINE + 1] << 8);
		break;

	case AY_ECFINE: case AY_ECFINE + 1:
		m_envelope[2].period = m_regs[AY_ECFINE] | (m_regs[AY_ECFINE + 1] << 8);
		break;

	case AY_EBSHAPE:
		m_envelope[1].set_shape(m_regs[AY_EBSHAPE], m_env_step_mask);
		break;

	case AY_ECSHAPE:
		m_envelope[2].set_shape(m_regs[AY_ECSHAPE], m_env_step_mask);
		break;

	case AY_ADUTY: case AY_ADUTY + 1: case AY_ADUTY + 2:
		m_tone[index - AY_ADUTY].duty = value;
		break;

	default:
		// the noise masks are read by the expanded-mode noise generator
		break;
	}
}

// a port register: stored, and handed on while its port is an output
inline void ay8910_device::port_write(int index, u8 value)
{
	m_regs[index] = value;
	if (index == AY_PORTA)
	{
		if (m_regs[AY_ENABLE] & ENABLE_PORT_A_OUT)
		{
			if (m_port_a_write_cb.has_targets())
				m_port_a_write_cb(0, value, 0xff);
			else
				log_unmapped_port_write(index, value);
		}
	}
	else if (m_regs[AY_ENABLE] & ENABLE_PORT_B_OUT)
	{
		if (m_port_b_write_cb.has_targets())
			m_port_b_write_cb(0, value, 0xff);
		else
			log_unmapped_port_write(index, value);
	}
}

// the warnings of the port paths, kept apart so that the paths stay short
void ay8910_device::log_port_read(int index, bool as_output)
{
	if (index == AY_PORTA)
	{
		if (as_output)
			logerror("%s: warning - read from %s Port A set as output\n", machine().context_description(), name());
		else
			logerror("%s: warning - read 8910 Port A\n", machine().context_description());
	}
	else
	{
		if (as_output)
			logerror("%s: warning - read from 8910 Port B set as output\n", machine().context_description());
		else
			logerror("%s: warning - read 8910 Port B\n", machine().context_description());
	}
}

void ay8910_device::log_unmapped_port_write(int index, u8 value)
{
	if (index == AY_PORTA)
		logerror("warning: unmapped write %02x to %s Port A\n", value, name());
	else
		logerror("warning: unmapped write %02x to %s Port B\n", value, name());
}

void ay8910_device::envelope_t::set_shape(u8 shape, u8 mask)
{
	attack = (shape & 0x04) ? mask : 0x00;
	if ((shape & 0x08) == 0)
	{
		// no continue: one sweep, then hold at zero
		hold = 1;
		alternate = attack;
	}
	else
	{
		hold = shape & 0x01;
		alternate = shape & 0x02;
	}
	step = s8(mask);
	volume = mask ^ attack;
	holding = 0;
}


//**************************************************************************
//  OUTPUT LEVELS
//**************************************************************************

void ay8910_device::build_single_table(ladder_t const &fixed_par, ladder_t const &env_par, double load, bool zero_off, bool normalise, double factor)
{
	ladder_t const &fixed = fixed_par;
	ladder_t const &env = env_par;
	float *const table = m_vol3d_table.get();
	std::fill_n(table, 8 * 32 * 32 * 32, 0.0f);

	double min = 10.0, max = 0.0;
	for (int e = 0; e < 8; e++)
	{
		ladder_t const *par[3];
		for (int k = 0; k < 3; k++)
			par[k] = (e & (1 << k)) ? &env : &fixed;
		for (int j3 = 0; j3 < par[2]->count; j3++)
			for (int j2 = 0; j2 < par[1]->count; j2++)
				for (int j1 = 0; j1 < par[0]->count; j1++)
				{
					int const j[3] = { j1, j2, j3 };
					int n = 3;
					if (zero_off)
					{
						n = 0;
						for (int k = 0; k < 3; k++)
							if (j[k] != 0 || (e & (1 << k)))
								n++;
					}
					double num = n / fixed.pull_up;
					for (int k = 0; k < 3; k++)
						num += 1.0 / par[k]->res[j[k]];
					double const den = num + 3.0 / fixed.pull_down + 1.0 / load;
					double const t = num / den;
					table[(e << 15) | (j3 << 10) | (j2 << 5) | j1] = float(t);
					min = std::min(min, t);
					max = std::max(max, t);
				}
	}

	if (normalise)
		for (int i = 0; i < 8 * 32 * 32 * 32; i++)
			table[i] = float((table[i] - min) / (max - min) * factor);
}

void ay8910_device::build_mixer_table()
{
	bool const normalise = (m_flags & AY8910_LEGACY_LEVELS) != 0;
	if (normalise)
		logerror("%s using legacy output levels!\n", name());

	if (m_flags & AY8910_RESISTOR_OUTPUT)
	{
		if (m_type != PSG_TYPE_AY)
			throw emu_fatalerror("AY8910_RESISTOR_OUTPUT currently only supported for AY8910 devices.");
		for (int chan = 0; chan < 3; chan++)
		{
			double const rl = m_res_load[chan];
			for (int j = 0; j < 16; j++)
			{
				double const kn = MOSFET_KN[j] / 1000000.0;
				double const vg = MOSFET_VG - MOSFET_VTH;
				double const p = 1.0 / (2.0 * kn * rl) + vg;
				double const vs = p - std::sqrt(p * p - vg * vg);
				double const value = rl * (5.0 / vs - 1.0);
				m_vol_table[chan][j] = float(value);
				m_env_table[chan][j] = float(value);
			}
			for (int j = 16; j < 32; j++)
				m_env_table[chan][j] = 0.0f;
		}
		return;
	}

	if (m_streams == 1)
	{
		build_single_table(*m_par, *m_par_env, m_res_load[0], m_zero_is_off, normalise, 3.0);
		return;
	}

	for (int chan = 0; chan < 3; chan++)
	{
		build_level_table(m_vol_table[chan], *m_par, m_res_load[chan], m_zero_is_off, normalise);
		build_level_table(m_env_table[chan], *m_par_env, m_res_load[chan], false, normalise);
	}
}


//**************************************************************************
//  LIFE CYCLE
//**************************************************************************

void ay8910_device::on_start()
{
	m_port_a_read_cb.bind_targets();
	m_port_b_read_cb.bind_targets();
	m_port_a_write_cb.bind_targets();
	m_port_b_write_cb.bind_targets();
	if (m_ioports < 1 && (m_port_a_read_cb.has_targets() || m_port_a_write_cb.has_targets()))
		throw emu_fatalerror("Device '%s' is a %s and has no port A!", tag(), name());
	if (m_ioports < 2 && (m_port_b_read_cb.has_targets() || m_port_b_write_cb.has_targets()))
		throw emu_fatalerror("Device '%s' is a %s and has no port B!", tag(), name());

	if (m_flags & AY8910_SINGLE_STREAM)
	{
		logerror("%s device using single output!\n", name());
		m_streams = 1;
	}

	m_vol3d_table = std::make_unique<float[]>(8 * 32 * 32 * 32);
	std::fill_n(m_vol3d_table.get(), 8 * 32 * 32 * 32, 0.0f);
	build_mixer_table();

	m_channel = allocate_stream(0, m_streams, clock() / 8);
	m_channel->set_skip_callback(sound_stream_skip_callback(VORN_FUNC(ay8910_device::skip_unheard), this));
	update_sample_rate();

	// Saved state.  The registers make every period at most 16 bits; a
	// counter runs below its period (plus one step of 16 in the expanded
	// mode, or twice the envelope's period when it steps every sample), the
	// noise counters below an 8-bit register, and the duty cycle is a shift
	// of a 32-bit pattern.
	constexpr s64 PERIOD_MAX = 0xffff;
	constexpr s64 COUNT_MAX = 2 * PERIOD_MAX + 16;
	save_item(m_active, "m_active");
	save_item(m_register_latch, "m_register_latch");
	save_item(m_regs, "m_regs");
	save_item(m_last_enable, "m_last_enable");
	save_item(m_tone, &tone_t::period, "m_tone.period", save_range::up_to(PERIOD_MAX));
	save_item(m_tone, &tone_t::volume, "m_tone.volume");
	save_item(m_tone, &tone_t::duty, "m_tone.duty");
	save_item(m_tone, &tone_t::count, "m_tone.count", save_range::up_to(COUNT_MAX));
	save_item(m_tone, &tone_t::duty_cycle, "m_tone.duty_cycle", save_range::up_to(0x1f));
	save_item(m_tone, &tone_t::output, "m_tone.output");
	save_item(m_envelope, &envelope_t::period, "m_envelope.period", save_range::up_to(PERIOD_MAX));
	save_item(m_envelope, &envelope_t::count, "m_envelope.count", save_range::up_to(COUNT_MAX));
	save_item(m_envelope, &envelope_t::step, "m_envelope.step");
	save_item(m_envelope, &envelope_t::volume, "m_envelope.volume");
	save_item(m_envelope, &envelope_t::hold, "m_envelope.hold");
	save_item(m_envelope, &envelope_t::alternate, "m_envelope.alternate");
	save_item(m_envelope, &envelope_t::attack, "m_envelope.attack");
	save_item(m_envelope, &envelope_t::holding, "m_envelope.holding");
	save_item(m_prescale_noise, "m_prescale_noise", save_range::between(0, 1));
	save_item(m_noise_value, "m_noise_value", save_range::up_to(0xff));
	save_item(m_count_noise, "m_count_noise", save_range::up_to(0xff));
	save_item(m_rng, "m_rng");
	save_item(m_noise_out, "m_noise_out");
	save_item(m_mode, "m_mode");
	save_item(m_flags, "m_flags");
	save_state_registry &save = machine().save();
	save.add_load_check_callback(save_check_delegate(VORN_FUNC(ay8910_device::check_loaded_state), this));
}

std::string ay8910_device::check_loaded_state()
{
	// the saved indices select registers and level table entries
	if (m_register_latch > 0x0f)
		return util::string_format("%s: register latch %u out of range", tag(), m_register_latch);
	for (envelope_t const &env : m_envelope)
	{
		if (env.step < 0 || env.step > s8(m_env_step_mask))
			return util::string_format("%s: envelope step %d out of range", tag(), env.step);
		if (env.volume > m_env_step_mask)
			return util::string_format("%s: envelope volume %u out of range", tag(), env.volume);
		if (env.attack != 0 && env.attack != m_env_step_mask)
			return util::string_format("%s: envelope attack %u out of range", tag(), env.attack);
	}
	return std::string();
}

void ay8910_device::update_sample_rate()
{
	bool const divide = ((m_feature & PSG_CLOCK_SELECT_PIN) && (m_flags & AY8910_CLOCK_SELECT_LOW)) || (m_feature & PSG_DIVIDE_BY_TWO);
	m_channel->set_sample_rate(divide ? clock() / 16 : clock() / 8);
}

void ay8910_device::on_clock_change()
{
	if (m_channel)
		update_sample_rate();
}

void ay8910_device::on_reset()
{
	m_active = false;
	m_register_latch = 0;
	m_rng = 1;
	m_mode = 0;
	for (tone_t &tone : m_tone)
		tone = tone_t{};
	for (envelope_t &env : m_envelope)
		env = envelope_t{};
	m_prescale_noise = 0;
	m_noise_value = 0;
	m_count_noise = 0;
	m_noise_out = 0;
	m_last_enable = 0xffff;
	for (int i = 0; i < AY_PORTA; i++)
		register_write(i, 0);
}


//**************************************************************************
//  GENERATORS
//**************************************************************************

// Outside the expanded mode, with no channel on an envelope and no noise
// heard (every channel at volume 0 or with its noise gated off), the output
// changes only when the tone of a channel that is heard (volume above 0,
// tone gate open) flips.  Returns those channels as a bit mask, or -1 when
// the output may change on any sample.  The counters' own state still has
// to be exact between the flips, as a change of a register lets it through.
int ay8910_device::heard_tones() const
{
	if (m_step_each_sample || is_expanded_mode() || !counters_in_range())
		return -1;
	u8 const env_mask = (m_feature & PSG_TWO_ENVELOPE_BITS) ? 3 : 1;
	u8 const enable = m_regs[AY_ENABLE];
	int heard = 0;
	for (int chan = 0; chan < 3; chan++)
	{
		u8 const volume = m_tone[chan].volume;
		if ((volume >> 4) & env_mask)
			return -1;
		if ((volume & 0x0f) == 0)
			continue;
		if (!((enable >> (chan + 3)) & 1))
			return -1;
		if (!((enable >> chan) & 1))
			heard |= 1 << chan;
	}
	return heard;
}

// counters a state load left out of their range take the long way, one
// sample at a time
bool ay8910_device::counters_in_range() const
{
	if (s16(m_count_noise) < 0 || m_count_noise >= 0x4000)
		return false;
	for (tone_t const &tone : m_tone)
		if (tone.count < -0x40000000 || tone.count > 0x40000000)
			return false;
	for (envelope_t const &env : m_envelope)
		if (!env.holding && (env.count < 0 || env.count > 0x40000000))
			return false;
	return true;
}

// While nobody hears the mix the stream makes no samples: the generators
// reach the state the samples would have left them in, in one go, so that
// what the chip plays once it is heard again is what it would have played.
// The register writes meanwhile cost that step alone.
bool ay8910_device::skip_unheard(sound_stream &stream, s32 samples)
{
	if (m_step_each_sample || is_expanded_mode() || !counters_in_range())
		return false;
	advance_generators(samples);
	return true;
}

// the state the per-sample loop of generate() reaches after the given
// number of samples, outside the expanded mode, found in one go
void ay8910_device::advance_generators(s32 samples)
{
	if (samples <= 0)
		return;
	s64 const n = samples;

	// tones: one duty step (an output toggle) per period
	for (tone_t &tone : m_tone)
	{
		s64 const period = tone.period ? s64(tone.period) : 1;
		s64 const total = s64(tone.count) + n;
		s64 const wraps = (total >= period) ? total / period : 0;
		tone.count = s32(total - wraps * period);
		if (wraps)
		{
			tone.duty_cycle = (tone.duty_cycle - u8(wraps & 0x1f)) & 0x1f;
			tone.output = tone.duty_cycle & 1;
		}
	}

	// a counter that counts up to a period (at least 1) and restarts at 0:
	// how many times it reaches it within the samples, and where it ends
	auto const events = [n] (s64 count, s64 period, s64 &final_count) -> s64
	{
		period = std::max<s64>(period, 1);
		s64 const first = (count + 1 >= period) ? 1 : period - count;
		if (first > n)
		{
			final_count = count + n;
			return 0;
		}
		final_count = (n - first) % period;
		return 1 + (n - first) / period;
	};

	// noise: the prescaler halves the counter's rate, the shift register
	// steps on every second restart
	{
		s64 final_count;
		s64 const restarts = events(m_count_noise, m_regs[AY_NOISEPER] & 0x1f, final_count);
		m_count_noise = u16(final_count);
		s64 const shifts = m_prescale_noise ? (restarts + 1) / 2 : restarts / 2;
		m_prescale_noise ^= u8(restarts & 1);
		int const tap = (m_feature & PSG_EXPANDED_MODE_CAPABLE) ? 2 : 3;
		// no more shifts than samples
		m_rng = ay8910_noise::jumps_for_tap(tap).advance(m_rng, u32(shifts));
	}

	// envelopes: one step down per period; below 0 the shape holds or
	// starts again, alternating direction if asked
	s64 const steps = s64(m_env_step_mask) + 1;
	for (envelope_t &env : m_envelope)
	{
		if (!env.holding)
		{
			s64 final_count;
			s64 const ticks = events(env.count, s64(env.period) * m_step, final_count);
			env.count = s32(final_count);
			if (ticks <= env.step)
				env.step = s8(env.step - ticks);
			else if (env.hold)
			{
				// the count stopped where the hold began
				if (env.alternate)
					env.attack ^= m_env_step_mask;
				env.holding = 1;
				env.step = 0;
				env.count = 0;
			}
			else
			{
				s64 const after = ticks - (env.step + 1);
				if (env.alternate && ((1 + after / steps) & 1))
					env.attack ^= m_env_step_mask;
				env.step = s8(m_env_step_mask - after % steps);
			}
		}
		env.volume = u32(env.step) ^ env.attack;
	}

	u8 const enable = m_regs[AY_ENABLE];
	u8 const noise = m_rng & 1;
	for (int chan = 0; chan < 3; chan++)
		m_vol_enabled[chan] = (((enable >> chan) & 1) | m_tone[chan].output) & (((enable >> (chan + 3)) & 1) | noise);
}

template <bool Single>
void ay8910_device::generate(std::vector<stream_write_view> &outputs)
{
	// hot path: every generator steps once per output sample, or in one go
	// while the output cannot change
	bool const expanded = is_expanded_mode();
	bool const capable = (m_feature & PSG_EXPANDED_MODE_CAPABLE) != 0;
	bool const two_bits = (m_feature & PSG_TWO_ENVELOPE_BITS) != 0;
	u8 const env_mask = two_bits ? 3 : 1;
	u8 const env_shift = expanded ? 5 : 4;
	s32 const tone_increment = expanded ? 16 : 1;
	s16 const noise_period = expanded ? m_regs[AY_NOISEPER] : (m_regs[AY_NOISEPER] & 0x1f);
	int const noise_tap = capable ? 2 : 3;
	u8 const level_mask = expanded ? 31 : 15;
	u8 const enable = m_regs[AY_ENABLE];
	s32 const samples = outputs[0].samples();

	// one sample: every generator steps, the level is found
	float last[3] = { };
	auto const step_sample = [&] (s32 sampindex)
	{
		for (tone_t &tone : m_tone)
		{
			s32 const period = tone.period ? s32(tone.period) : 1;
			tone.count += tone_increment;
			while (tone.count >= period)
			{
				tone.duty_cycle = (tone.duty_cycle - 1) & 0x1f;
				if (expanded)
				{
					u8 const select = (tone.duty & 8) ? 8 : (tone.duty & 7);
					tone.output = (DUTY_CYCLES[select] >> tone.duty_cycle) & 1;
				}
				else
				{
					tone.output = tone.duty_cycle & 1;
				}
				tone.count -= period;
			}
		}

		if (s16(++m_count_noise) >= noise_period)
		{
			m_count_noise = 0;
			m_prescale_noise ^= 1;
			if (expanded)
			{
				if (s16(++m_noise_value) >= s16((u8(m_rng) & m_regs[AY_NOISEAND]) | m_regs[AY_NOISEOR]))
				{
					m_noise_out ^= 1;
					m_noise_value = 0;
					m_rng = (m_rng >> 1) | (((m_rng ^ (m_rng >> 2)) & 1) << 16);
				}
			}
			else if (!m_prescale_noise)
			{
				m_rng = (m_rng >> 1) | (((m_rng ^ (m_rng >> noise_tap)) & 1) << 16);
			}
		}
		u8 const noise = expanded ? (m_noise_out & 1) : (m_rng & 1);

		for (int chan = 0; chan < 3; chan++)
			m_vol_enabled[chan] = (((enable >> chan) & 1) | m_tone[chan].output) & (((enable >> (chan + 3)) & 1) | noise);

		for (envelope_t &env : m_envelope)
		{
			if (!env.holding)
			{
				if (u32(++env.count) >= env.period * u32(m_step))
				{
					env.count = 0;
					env.step--;
					if (env.step < 0)
					{
						if (env.hold)
						{
							if (env.alternate)
								env.attack ^= m_env_step_mask;
							env.holding = 1;
							env.step = 0;
						}
						else
						{
							if (env.alternate)
								env.attack ^= m_env_step_mask;
							env.step = s8(m_env_step_mask);
						}
					}
				}
			}
			env.volume = u32(env.step) ^ env.attack;
		}

		if constexpr (Single)
		{
			u32 index = 0;
			for (int chan = 0; chan < 3; chan++)
			{
				tone_t const &tone = m_tone[chan];
				u8 const env_bits = tone.volume >> env_shift;
				u32 field;
				if (env_bits & env_mask)
				{
					u32 volume = expanded ? m_envelope[chan].volume : m_envelope[0].volume;
					if (capable && !expanded)
					{
						volume >>= 1;
					}
					else
					{
						index |= 1 << (15 + chan);
					}
					if (two_bits)
						volume >>= (3 - (env_bits & 3));
					field = m_vol_enabled[chan] ? volume : 0;
				}
				else
				{
					if (expanded)
						index |= 1 << (15 + chan);
					field = m_vol_enabled[chan] ? (tone.volume & level_mask) : 0;
				}
				index |= field << (5 * chan);
			}
			last[0] = m_vol3d_table[index];
			outputs[0].put(sampindex, last[0]);
		}
		else
		{
			for (int chan = 0; chan < 3; chan++)
			{
				tone_t const &tone = m_tone[chan];
				u8 const env_bits = tone.volume >> env_shift;
				float value;
				if (env_bits & env_mask)
				{
					u32 volume = expanded ? m_envelope[chan].volume : m_envelope[0].volume;
					if (two_bits)
						volume >>= (3 - (env_bits & 3));
					if (capable && !expanded)
						value = m_vol_table[chan][m_vol_enabled[chan] ? (volume >> 1) : 0];
					else
						value = m_env_table[chan][m_vol_enabled[chan] ? volume : 0];
				}
				else if (expanded)
				{
					value = m_env_table[chan][m_vol_enabled[chan] ? (tone.volume & 31) : 0];
				}
				else
				{
					value = m_vol_table[chan][m_vol_enabled[chan] ? (tone.volume & 15) : 0];
				}
				last[chan] = value;
				outputs[chan].put(sampindex, value);
			}
		}
	};

	int const heard = heard_tones();
	if (heard < 0)
	{
		for (s32 sampindex = 0; sampindex < samples; sampindex++)
			step_sample(sampindex);
		return;
	}

	// the level holds until a heard tone flips: the first sample of such a
	// run is stepped and gives the level, the rest are advanced in one go
	s32 pos = 0;
	while (pos < samples)
	{
		s64 run = samples - pos;
		for (int chan = 0; chan < 3; chan++)
			if (heard & (1 << chan))
			{
				s64 const period = m_tone[chan].period ? s64(m_tone[chan].period) : 1;
				run = std::min(run, std::max<s64>(1, period - m_tone[chan].count) - 1);
			}
		step_sample(pos++);
		if (run > 1)
		{
			s32 const more = s32(run - 1);
			advance_generators(more);
			for (std::size_t output = 0; output < outputs.size() && output < 3; output++)
				outputs[output].fill(last[output], pos, more);
			pos += more;
		}
	}
}

void ay8910_device::sound_stream_update(sound_stream &stream, std::vector<stream_read_view> const &inputs, std::vector<stream_write_view> &outputs)
{
	if (outputs.size() == 1)
		generate<true>(outputs);
	else
		generate<false>(outputs);
}
