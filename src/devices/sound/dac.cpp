// Digital-to-analogue converters.

#include "sound/dac.h"

#include "audio/sound.h"
#include "runtime/machine.h"
#include "runtime/save.h"
#include "runtime/savecheck.h"

#include <algorithm>

// Turns the codes written to a converter into audio levels. Each device type at the end of the
// file picks a code width, a mapping function and a gain, and the shared base class does the rest.
// At start the base runs the mapper once for each code and keeps the results in a table. A write
// then finishes the samples due at the old level and looks up the new one. The stream update
// scales that level between a low and a high reference, which are constants or routed input
// streams. A device must therefore be started before it is written.
double dac_map_unsigned(u32 input, u8 bits)
{
	// a 1-bit DAC swings across the whole range
	double const divisor = (bits == 1) ? 1.0 : double(1U << bits);
	// The mask drops bits above the converter's width. The divisor is the number of codes, not the
	// highest code, so full scale stays one step short of 1: with 8 bits, 0xff gives 255/256 and
	// 0x80 gives exactly 0.5. With 1 bit, dividing by 2 would stop at 0.5, hence the divisor of 1.
	return double(input & ((1U << bits) - 1)) / divisor;
}

// Maps signed codes onto the same 0 to 1 scale as the unsigned mapper, with code 0 in the middle.
double dac_map_twos_complement(u32 input, u8 bits)
{
	// Flipping the sign bit adds half the range, which puts signed codes in ascending unsigned
	// order. With 8 bits, 0x80 (-128) becomes 0x00 and gives 0, 0x00 becomes 0x80 and gives 0.5,
	// and 0x7f becomes 0xff and gives 255/256.
	return dac_map_unsigned(input ^ (1U << (bits - 1)), bits);
}

// Maps sign and inverted magnitude symmetrically around 0.5. Positive and negative zero both give
// 0.5, so two codes share that level.
double dac_map_ones_complement(u32 input, u8 bits)
{
	// The top bit is the sign; the rest hold the magnitude, inverted when the sign is set.
	u32 const magnitude_bits = bits - 1;
	// A single magnitude bit counts as full scale. A 2-bit code then reaches both ends: 0, 1, 2
	// and 3 give 0.5, 1.0, 0.0 and 0.5. Scaled by 1/2 like wider codes, it would only span 0.25 to
	// 0.75.
	double const scale = (magnitude_bits < 2) ? 1.0 : 1.0 / double(1U << magnitude_bits);
	// Removes the sign bit, and for negative codes also the high bits that the inversion sets.
	u32 const mask = (1U << magnitude_bits) - 1;
	// For a negative 8-bit code, 0x80 inverts to magnitude 127 and gives 0.5 - 127/256, the lowest
	// level, while 0xff inverts to 0 and gives 0.5.
	if (input & (1U << magnitude_bits))
		return 0.5 - double(~input & mask) * scale * 0.5;
	// The factor 0.5 fits the magnitude into the upper half of the scale: 8-bit 0x7f gives 0.5 +
	// 127/256.
	return 0.5 + double(input & mask) * scale * 0.5;
}

// The table has one entry per code, so its size is a power of two, which the index mask in
// set_value relies on. The mapper is only stored here and runs in on_start. A 1-bit converter
// rests at 0 and swings up to 1; wider ones swing from -1 to 1.
dac_device_base::dac_device_base(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock, u8 bits, dac_mapper_callback mapper, float gain)
	: device_t(mconfig, type, tag, owner, clock)
	, device_sound_interface(mconfig, *this)
	, m_value_map(std::make_unique<float[]>(1U << bits))
	, m_map_size(1U << bits)
	, m_bits(bits)
	, m_mapper(mapper)
	, m_gain(gain)
	, m_range_min((bits == 1) ? 0.0f : -1.0f)
	, m_range_max(1.0f)
{
	// Each code means level 0 until on_start computes the table.
	std::fill_n(m_value_map.get(), m_map_size, 0.0f);
}

