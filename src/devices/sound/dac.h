// Digital-to-analogue converters: each holds the last value written and
// outputs, as one continuous stream, the level that value stands for
// between two references.  Routing sound into the DAC's inputs (0 the high
// reference, 1 the low) makes it a multiplying DAC.  The types differ only
// in width, input coding and gain.
#pragma once

#include "audio/disound.h"
#include "device/device.h"

#include <memory>

// value mappings: input code and width to a level from 0.0 to 1.0
using dac_mapper_callback = double (*)(u32 input, u8 bits);
// The width goes along with the code because a number means little without it: 3 is the highest
// code of two bits but close to the lowest of eight.
double dac_map_unsigned(u32 input, u8 bits);
// The sign has to be worked out from the width, since the code comes in as a plain u32. In eight
// bits 0x7f is 127, the highest value, 0x80 is -128, the lowest, and 0 lies between them.
double dac_map_twos_complement(u32 input, u8 bits);
// Negative codes are the bitwise inverse of the positive ones, so zero has two codes. In two bits
// 01 is 1, 10 is -1, and both 00 and 11 are zero.
double dac_map_ones_complement(u32 input, u8 bits);

// The writing side alone, kept apart from the device classes so that a caller with a pointer to
// this type can write without knowing which converter is behind it. The bit, byte and word forms
// are separate types because their write() parameters differ.
class dac_bit_interface
{
public:
	// Virtual so that deleting an object through a pointer to this interface runs the full
	// destructor.
	virtual ~dac_bit_interface() = default;
	virtual void write(int state) = 0;
	virtual void data_write(u8 data) = 0;
};

// Two names for one signature; dac_byte_device_base treats them alike.
class dac_byte_interface
{
public:
	virtual ~dac_byte_interface() = default;
	virtual void write(u8 data) = 0;
	virtual void data_write(u8 data) = 0;
};

// For codes that need more than eight bits. One call carries the entire code, so a machine that
// receives it in two bytes must join them first, or a half-changed code would sound in between.
class dac_word_interface
{
public:
	virtual ~dac_word_interface() = default;
	virtual void write(u16 data) = 0;
	virtual void data_write(u16 data) = 0;
};

// Common core of the converters. The bases below turn a write into a set_value() call, and the
// sound system asks for samples through sound_stream_update(). The held level is private, so a
// derived type can change it only by way of set_value().
class dac_device_base : public device_t, public device_sound_interface
{
public:
	// The pointer starts as null, so a caller has to wait until the device has started.
	sound_stream *stream() const { return m_stream; }
	// Reads the held level only; it neither brings the stream up to date nor changes anything.
	float value() const { return m_curval; }

protected:
	// Protected, so a converter is made only through a derived type, whose constructor supplies
	// the width, mapper and gain that a machine configuration doesn't pass.
	dac_device_base(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock, u8 bits, dac_mapper_callback mapper, float gain);

	void on_start() override;
	// The views cover a stretch of time, not one write. Because set_value() settles the stream
	// before it changes the level, a single held level is right for the whole stretch.
	void sound_stream_update(sound_stream &stream, std::vector<stream_read_view> const &inputs, std::vector<stream_write_view> &outputs) override;

	// brings the stream up to date, then takes the input's level
	void set_value(u32 input);

private:
	// Used but not owned: the class declares no destructor that would free it.
	sound_stream *m_stream = nullptr;
	// Holds 0.0 until a level is set, so value() is defined from the start.
	float m_curval = 0.0f;
	// Freed with the device; being a unique_ptr, it also keeps the device from being copied.
	std::unique_ptr<float[]> m_value_map;
	// This member and those after it have no default value, so each must be set before it is first
	// read.
	u32 m_map_size;
	u8 m_bits;
	// A plain function pointer can capture no state, so a mapper has just the code and the width
	// to work from.
	dac_mapper_callback m_mapper;
	float m_gain;
	float m_range_min;
	float m_range_max;
};

// Joins the device to the bit interface. The inherited constructors stay protected, so this class
// serves only as a base.
class dac_bit_device_base : public dac_device_base, public dac_bit_interface
{
public:
	// The cast makes a negative state wrap: -1 becomes 0xffffffff. Nothing is masked here;
	// set_value() gets the number as it is.
	void write(int state) override { set_value(u32(state)); }
	void data_write(u8 data) override { set_value(data); }

protected:
	using dac_device_base::dac_device_base;
};

class dac_byte_device_base : public dac_device_base, public dac_byte_interface
{
public:
	// The u8 widens without a sign: 0x80 arrives as 128, not -128. Reading a signed code is
	// therefore left to the mapper.
	void write(u8 data) override { set_value(data); }
	void data_write(u8 data) override { set_value(data); }

protected:
	using dac_device_base::dac_device_base;
};

