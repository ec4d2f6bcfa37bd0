// Cassette tape deck: the transport, the tape position in emulated time,
// the signal between the tape and the machine, mounting through the
// cassette container, the status text and the speaker sound.

#include "imagedev/cassette.h"

#include "flopimg.h"
#include "wavfile.h"

#include "ioprocsfill.h"
#include "runtime/machine.h"
#include "runtime/save.h"
#include "runtime/savecheck.h"
#include "runtime/schedule.h"
#include "strformat.h"

#include <algorithm>
#include <cmath>

// Moves the tape only when something asks. m_position is the place reached at m_position_time, and
// advance_position() brings both up to the present, taking a level into m_value in play or writing
// the held one in record. Reading the input, seeking and changing the state go through it, so that
// elapsed time counts under the old state. position() works out the same place without storing it,
// for the status text and the speaker. open_tape() builds the container and rewinds; call_unload()
// must settle a recording before it lets the container go.
DEFINE_DEVICE_TYPE(CASSETTE, cassette_image_device, "cassette_image", "Cassette")

namespace {

// the tape's formats when the owner names none
cassette_format const *const s_wav_only[] = { &wavfile_format, nullptr };

// the image error a container error stands for
std::error_condition image_error_for(int err)
{
	switch (err)
	{
	case CASSETTE_ERROR_UNSUPPORTED:
		return image_error::INTERNAL;
	case CASSETTE_ERROR_IO:
		return image_error::UNSUPPORTED;
	case CASSETTE_ERROR_OUT_OF_MEMORY:
		return std::errc::not_enough_memory;
	case CASSETTE_ERROR_INVALID_IMAGE:
		return image_error::INVALIDIMAGE;
	default:
		return image_error::UNSPECIFIED;
	}
}

// a signal level as a 32-bit sample and back: full scale is 2^31
constexpr double SAMPLE_SCALE = 2147483648.0;

} // anonymous namespace


cassette_image_device::cassette_image_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, CASSETTE, tag, owner, clock)
	, device_image_interface(mconfig, *this)
	, device_sound_interface(mconfig, *this)
	, m_formats(s_wav_only)
{
	m_extension_list[0] = 0;
}

cassette_image_device::~cassette_image_device() = default;


//**************************************************************************
//  CONFIGURATION AND START
//**************************************************************************

void cassette_image_device::on_config_complete()
{
	m_extension_list[0] = 0;
	// The format list must end with a null pointer, which is the only thing that stops this loop.
	for (int i = 0; m_formats[i]; ++i)
		merge_extension_list(m_extension_list, EXTENSION_LIST_SIZE, m_formats[i]->extensions);
}

void cassette_image_device::on_start()
{
	m_cassette.reset();
	m_state = m_default_state;
	m_value = 0;

	// a stream update covers at most one second, so the buffer never grows
	// while the machine runs
	u32 const rate = u32(std::max(machine().sample_rate(), 1));
	m_samples.assign(rate, 0);
	m_stream = allocate_stream(0, m_stereo ? 2 : 1, rate);

	save_state_registry &save = machine().save();
	save_item(m_state, "m_state");
	// The position means something only together with the time it was taken at, so the two are
	// saved as a pair.
	save_item(m_position, "m_position");
	save_item(m_position_time, "m_position_time");
	save_item(m_value, "m_value");
	save_item(m_channel, "m_channel");
	save_item(m_speed, "m_speed");
	save_item(m_direction, "m_direction");
	if (save.registration_open())
	{
		// A position that is not a number would fail both end comparisons in advance_position()
		// and stay that way, so loaded values are tested here.
		save.add_load_check_callback(save_check_delegate(
				[this] () -> std::string
				{
					return save_check(*this)
							.range("state", m_state, 0, 15)
							.require((m_state & CASSETTE_MASK_UISTATE) != CASSETTE_MASK_UISTATE, "mode 3 is no transport mode")
							.require((m_direction == 1) || (m_direction == -1), "direction is neither 1 nor -1")
							.range("channel", m_channel, 0, 0xffff)
							.require(std::isfinite(m_position) && std::isfinite(m_position_time) && std::isfinite(m_speed), "position, time or speed is not a number")
							.message();
				},
				"cassette_image_device::check_load"));
	}
}


//**************************************************************************
//  TRANSPORT AND POSITION
//**************************************************************************

double cassette_image_device::now() const
{
	attotime const t = machine().scheduler().current_time();
	return double(t.seconds()) + double(t.attoseconds()) * 1e-18;
}