// Fills the table, allocates the stream and registers the saved state. The input routing has to be
// settled by now, because it decides whether the stream has inputs at all.
void dac_device_base::on_start()
{
	// The gain is folded into the table, so a write costs one look-up. With gain 2, a 4-bit code 8
	// becomes 8/16 * 2 = 1.0 and code 15 becomes 1.875.
	for (u32 code = 0; code < m_map_size; code++)
		m_value_map[code] = float(m_mapper(code, m_bits) * m_gain);

	// routed reference inputs make it a multiplying DAC
	m_stream = allocate_stream(specified_inputs_mask() ? 2 : 0, 1, 192000);
	// Only the current level is saved. The table follows from the width, mapper and gain, and is
	// rebuilt at each start.
	save_item(m_curval, "m_curval");
	// The check callback is added only while the registry still accepts registrations.
	if (machine().save().registration_open())
	{
		// the level is 0 before the first write and then always the level
		// of one of the converter's codes
		machine().save().add_load_check_callback(save_check_delegate(
				[this] () -> std::string
				{
					// Exact float comparison works because set_value copies levels straight from
					// this table. Zero is tested separately since a table need not contain it: a
					// 3-bit ones' complement map goes no lower than 0.125. A NaN equals nothing
					// and is refused.
					bool const known = m_curval == 0.0f || std::find(m_value_map.get(), m_value_map.get() + m_map_size, m_curval) != m_value_map.get() + m_map_size;
					return save_check(*this).require(known, "level is not one the converter gives").message();
				},
				"dac_device_base::check_load"));
	}
}

// Takes a raw code in the converter's own coding; the mapper has already dealt with the sign. It
// uses the stream, so it must not run before on_start.
void dac_device_base::set_value(u32 input)
{
	// the change lands at the exact time of the write
	m_stream->bring_up_to_date();
	// The mask ignores bits beyond the width: 0x1ff on an 8-bit converter acts as 0xff. Assigning
	// before the stream is brought up to date would give the new level to samples that belong to
	// the old one.
	m_curval = m_value_map[input & (m_map_size - 1)];
}

// Each branch computes low + level * (high - low) and differs only in which references come from
// inputs. Input 0 is the high reference and input 1 the low one. The level is constant within a
// call, because set_value updates the stream before changing it.
void dac_device_base::sound_stream_update(sound_stream &stream, std::vector<stream_read_view> const &inputs, std::vector<stream_write_view> &outputs)
{
	// hot path: one value or one multiplication per sample
	stream_write_view &out = outputs[0];
	s32 const samples = out.samples();
	// An empty block needs no output, and no input is read for it.
	if (samples == 0)
		return;

	// Constant references, used wherever no input is routed.
	float const lo = m_range_min;
	float const hi = m_range_max;
	float const v = m_curval;
	if (inputs.empty())
	{
		// Without references the whole block has one value. On a -1 to 1 range, level 0.5 gives -1
		// + 0.5 * 2 = 0.
		out.fill(lo + v * (hi - lo));
	}
	else if (!(specified_inputs_mask() & 2))
	{
		// Only the high reference is routed, so the low one stays at the fixed minimum. With a
		// minimum of -1, level 0.5 and a reference sample of 0.5, the output is -1 + 0.5 * 1.5 =
		// -0.25.
		for (s32 i = 0; i < samples; i++)
			out.put(i, lo + v * (inputs[0].get(i) - lo));
	}
	else if (specified_inputs_mask() & 1)
	{
		// Both references are routed. With 0.8 and -0.8, level 0.5 gives 0 and level 0.25 gives
		// -0.4.
		for (s32 i = 0; i < samples; i++)
		{
			float const low = inputs[1].get(i);
			out.put(i, low + v * (inputs[0].get(i) - low));
		}
	}
	else
	{
		// Only the low reference is routed; the stream still has two inputs, but input 0 is not
		// read and the fixed maximum stands in for it.
		for (s32 i = 0; i < samples; i++)
		{
			float const low = inputs[1].get(i);
			out.put(i, low + v * (hi - low));
		}
	}
}

// the converter types