// Same shape as the byte base, with a u16 code. A type with fewer than sixteen bits still receives
// the whole u16.
class dac_word_device_base : public dac_device_base, public dac_word_interface
{
public:
	// No sign is added here either: 0x8000 reaches set_value() as 32768.
	void write(u16 data) override { set_value(data); }
	void data_write(u16 data) override { set_value(data); }

protected:
	using dac_device_base::dac_device_base;
};

// the converter types: width, input coding and gain differ
class ad557_device : public dac_byte_device_base
{
public:
	// Takes only the usual device arguments, which lets a device type create any of the converters
	// in the same way.
	ad557_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

// Adds nothing to its base but a constructor, as do the types below. The separate class is what
// gives each converter a device type of its own.
class ad558_device : public dac_byte_device_base
{
public:
	ad558_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class ad7224_device : public dac_byte_device_base
{
public:
	ad7224_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class ad7521_device : public dac_word_device_base
{
public:
	ad7521_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class ad7523_device : public dac_byte_device_base
{
public:
	ad7523_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class ad7524_device : public dac_byte_device_base
{
public:
	ad7524_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

// A device holds a single level, so a chip with two converters takes two devices.
class ad7528_device : public dac_byte_device_base
{
public:
	ad7528_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class ad7533_device : public dac_word_device_base
{
public:
	ad7533_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class ad7541_device : public dac_word_device_base
{
public:
	ad7541_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class am6012_device : public dac_word_device_base
{
public:
	am6012_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class dac0800_device : public dac_byte_device_base
{
public:
	dac0800_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class dac0832_device : public dac_byte_device_base
{
public:
	dac0832_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class dac08_device : public dac_byte_device_base
{
public:
	dac08_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class dac1200_device : public dac_word_device_base
{
public:
	dac1200_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class dac_10bit_r2r_device : public dac_word_device_base
{
public:
	dac_10bit_r2r_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class dac_12bit_r2r_device : public dac_word_device_base
{
public:
	dac_12bit_r2r_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

// In 12-bit two's complement the sign is bit 11, not bit 15 of the u16: 0x7ff is 2047 and 0x800 is
// -2048. The width must therefore be right for the sign to be found.
class dac_12bit_r2r_twos_complement_device : public dac_word_device_base
{
public:
	dac_12bit_r2r_twos_complement_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class dac_16bit_r2r_device : public dac_word_device_base
{
public:
	dac_16bit_r2r_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

// Here the sign is the top bit of the u16 itself: 0x8000 stands for -32768.
class dac_16bit_r2r_twos_complement_device : public dac_word_device_base
{
public:
	dac_16bit_r2r_twos_complement_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

// The only type on the bit base, so the only one whose write() takes an int.
class dac_1bit_device : public dac_bit_device_base
{
public:
	dac_1bit_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class dac_2bit_binary_weighted_device : public dac_byte_device_base
{
public:
	dac_2bit_binary_weighted_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

// Of the four codes two stand for zero, so there are just three distinct levels.
class dac_2bit_ones_complement_device : public dac_byte_device_base
{
public:
	dac_2bit_ones_complement_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class dac_2bit_r2r_device : public dac_byte_device_base
{
public:
	dac_2bit_r2r_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class dac_3bit_binary_weighted_device : public dac_byte_device_base
{
public:
	dac_3bit_binary_weighted_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class dac_4bit_binary_weighted_device : public dac_byte_device_base
{
public:
	dac_4bit_binary_weighted_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class dac_4bit_r2r_device : public dac_byte_device_base
{
public:
	dac_4bit_r2r_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class dac_6bit_binary_weighted_device : public dac_byte_device_base
{
public:
	dac_6bit_binary_weighted_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class dac_6bit_r2r_device : public dac_byte_device_base
{
public:
	dac_6bit_r2r_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class dac_8bit_binary_weighted_device : public dac_byte_device_base
{
public:
	dac_8bit_binary_weighted_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

// Written like the other byte types: the caller passes the value as a whole byte, not the edges of
// a pulse train.
class dac_8bit_pwm_device : public dac_byte_device_base
{
public:
	dac_8bit_pwm_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class dac_8bit_r2r_device : public dac_byte_device_base
{
public:
	dac_8bit_r2r_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class dac_8bit_r2r_twos_complement_device : public dac_byte_device_base
{
public:
	dac_8bit_r2r_twos_complement_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class mc1408_device : public dac_byte_device_base
{
public:
	mc1408_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class mc3408_device : public dac_byte_device_base
{
public:
	mc3408_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class mc3410_device : public dac_word_device_base
{
public:
	mc3410_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class mp1210_device : public dac_word_device_base
{
public:
	mp1210_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class pcm54hp_device : public dac_word_device_base
{
public:
	pcm54hp_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

// One device is one channel; stereo needs a pair, each written with its own side's words.
class uda1341ts_device : public dac_word_device_base
{
public:
	uda1341ts_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class zn425e_device : public dac_byte_device_base
{
public:
	zn425e_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class zn426e_device : public dac_byte_device_base
{
public:
	zn426e_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class zn428e_device : public dac_byte_device_base
{
public:
	zn428e_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class zn429e_device : public dac_byte_device_base
{
public:
	zn429e_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

// A new converter needs its class above, a line here, and a matching definition of the device type
// in a source file.
DECLARE_DEVICE_TYPE(AD557, ad557_device)
DECLARE_DEVICE_TYPE(AD558, ad558_device)
DECLARE_DEVICE_TYPE(AD7224, ad7224_device)
DECLARE_DEVICE_TYPE(AD7521, ad7521_device)
DECLARE_DEVICE_TYPE(AD7523, ad7523_device)
DECLARE_DEVICE_TYPE(AD7524, ad7524_device)
DECLARE_DEVICE_TYPE(AD7528, ad7528_device)
DECLARE_DEVICE_TYPE(AD7533, ad7533_device)
DECLARE_DEVICE_TYPE(AD7541, ad7541_device)
DECLARE_DEVICE_TYPE(AM6012, am6012_device)
DECLARE_DEVICE_TYPE(DAC0800, dac0800_device)
DECLARE_DEVICE_TYPE(DAC0832, dac0832_device)
DECLARE_DEVICE_TYPE(DAC08, dac08_device)
DECLARE_DEVICE_TYPE(DAC1200, dac1200_device)
DECLARE_DEVICE_TYPE(DAC_10BIT_R2R, dac_10bit_r2r_device)
DECLARE_DEVICE_TYPE(DAC_12BIT_R2R, dac_12bit_r2r_device)
DECLARE_DEVICE_TYPE(DAC_12BIT_R2R_TWOS_COMPLEMENT, dac_12bit_r2r_twos_complement_device)
DECLARE_DEVICE_TYPE(DAC_16BIT_R2R, dac_16bit_r2r_device)
DECLARE_DEVICE_TYPE(DAC_16BIT_R2R_TWOS_COMPLEMENT, dac_16bit_r2r_twos_complement_device)
DECLARE_DEVICE_TYPE(DAC_1BIT, dac_1bit_device)
DECLARE_DEVICE_TYPE(DAC_2BIT_BINARY_WEIGHTED, dac_2bit_binary_weighted_device)
DECLARE_DEVICE_TYPE(DAC_2BIT_ONES_COMPLEMENT, dac_2bit_ones_complement_device)
DECLARE_DEVICE_TYPE(DAC_2BIT_R2R, dac_2bit_r2r_device)
DECLARE_DEVICE_TYPE(DAC_3BIT_BINARY_WEIGHTED, dac_3bit_binary_weighted_device)
DECLARE_DEVICE_TYPE(DAC_4BIT_BINARY_WEIGHTED, dac_4bit_binary_weighted_device)
DECLARE_DEVICE_TYPE(DAC_4BIT_R2R, dac_4bit_r2r_device)
DECLARE_DEVICE_TYPE(DAC_6BIT_BINARY_WEIGHTED, dac_6bit_binary_weighted_device)
DECLARE_DEVICE_TYPE(DAC_6BIT_R2R, dac_6bit_r2r_device)
DECLARE_DEVICE_TYPE(DAC_8BIT_BINARY_WEIGHTED, dac_8bit_binary_weighted_device)
DECLARE_DEVICE_TYPE(DAC_8BIT_PWM, dac_8bit_pwm_device)
DECLARE_DEVICE_TYPE(DAC_8BIT_R2R, dac_8bit_r2r_device)
DECLARE_DEVICE_TYPE(DAC_8BIT_R2R_TWOS_COMPLEMENT, dac_8bit_r2r_twos_complement_device)
DECLARE_DEVICE_TYPE(MC1408, mc1408_device)
DECLARE_DEVICE_TYPE(MC3408, mc3408_device)
DECLARE_DEVICE_TYPE(MC3410, mc3410_device)
DECLARE_DEVICE_TYPE(MP1210, mp1210_device)
DECLARE_DEVICE_TYPE(PCM54HP, pcm54hp_device)
DECLARE_DEVICE_TYPE(UDA1341TS, uda1341ts_device)
DECLARE_DEVICE_TYPE(ZN425E, zn425e_device)
DECLARE_DEVICE_TYPE(ZN426E, zn426e_device)
DECLARE_DEVICE_TYPE(ZN428E, zn428e_device)
DECLARE_DEVICE_TYPE(ZN429E, zn429e_device)