// Adds the time since the last call, scaled by speed and direction: from position 10 at time 100,
// a call at 102.5 with speed 1 forward gives 12.5.
void cassette_image_device::advance_position()
{
	double const cur_time = now();
	if (!is_stopped() && motor_on())
	{
		double new_position = m_position + (cur_time - m_position_time) * m_speed * m_direction;
		if (is_playing())
		{
			if (m_cassette)
			{
				std::int32_t sample = 0;
				// When the read fails, m_value keeps the level it had.
				if (!m_cassette->get_sample(m_channel, new_position, 0.0, sample))
					m_value = sample;
				double const length = tape_length();
				if (new_position > length)
				{
					new_position = length;
					// Written directly, because set_state_bits() would call back into this method
					// before the new position and time are stored.
					m_state = (m_state & ~CASSETTE_MASK_UISTATE) | CASSETTE_STOPPED;
				}
				else if (new_position < 0.0)
				{
					new_position = 0.0;
					m_state = (m_state & ~CASSETTE_MASK_UISTATE) | CASSETTE_STOPPED;
				}
			}
		}
		else if (is_recording() && m_cassette)
		{
			// the value held since the last update covers the stretch
			// passed over, whichever way the tape ran
			double const from = std::min(m_position, new_position);
			m_cassette->put_sample(m_channel, from, std::fabs(new_position - m_position), m_value);
		}
		m_position = new_position;
	}
	// Updated even when the tape stands still; otherwise the idle time would be added as movement
	// once the motor starts.
	m_position_time = cur_time;
}

void cassette_image_device::set_state_bits(int state, int mask)
{
	int const new_state = (state & mask) | (m_state & ~mask);
	if (new_state != m_state)
	{
		// The time up to now has to be counted under the old mode and motor setting, so this comes
		// before the new state is stored.
		advance_position();
		m_state = new_state;
	}
}

// Stores nothing and applies no limits, so in play the result can lie past the end of the tape
// until the next advance_position().
double cassette_image_device::position() const
{
	double result = m_position;
	if (!is_stopped() && motor_on())
		result += (now() - m_position_time) * m_speed * m_direction;
	return result;
}

double cassette_image_device::tape_length() const
{
	// Without a tape the length is 0, and the test also keeps the division from a zero frequency.
	// 88200 samples at 44100 give 2 seconds.
	if (!m_cassette || (m_cassette->sample_frequency() <= 0))
		return 0.0;
	return double(m_cassette->sample_count()) / m_cassette->sample_frequency();
}

void cassette_image_device::seek(double time, int origin)
{
	// nothing to wind without a tape
	if (!m_cassette)
		return;
	// Makes m_position current for origin 1 and stamps the time; otherwise the time already
	// elapsed would later be added to the new place.
	advance_position();
	double const length = tape_length();
	switch (origin)
	{
	case 1:
		time += m_position;
		break;
	case 2:
		time += length;
		break;
	default:
		break;
	}
	// Limits the target to the tape: at 50 of 60 seconds, seeking 20 from the current place gives
	// 70 and ends at 60. A time that is not a number leaves the position alone.
	if (!std::isnan(time))
		m_position = std::clamp(time, 0.0, length);
}

double cassette_image_device::input()
{
	advance_position();
	return double(m_value) / SAMPLE_SCALE;
}

void cassette_image_device::output(double level)
{
	// what was held so far reaches the tape before the level changes
	if (is_recording())
		advance_position();
	// Level -1.0 fits a 32-bit sample exactly, but 1.0 scales to 2^31, one more than it can hold,
	// and is set to the largest value below. Not-a-number counts as silence.
	double const scaled = std::isnan(level) ? 0.0 : std::clamp(level, -1.0, 1.0) * SAMPLE_SCALE;
	m_value = (scaled >= 2147483647.0) ? 0x7fffffff : s32(scaled);
}


//**************************************************************************
//  MOUNTING
//**************************************************************************

int cassette_image_device::call_load()
{
	return open_tape(false);
}

int cassette_image_device::call_create(int format_index, image_option_values const *options)
{
	return open_tape(true);
}