DEFINE_DEVICE_TYPE(AD557, ad557_device, "ad557", "AD557 DAC")
ad557_device::ad557_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, AD557, tag, owner, clock, 8, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(AD558, ad558_device, "ad558", "AD558 DAC")
ad558_device::ad558_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, AD558, tag, owner, clock, 8, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(AD7224, ad7224_device, "ad7224", "AD7224 DAC")
ad7224_device::ad7224_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, AD7224, tag, owner, clock, 8, dac_map_unsigned, 1.0f) { }

// Converters wider than 8 bits derive from the word base instead of the byte base. Twelve bits
// make a table of 4096 levels.
DEFINE_DEVICE_TYPE(AD7521, ad7521_device, "ad7521", "AD7521 DAC")
ad7521_device::ad7521_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_word_device_base(mconfig, AD7521, tag, owner, clock, 12, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(AD7523, ad7523_device, "ad7523", "AD7523 DAC")
ad7523_device::ad7523_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, AD7523, tag, owner, clock, 8, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(AD7524, ad7524_device, "ad7524", "AD7524 DAC")
ad7524_device::ad7524_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, AD7524, tag, owner, clock, 8, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(AD7528, ad7528_device, "ad7528", "AD7528 DAC")
ad7528_device::ad7528_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, AD7528, tag, owner, clock, 8, dac_map_unsigned, 1.0f) { }

// Ten bits: full scale is 1023/1024, and code bits 10 and up are ignored.
DEFINE_DEVICE_TYPE(AD7533, ad7533_device, "ad7533", "AD7533 DAC")
ad7533_device::ad7533_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_word_device_base(mconfig, AD7533, tag, owner, clock, 10, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(AD7541, ad7541_device, "ad7541", "AD7541 DAC")
ad7541_device::ad7541_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_word_device_base(mconfig, AD7541, tag, owner, clock, 12, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(AM6012, am6012_device, "am6012", "AM6012 DAC")
am6012_device::am6012_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_word_device_base(mconfig, AM6012, tag, owner, clock, 12, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(DAC0800, dac0800_device, "dac0800", "DAC0800 DAC")
dac0800_device::dac0800_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, DAC0800, tag, owner, clock, 8, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(DAC0832, dac0832_device, "dac0832", "DAC0832 DAC")
dac0832_device::dac0832_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, DAC0832, tag, owner, clock, 8, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(DAC08, dac08_device, "dac08", "DAC08 DAC")
dac08_device::dac08_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, DAC08, tag, owner, clock, 8, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(DAC1200, dac1200_device, "dac1200", "DAC1200 DAC")
dac1200_device::dac1200_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_word_device_base(mconfig, DAC1200, tag, owner, clock, 12, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(DAC_10BIT_R2R, dac_10bit_r2r_device, "dac_10bit_r2r", "10-Bit R-2R DAC")
dac_10bit_r2r_device::dac_10bit_r2r_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_word_device_base(mconfig, DAC_10BIT_R2R, tag, owner, clock, 10, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(DAC_12BIT_R2R, dac_12bit_r2r_device, "dac_12bit_r2r", "12-Bit R-2R DAC")
dac_12bit_r2r_device::dac_12bit_r2r_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_word_device_base(mconfig, DAC_12BIT_R2R, tag, owner, clock, 12, dac_map_unsigned, 1.0f) { }

// Code 0x800 is the lowest level and 0x000 the middle, so a zero code gives silence on the fixed
// range.
DEFINE_DEVICE_TYPE(DAC_12BIT_R2R_TWOS_COMPLEMENT, dac_12bit_r2r_twos_complement_device, "dac_12bit_r2r_tc", "12-Bit R-2R Twos Complement DAC")
dac_12bit_r2r_twos_complement_device::dac_12bit_r2r_twos_complement_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_word_device_base(mconfig, DAC_12BIT_R2R_TWOS_COMPLEMENT, tag, owner, clock, 12, dac_map_twos_complement, 1.0f) { }

// The table holds 65536 floats, 256 KiB for each device.
DEFINE_DEVICE_TYPE(DAC_16BIT_R2R, dac_16bit_r2r_device, "dac_16bit_r2r", "16-Bit R-2R DAC")
dac_16bit_r2r_device::dac_16bit_r2r_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_word_device_base(mconfig, DAC_16BIT_R2R, tag, owner, clock, 16, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(DAC_16BIT_R2R_TWOS_COMPLEMENT, dac_16bit_r2r_twos_complement_device, "dac_16bit_r2r_tc", "16-Bit R-2R Twos Complement DAC")
dac_16bit_r2r_twos_complement_device::dac_16bit_r2r_twos_complement_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_word_device_base(mconfig, DAC_16BIT_R2R_TWOS_COMPLEMENT, tag, owner, clock, 16, dac_map_twos_complement, 1.0f) { }

// The two codes give levels 0 and 1, and since the low end is 0 here, the fixed-range output is
// also 0 or 1.
DEFINE_DEVICE_TYPE(DAC_1BIT, dac_1bit_device, "dac", "1-Bit DAC")
dac_1bit_device::dac_1bit_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_bit_device_base(mconfig, DAC_1BIT, tag, owner, clock, 1, dac_map_unsigned, 1.0f) { }

// Gain 2 makes the top bit alone worth 1.0: codes 0 to 3 give 0, 0.5, 1.0 and 1.5, where the R-2R
// type of this width gives half of each.
DEFINE_DEVICE_TYPE(DAC_2BIT_BINARY_WEIGHTED, dac_2bit_binary_weighted_device, "dac_2bit_bw", "2-Bit Binary Weighted DAC")
dac_2bit_binary_weighted_device::dac_2bit_binary_weighted_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, DAC_2BIT_BINARY_WEIGHTED, tag, owner, clock, 2, dac_map_unsigned, 2.0f) { }

// Uses the one-magnitude-bit case of the mapper, so on the fixed range codes 0 to 3 come out as 0,
// 1, -1 and 0.
DEFINE_DEVICE_TYPE(DAC_2BIT_ONES_COMPLEMENT, dac_2bit_ones_complement_device, "dac_2bit_oc", "2-Bit Ones Complement DAC")
dac_2bit_ones_complement_device::dac_2bit_ones_complement_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, DAC_2BIT_ONES_COMPLEMENT, tag, owner, clock, 2, dac_map_ones_complement, 1.0f) { }

DEFINE_DEVICE_TYPE(DAC_2BIT_R2R, dac_2bit_r2r_device, "dac_2bit_r2r", "2-Bit R-2R DAC")
dac_2bit_r2r_device::dac_2bit_r2r_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, DAC_2BIT_R2R, tag, owner, clock, 2, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(DAC_3BIT_BINARY_WEIGHTED, dac_3bit_binary_weighted_device, "dac_3bit_bw", "3-Bit Binary Weighted DAC")
dac_3bit_binary_weighted_device::dac_3bit_binary_weighted_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, DAC_3BIT_BINARY_WEIGHTED, tag, owner, clock, 3, dac_map_unsigned, 2.0f) { }

DEFINE_DEVICE_TYPE(DAC_4BIT_BINARY_WEIGHTED, dac_4bit_binary_weighted_device, "dac_4bit_bw", "4-Bit Binary Weighted DAC")
dac_4bit_binary_weighted_device::dac_4bit_binary_weighted_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, DAC_4BIT_BINARY_WEIGHTED, tag, owner, clock, 4, dac_map_unsigned, 2.0f) { }

DEFINE_DEVICE_TYPE(DAC_4BIT_R2R, dac_4bit_r2r_device, "dac_4bit_r2r", "4-Bit R-2R DAC")
dac_4bit_r2r_device::dac_4bit_r2r_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, DAC_4BIT_R2R, tag, owner, clock, 4, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(DAC_6BIT_BINARY_WEIGHTED, dac_6bit_binary_weighted_device, "dac_6bit_bw", "6-Bit Binary Weighted DAC")
dac_6bit_binary_weighted_device::dac_6bit_binary_weighted_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, DAC_6BIT_BINARY_WEIGHTED, tag, owner, clock, 6, dac_map_unsigned, 2.0f) { }

DEFINE_DEVICE_TYPE(DAC_6BIT_R2R, dac_6bit_r2r_device, "dac_6bit_r2r", "6-Bit R-2R DAC")
dac_6bit_r2r_device::dac_6bit_r2r_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, DAC_6BIT_R2R, tag, owner, clock, 6, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(DAC_8BIT_BINARY_WEIGHTED, dac_8bit_binary_weighted_device, "dac_8bit_bw", "8-Bit Binary Weighted DAC")
dac_8bit_binary_weighted_device::dac_8bit_binary_weighted_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, DAC_8BIT_BINARY_WEIGHTED, tag, owner, clock, 8, dac_map_unsigned, 2.0f) { }