int cassette_image_device::open_tape(bool create)
{
	require_loaded_file();
	util::core_file &file = image_core_file();
	m_cassette.reset();

	std::uint64_t size = 0;
	// A file whose length cannot be read does not count as empty, so it is still tried as a tape.
	bool const empty = !file.length(size) && !size;

	int err;
	std::unique_ptr<util::random_read_write> io = util::make_filling_read_writer_ref(file, 0x00);
	if (!io)
	{
		err = CASSETTE_ERROR_OUT_OF_MEMORY;
	}
	else if (!create && !empty)
	{
		err = cassette_container::open(std::move(io), filetype(), m_formats, is_readonly() ? CASSETTE_FLAG_READONLY : CASSETTE_FLAG_SAVEONEXIT, m_cassette);
		if (err == CASSETTE_ERROR_READ_WRITE_UNSUPPORTED)
		{
			// a format that cannot save plays the tape read-only
			make_readonly();
			// The first open() was given ownership of the old object, so a second try needs a new
			// one.
			io = util::make_filling_read_writer_ref(file, 0x00);
			err = io ? cassette_container::open(std::move(io), filetype(), m_formats, CASSETTE_FLAG_READONLY, m_cassette) : CASSETTE_ERROR_OUT_OF_MEMORY;
		}
	}
	else
	{
		// New tapes and empty files become WAV, whatever formats the owner has named.
		err = cassette_container::create(std::move(io), wavfile_format, m_create_opts, CASSETTE_FLAG_SAVEONEXIT, m_cassette);
	}

	// a tape without a sample frequency has no time axis
	if (!err && (m_cassette->sample_frequency() <= 0))
	{
		m_cassette.reset();
		err = CASSETTE_ERROR_INVALID_IMAGE;
	}

	if (err)
	{
		m_cassette.reset();
		set_image_error(image_error_for(err));
		return IMAGE_INIT_FAIL;
	}

	// Changes only the transport mode and keeps the other bits. It can advance the position, so
	// the rewind and the new time stamp must follow it.
	set_state_bits(m_default_state, CASSETTE_MASK_UISTATE);
	m_position = 0.0;
	m_position_time = now();
	m_channel = 0;
	m_speed = 1.0;
	m_direction = 1;
	return IMAGE_INIT_PASS;
}

void cassette_image_device::call_unload()
{
	// the last recorded stretch reaches the tape before it is saved
	if (is_recording())
		advance_position();
	// From here advance_position() finds no container and can neither read nor write a sample,
	// which is why a recording is settled first.
	m_cassette.reset();
	if (!is_stopped())
	{
		advance_position();
		m_state = (m_state & ~CASSETTE_MASK_UISTATE) | CASSETTE_STOPPED;
	}
}


//**************************************************************************
//  STATUS TEXT AND SOUND
//**************************************************************************

std::string cassette_image_device::call_display()
{
	if (filename().empty() || is_stopped() || !motor_on())
		return std::string();

	static char const *const spinner[] = { "\u2500", "\u2572", "\u2502", "\u2571" };
	double const position_now = position();
	double const length = tape_length();
	// Whole seconds drive both the text and the spinner. At 75.4 of 180 seconds the text reads
	// 01:15 (0075) [03:00 (0180)], and 75 & 3 picks the fourth spinner mark.
	int const p = int(position_now);
	int const l = int(length);
	std::string const result = util::string_format("%s %s %02d:%02d (%04d) [%02d:%02d (%04d)]",
			spinner[p & 3],
			is_playing() ? "\u25ba" : "\u25cf",
			p / 60, p % 60, p,
			l / 60, l % 60, l);

	// a tape played past its end stops
	if (is_playing() && m_cassette && (position_now > length))
		m_state = (m_state & ~CASSETTE_MASK_UISTATE) | CASSETTE_STOPPED;
	return result;
}

void cassette_image_device::sound_stream_update(sound_stream &stream, std::vector<stream_read_view> const &inputs, std::vector<stream_write_view> &outputs)
{
	int const n = outputs.empty() ? 0 : outputs[0].samples();
	// One comparison covers three conditions: play mode, and the motor and speaker bits as they
	// stand in CASSETTE_PLAY.
	bool const sounding = !filename().empty() && m_cassette && ((m_state & (CASSETTE_MASK_UISTATE | CASSETTE_MASK_MOTOR | CASSETTE_MASK_SPEAKER)) == CASSETTE_PLAY);
	if (!sounding || (n <= 0) || !outputs[0].sample_rate())
	{
		for (stream_write_view &out : outputs)
			out.fill(0.0f);
		return;
	}

	// Uses position() and not advance_position(), so that making sound does not change the
	// transport or the level the machine reads.
	double const t = position();
	double const duration = double(n) / double(outputs[0].sample_rate());
	if (m_samples.size() < std::size_t(n))
		m_samples.resize(n, 0);
	for (stream_write_view &out : outputs)
	{
		// A nonzero result is an error, and this output then gets silence, not what the buffer
		// held before.
		if (m_cassette->get_samples(0, t, duration, std::size_t(n), sizeof(s16), m_samples.data(), CASSETTE_WAVEFORM_16BIT))
		{
			out.fill(0.0f);
			continue;
		}
		// Dividing by 32768 maps 16-bit samples to the range from -1.0 to just under 1.0.
		for (int i = 0; i < n; ++i)
			out.put(i, float(m_samples[i]) * (1.0f / 32768.0f));
	}
}