// The code is turned into a steady level like any other converter's; no pulse train is generated.
DEFINE_DEVICE_TYPE(DAC_8BIT_PWM, dac_8bit_pwm_device, "dac_8bit_pwm", "8-Bit PWM DAC")
dac_8bit_pwm_device::dac_8bit_pwm_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, DAC_8BIT_PWM, tag, owner, clock, 8, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(DAC_8BIT_R2R, dac_8bit_r2r_device, "dac_8bit_r2r", "8-Bit R-2R DAC")
dac_8bit_r2r_device::dac_8bit_r2r_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, DAC_8BIT_R2R, tag, owner, clock, 8, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(DAC_8BIT_R2R_TWOS_COMPLEMENT, dac_8bit_r2r_twos_complement_device, "dac_8bit_r2r_tc", "8-Bit R-2R Twos Complement DAC")
dac_8bit_r2r_twos_complement_device::dac_8bit_r2r_twos_complement_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, DAC_8BIT_R2R_TWOS_COMPLEMENT, tag, owner, clock, 8, dac_map_twos_complement, 1.0f) { }

DEFINE_DEVICE_TYPE(MC1408, mc1408_device, "mc1408", "MC1408 DAC")
mc1408_device::mc1408_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, MC1408, tag, owner, clock, 8, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(MC3408, mc3408_device, "mc3408", "MC3408 DAC")
mc3408_device::mc3408_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, MC3408, tag, owner, clock, 8, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(MC3410, mc3410_device, "mc3410", "MC3410 DAC")
mc3410_device::mc3410_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_word_device_base(mconfig, MC3410, tag, owner, clock, 10, dac_map_unsigned, 1.0f) { }

// Takes two's complement codes, unlike the other 12-bit part-numbered types here, so swapping it
// for one of them shifts the output by half the range.
DEFINE_DEVICE_TYPE(MP1210, mp1210_device, "mp1210", "MP1210 DAC")
mp1210_device::mp1210_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_word_device_base(mconfig, MP1210, tag, owner, clock, 12, dac_map_twos_complement, 1.0f) { }

DEFINE_DEVICE_TYPE(PCM54HP, pcm54hp_device, "pcm54hp", "PCM54HP DAC")
pcm54hp_device::pcm54hp_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_word_device_base(mconfig, PCM54HP, tag, owner, clock, 16, dac_map_unsigned, 1.0f) { }

// Signed 16-bit samples can be written as they are: 0x8000 gives level 0 and 0x7fff gives
// 65535/65536.
DEFINE_DEVICE_TYPE(UDA1341TS, uda1341ts_device, "uda1341ts", "UDA1341TS DAC")
uda1341ts_device::uda1341ts_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_word_device_base(mconfig, UDA1341TS, tag, owner, clock, 16, dac_map_twos_complement, 1.0f) { }

DEFINE_DEVICE_TYPE(ZN425E, zn425e_device, "zn425e", "ZN425E DAC")
zn425e_device::zn425e_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, ZN425E, tag, owner, clock, 8, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(ZN426E, zn426e_device, "zn426e", "ZN426E-8 DAC")
zn426e_device::zn426e_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, ZN426E, tag, owner, clock, 8, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(ZN428E, zn428e_device, "zn428e", "ZN428E-8 DAC")
zn428e_device::zn428e_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, ZN428E, tag, owner, clock, 8, dac_map_unsigned, 1.0f) { }

DEFINE_DEVICE_TYPE(ZN429E, zn429e_device, "zn429e", "ZN429E-8 DAC")
zn429e_device::zn429e_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: dac_byte_device_base(mconfig, ZN429E, tag, owner, clock, 8, dac_map_unsigned, 1.0f) { }

