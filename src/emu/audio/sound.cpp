// Sound streams, their sample rings and views, and the default resampler.

#include "audio/sound.h"

#include "audio/soundmgr.h"
#include "device/device.h"
#include "emucore.h"
#include "runtime/machine.h"
#include "runtime/save.h"
#include "runtime/schedule.h"

#include "strformat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

attoseconds_t period_of(u32 rate)
{
	if (rate == 0)
		return ATTOSECONDS_PER_SECOND;
	return (ATTOSECONDS_PER_SECOND + rate - 1) / rate;
}

} // anonymous namespace


//**************************************************************************
//  SAMPLE BUFFER
//**************************************************************************

stream_sample_buffer::stream_sample_buffer(u32 rate)
	: m_sample_rate(rate)
	, m_sample_period(period_of(rate))
	, m_samples(rate, 0.0f)
{
}

attotime stream_sample_buffer::index_time(s32 index) const
{
	// an index past the end sample lies in the second before the end's
	u32 second = m_end_second;
	if (index > m_end_sample)
		--second;
	return attotime(s32(second), attoseconds_t(index) * m_sample_period);
}

s32 stream_sample_buffer::index_for_time(attotime const &time, bool round_up)
{
	s64 sample = (time.attoseconds() + (round_up ? (m_sample_period - 1) : 0)) / m_sample_period;
	u32 const seconds = u32(time.seconds());

	// a time beyond the end moves the end there
	if (seconds > m_end_second || (seconds == m_end_second && sample > m_end_sample))
	{
		m_end_second = seconds;
		m_end_sample = s32(sample);
		if (m_end_sample >= s32(m_sample_rate))
		{
			m_end_sample -= m_sample_rate;
			++m_end_second;
		}
	}

	// no more than one second of history is kept
	if (seconds + 1 < m_end_second || (seconds + 1 == m_end_second && sample < m_end_sample))
		throw emu_fatalerror("Attempt to create an out-of-bounds view");

	s32 index = s32(sample % s64(m_sample_rate));
	if (index < 0)
		index += m_sample_rate;
	return index;
}

void stream_sample_buffer::set_end_time(attotime const &time)
{
	m_end_second = u32(time.seconds());
	m_end_sample = s32(time.attoseconds() / m_sample_period);
}

void stream_sample_buffer::set_rate(u32 rate, bool keep_history)
{
	if (rate == m_sample_rate)
		return;

	attotime const end = end_time();
	u32 const old_rate = m_sample_rate;
	attoseconds_t const old_period = m_sample_period;
	attoseconds_t const new_period = period_of(rate);
	bool const keep = keep_history && rate >= STREAM_RATE_MINIMUM && old_rate >= STREAM_RATE_MINIMUM && !end.is_zero();

	// up to 64 samples of history, newest first
	float history[64];
	int count = 0;
	if (keep)
	{
		count = int(std::min<u32>({ rate, 64, old_rate }));
		if (rate > old_rate)
		{
			s32 index = m_end_sample;
			for (int i = 0; i < count; i++)
			{
				if (--index < 0)
					index += old_rate;
				history[i] = m_samples[index];
			}
		}
		else
		{
			// the old sample at each new sample time before the end
			attotime time(end.seconds(), end.attoseconds() / new_period * new_period);
			attotime const step(0, new_period);
			int i = 0;
			for ( ; i < count; i++)
			{
				if (time < step)
					break;
				time -= step;
				history[i] = m_samples[index_for_time(time, false)];
			}
			for ( ; i < count; i++)
				history[i] = 0.0f;
		}
	}

	if (m_samples.size() < rate)
		m_samples.resize(rate, 0.0f);
	m_sample_period = new_period;
	m_sample_rate = rate;
	m_end_sample = s32(end.attoseconds() / new_period);

	if (!keep)
	{
		std::fill(m_samples.begin(), m_samples.end(), 0.0f);
		return;
	}

	if (rate > old_rate)
	{
		backfill_history(history, count, old_period);
	}
	else
	{
		s32 index = m_end_sample;
		for (int i = 0; i < count; i++)
		{
			if (--index < 0)
				index += rate;
			m_samples[index] = history[i];
		}
	}
}

void stream_sample_buffer::backfill_history(float const *history, int count, attoseconds_t old_period)
{
	// each new sample takes the old sample whose time covers it, newest first
	attotime const old_step(0, old_period);
	attotime const new_step(0, m_sample_period);
	attotime old_time = end_time() - old_step;
	attotime new_time = end_time();
	s32 index = m_end_sample;
	int used = 0;
	for (u32 written = 0; written < m_sample_rate; written++)
	{
		if (new_time < new_step)
			break;
		new_time -= new_step;
		while (new_time < old_time)
		{
			if (++used >= count)
				return;
			old_time -= old_step;
		}
		if (--index < 0)
			index += m_sample_rate;
		m_samples[index] = history[used];
	}
}


//**************************************************************************
//  VIEWS
//**************************************************************************

stream_read_view::stream_read_view(stream_sample_buffer &buffer, s32 start, s32 end, float gain)
	: m_buffer(&buffer)
	, m_end(end)
	, m_start(start)
	, m_gain(gain)
{
	if (m_end < m_start)
		m_end += buffer.sample_rate();
}

stream_read_view::stream_read_view(stream_read_view const &view, attotime const &start)
	: m_buffer(view.m_buffer)
	, m_end(view.m_end)
	, m_gain(view.m_gain)
{
	if (!m_buffer)
	{
		m_start = m_end;
		return;
	}
	s32 const rate = s32(m_buffer->sample_rate());
	s32 const end = (m_end >= rate) ? (m_end - rate) : m_end;
	m_start = m_buffer->index_for_time(start, false);
	m_end = end;
	if (m_end < m_start)
		m_end += rate;
}

namespace {

void fill_run(float *dest, s32 count, float value)
{
	// eight samples a step from a block of copies: a quiet chip's runs are
	// thousands of samples long
	float block[8];
	std::fill_n(block, 8, value);
	for ( ; count >= 8; count -= 8, dest += 8)
		std::memcpy(dest, block, sizeof(block));
	std::fill_n(dest, count, value);
}

} // anonymous namespace

void stream_write_view::fill(float value, s32 start, s32 count)
{
	// hot path: a quiet chip fills long runs; a window of the ring is at
	// most two contiguous pieces
	if (start + count > samples())
		count = samples() - start;
	if (count <= 0)
		return;
	s32 const first = wrap(start);
	s32 const head = std::min(count, s32(m_buffer->sample_rate()) - first);
	fill_run(&(*m_buffer)[first], head, value);
	if (count > head)
		fill_run(&(*m_buffer)[0], count - head, value);
}


void stream_write_view::copy_samples(stream_read_view const &source, s32 start, s32 count)
{
	if (start + count > samples())
		count = samples() - start;
	for (s32 i = 0; i < count; i++)
		put(start + i, source.get(start + i));
}

void stream_write_view::add_samples(stream_read_view const &source, s32 start, s32 count)
{
	if (start + count > samples())
		count = samples() - start;
	for (s32 i = 0; i < count; i++)
		add(start + i, source.get(start + i));
}


//**************************************************************************
//  INPUTS AND OUTPUTS
//**************************************************************************

stream_output::stream_output(sound_stream &stream, u32 index)
	: m_stream(&stream)
	, m_buffer(48000)
	, m_index(index)
{
}

stream_output *stream_output::find_resampler(u32 rate) const
{
	for (stream_output *resampler : m_resampler_list)
		if (resampler->stream().sample_rate() == rate)
			return resampler;
	return nullptr;
}

stream_input::stream_input(sound_stream &stream, u32 index)
	: m_stream(&stream)
	, m_index(index)
{
}

void stream_input::connect_source(stream_output *source)
{
	m_native_source = source;
	if (m_resampler_source)
		m_resampler_source->stream().set_input(0, source ? &source->stream() : nullptr, source ? source->index() : 0, 1.0f);
}


//**************************************************************************
//  STREAM
//**************************************************************************

namespace {

std::string stream_name(device_t &device)
{
	return util::string_format("%s '%s'", device.name(), device.tag());
}

// the highest rate a state may give a stream: 16 million samples a second,
// far above any sound chip's and a 64 MB buffer per output
constexpr u32 STREAM_RATE_MAXIMUM_SAVED = 1U << 24;

u32 creation_rate(u32 rate)
{
	if (rate >= STREAM_RATE_OUTPUT_ADAPTIVE)
		return 48000;
	if (rate < STREAM_RATE_MINIMUM)
		return STREAM_RATE_MINIMUM - 1;
	return rate;
}

} // anonymous namespace

sound_stream::sound_stream(device_t &device, u32 inputs, u32 outputs, u32 output_base, u32 sample_rate, sound_stream_update_callback callback, u32 flags)
	: sound_stream(device, inputs, outputs, output_base, sample_rate, std::move(callback), flags, stream_name(device))
{
}

sound_stream::sound_stream(device_t &device, u32 inputs, u32 outputs, u32 output_base, u32 sample_rate, sound_stream_update_callback callback, u32 flags, std::string &&name)
	: m_device(device)
	, m_name(std::move(name))
	, m_number(device.machine().sound().next_stream_number())
	, m_sample_rate(creation_rate(sample_rate))
	, m_input_adaptive(sample_rate == STREAM_RATE_INPUT_ADAPTIVE)
	, m_output_adaptive(sample_rate == STREAM_RATE_OUTPUT_ADAPTIVE)
	, m_synchronous((flags & STREAM_FLAG_SYNCHRONOUS) != 0)
	, m_resampling_disabled((flags & STREAM_FLAG_NO_RESAMPLING) != 0)
	, m_empty_buffer(100)
	, m_output_base(output_base)
	, m_callback(std::move(callback))
{
	m_input.reserve(inputs);
	for (u32 i = 0; i < inputs; i++)
		m_input.emplace_back(*this, i);
	m_input_view.resize(inputs);
	m_output.reserve(outputs);
	for (u32 i = 0; i < outputs; i++)
		m_output.emplace_back(*this, i);
	m_output_view.resize(outputs);

	register_state();

	// each input gets its own resampler, numbered after this stream
	if (!m_resampling_disabled)
		for (u32 i = 0; i < inputs; i++)
		{
			m_resampler_list.push_back(std::make_unique<default_resampler_stream>(device));
			m_input[i].m_resampler_source = &m_resampler_list.back()->m_output[0];
		}

	if (m_synchronous)
		m_sync_timer = &device.machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(sound_stream::sync_update), this));

	rate_changed();
}

sound_stream::~sound_stream()
{
}

void sound_stream::register_state()
{
	save_state_registry &save = m_device.machine().save();
	std::string const tag = util::string_format("%d", m_number);
	// the rate sizes every output's one-second buffer and wraps its
	// positions (a rate of 0 would divide by zero); a stream without a rate
	// yet holds the invalid marker
	save.save_item(&m_device, "stream.sound_stream", tag.c_str(), 0, m_sample_rate, "m_sample_rate", save_range::between(1, STREAM_RATE_MAXIMUM_SAVED).or_marker(STREAM_RATE_INVALID));
	save.save_item(&m_device, "stream.sound_stream", tag.c_str(), 0, m_last_update_end_time, "m_last_update_end_time");
	for (u32 i = 0; i < m_input.size(); i++)
	{
		save.save_item(&m_device, "stream.input", tag.c_str(), i, m_input[i].m_gain, "m_gain");
		save.save_item(&m_device, "stream.input", tag.c_str(), i, m_input[i].m_user_gain, "m_user_gain");
	}
	for (u32 i = 0; i < m_output.size(); i++)
		save.save_item(&m_device, "stream.output", tag.c_str(), i, m_output[i].m_gain, "m_gain");
	save.add_before_save_callback(save_prepost_delegate(VORN_FUNC(sound_stream::presave), this));
	save.add_after_load_callback(save_prepost_delegate(VORN_FUNC(sound_stream::postload), this));
	save.add_load_check_callback(save_check_delegate(VORN_FUNC(sound_stream::check_loaded_time), this));
}

std::string sound_stream::check_loaded_time() const
{
	// the rings keep one second: a stream that had generated further ahead
	// of the machine's time than that could never be read again; the time
	// is the state's own (the base time it brought), wherever the load is
	// made from
	attotime const now = m_device.machine().scheduler().base_time();
	if (!now.is_never() && m_last_update_end_time > now + attotime::from_seconds(1))
		return util::string_format("stream %d ('%s'): generated up to %d.%018d s, more than a second after the machine's time %d.%018d s", m_number, m_name, m_last_update_end_time.seconds(), m_last_update_end_time.attoseconds(), now.seconds(), now.attoseconds());
	return std::string();
}

void sound_stream::set_input(int index, sound_stream *source, int output_index, float gain)
{
	if (index < 0 || u32(index) >= m_input.size())
		throw emu_fatalerror("stream_set_input attempted to configure nonexistent input %d (%d max)\n", index, int(m_input.size()));
	if (source && (output_index < 0 || u32(output_index) >= source->m_output.size()))
		throw emu_fatalerror("stream_set_input attempted to use a nonexistent output %d (%d max)\n", output_index, int(source->m_output.size()));

	m_input[index].connect_source(source ? &source->m_output[output_index] : nullptr);
	m_input[index].set_gain(gain);
	rate_changed();
}

void sound_stream::set_sample_rate(u32 rate)
{
	if (rate != sample_rate())
		m_pending_sample_rate = rate;
}

void sound_stream::bring_up_to_date()
{
	if (m_output.empty())
		return;
	attotime const end = m_output[0].m_buffer.end_time();
	attotime const now = m_device.machine().scheduler().current_time();
	if (end < now)
		catch_up(now, 0);
}

// The fast path of catching up, taken while nobody hears the mix: the
// windows [last, end) the slow path would make are taken as made.  A source
// hands their count to its owner's skip callback, which takes the owner's
// state on by that many samples (or makes them after all when it cannot);
// a stream with inputs makes nothing from them (after its own callback, a
// resampler's, has taken its state on) and catches its inputs up instead,
// skipping in turn, so that none falls behind.  The skipped samples are not
// worth reading: they read as silence once the stream makes samples again.
bool sound_stream::skip(attotime const &last, attotime const &end)
{
	if (m_skip_callback && !m_skip_callback(*this, m_output_view[0].samples()))
		return false;
	if (!m_skipped)
	{
		m_skipped = true;
		m_skipped_from = last;
	}
	// the next catch-up makes from the outputs' end on, reading the inputs
	// from the read-back before it
	attotime const from = end_time();
	for (stream_input &input : m_input)
		if (stream_output *const source = chosen_source(input, end))
		{
			attotime const back(0, attoseconds_t(m_input_read_back) * source->m_buffer.sample_period());
			attotime const until = (from > back) ? from - back : attotime::zero;
			source->stream().catch_up(until, source->index());
		}
	return true;
}

// the skipped samples still in the rings made silence, before the stream
// makes samples after them or hands them out
void sound_stream::silence_skipped()
{
	m_skipped = false;
	for (stream_output &output : m_output)
	{
		stream_sample_buffer &buffer = output.m_buffer;
		attotime const end = buffer.end_time();
		if (m_skipped_from >= end)
			continue;
		// a ring keeps one second: older skipped samples are overwritten
		attotime const span = end - m_skipped_from;
		s32 const rate = s32(buffer.sample_rate());
		s64 const period = buffer.sample_period();
		s64 const count = (span.seconds() > 0) ? rate : std::min<s64>(rate, (span.attoseconds() + period - 1) / period);
		s32 const past = buffer.index_for_time(end, true);
		s32 const first = s32((past - count + rate) % rate);
		stream_write_view(buffer, first, (count == rate) ? first + rate : past, 1.0f).fill(0.0f);
	}
}

// the output an input reads: its source, or the resampler that converts the
// source to this stream's rate, shared by inputs of equal rate; an own
// resampler left unused keeps in step with the end
stream_output *sound_stream::chosen_source(stream_input &input, attotime const &end)
{
	stream_output *source = input.m_native_source;
	stream_output *const resampler = input.m_resampler_source;
	if (!source || !resampler)
		return source;
	u32 const rate = resampler->stream().sample_rate();
	if (rate != source->stream().sample_rate())
	{
		stream_output *shared = source->find_resampler(rate);
		if (!shared)
		{
			shared = resampler;
			source->add_resampler(*resampler);
		}
		source = shared;
	}
	if (source != resampler)
		resampler->m_buffer.set_end_time(end);
	return source;
}

stream_read_view sound_stream::generate_until(attotime start, attotime const &end, u32 output)
{
	if (end < start)
		start = end;
	if (output >= m_output.size())
		output = 0;
	catch_up(end, output);
	return stream_read_view(m_output_view[output].buffer() ? m_output_view[output] : stream_read_view(m_output[output].m_buffer, 0, 0, 1.0f), start);
}

void sound_stream::catch_up(attotime const &end, u32 output)
{
	// hot path: runs for every pull of every stream; builds views in place
	if (output >= m_output.size())
		output = 0;
	bool const heard = m_device.machine().sound().heard();
	bool const skipping = !heard && (m_skip_callback || !m_input.empty());
	// a source's skip ends where making would have (a register write after
	// it takes effect from the same sample); a skip of a stream with inputs
	// stops short of the sample the end falls within, which the next
	// catch-up reads from its start and so must make
	bool const round_up = !skipping || m_input.empty();
	attotime const last = m_output[output].m_buffer.end_time();
	if (last < end)
	{
		for (u32 i = 0; i < m_output.size(); i++)
		{
			stream_sample_buffer &buffer = m_output[i].m_buffer;
			// the window starts at the end (the end of every output is
			// moved together)
			s32 const first = (i == output) ? buffer.end_index() : buffer.index_for_time(last, false);
			s32 const past = buffer.index_for_time(end, round_up);
			m_output_view[i] = stream_write_view(buffer, first, past, 1.0f);
		}

		if (m_output_view[0].samples() > 0 && m_sample_rate >= STREAM_RATE_MINIMUM && !(skipping && skip(last, end)))
		{
			// made samples follow skipped ones: those are silence first
			if (m_skipped)
				silence_skipped();
			for (u32 i = 0; i < m_input.size(); i++)
			{
				stream_input &input = m_input[i];
				if (stream_output *const source = chosen_source(input, end))
				{
					stream_read_view view = source->stream().generate_until(last, end, source->index());
					view.set_gain(input.m_gain * input.m_user_gain * source->m_gain * view.gain());
					m_input_view[i] = view;
				}
				else
				{
					if (m_empty_buffer.sample_rate() != m_sample_rate)
						m_empty_buffer.set_rate(m_sample_rate, false);
					s32 const first = m_empty_buffer.index_for_time(last, false);
					s32 const past = m_empty_buffer.index_for_time(end, true);
					m_input_view[i] = stream_read_view(m_empty_buffer, first, past, 1.0f);
				}
			}
			m_callback(*this, m_input_view, m_output_view);
		}
	}
	// what a consumer that hears reads holds no skipped samples
	if (m_skipped && heard)
		silence_skipped();
}

void sound_stream::commit_rate_change(u32 update_number, u32 downstream_rate)
{
	u32 rate = (m_pending_sample_rate != STREAM_RATE_INVALID) ? m_pending_sample_rate : m_sample_rate;
	m_pending_sample_rate = STREAM_RATE_INVALID;
	if (rate < STREAM_RATE_MINIMUM)
		rate = STREAM_RATE_MINIMUM - 1;

	if ((m_input_adaptive || m_synchronous) && !m_input.empty() && m_input[0].m_native_source)
		rate = m_input[0].m_native_source->stream().sample_rate();

	if (m_output_adaptive)
	{
		m_last_sample_rate_update = update_number;
		rate = downstream_rate;
	}

	if (rate != m_sample_rate && rate != STREAM_RATE_INVALID)
	{
		m_sample_rate = rate;
		rate_changed();
	}

	for (stream_input &input : m_input)
		if (input.m_native_source)
		{
			sound_stream &upstream = input.m_resampler_source ? input.m_resampler_source->stream() : input.m_native_source->stream();
			upstream.commit_rate_change(update_number, m_sample_rate);
		}
}

void sound_stream::rate_changed()
{
	if (m_sample_rate == STREAM_RATE_INVALID)
		return;
	for (stream_output &output : m_output)
		output.m_buffer.set_rate(m_sample_rate, true);
	if (m_synchronous)
		rearm_sync_timer();
}

void sound_stream::rearm_sync_timer()
{
	if (!m_sync_timer || m_output.empty())
		return;
	attotime const end = m_output[0].m_buffer.end_time();
	if (end.is_never())
	{
		m_sync_timer->arm(attotime::never);
		return;
	}
	attotime const target = end + attotime(0, 1);
	m_sync_timer->arm(target - m_device.machine().scheduler().current_time());
}

void sound_stream::sync_update(s32 param)
{
	bring_up_to_date();
	rearm_sync_timer();
}

void sound_stream::presave()
{
	m_last_update_end_time = end_time();
}

// A state's end time may lie anywhere the load check lets it: a state of
// a build that left unheard streams where they were holds ends seconds
// behind the machine's time, and the next catch-up would read further back
// than the ring's second.  An end outside the span the machine's own states
// hold (an update or a timeslice from the machine's time) is moved to the
// machine's time, and what lay between reads as skipped: silence.  Every
// read after the load then starts within the ring's history.
void sound_stream::postload()
{
	attotime const now = m_device.machine().time();
	if (!now.is_never() && loaded_time_out_of_reach(m_last_update_end_time, now))
	{
		if (m_last_update_end_time < now)
		{
			m_skipped = true;
			m_skipped_from = m_last_update_end_time;
		}
		m_last_update_end_time = now;
	}
	for (stream_output &output : m_output)
		output.m_buffer.set_end_time(m_last_update_end_time);
	if (m_sample_rate != STREAM_RATE_INVALID)
	{
		for (stream_output &output : m_output)
			output.m_buffer.set_rate(m_sample_rate, true);
		if (m_synchronous)
			rearm_sync_timer();
	}
}


//**************************************************************************
//  DEFAULT RESAMPLER
//**************************************************************************

default_resampler_stream::default_resampler_stream(device_t &device)
	: sound_stream(device, 1, 1, 0, STREAM_RATE_OUTPUT_ADAPTIVE,
			sound_stream_update_callback(VORN_FUNC(default_resampler_stream::resample_update), this),
			STREAM_FLAG_NO_RESAMPLING, util::string_format("Default Resampler '%s'", device.tag()))
{
	set_skip_callback(sound_stream_skip_callback(VORN_FUNC(default_resampler_stream::resample_skip), this));
}

// a little look-ahead, never shrinking, so that no output goes back in time;
// making a sample reads the input sample before the look-ahead's position
// too, and a skip's end may lie a sample late
void default_resampler_stream::note_latency(u32 in_rate, u32 out_rate)
{
	float const step = float(in_rate) / float(out_rate);
	u32 const latency = (step < 1.0f) ? 1 : (1 + u32(step));
	if (latency > m_max_latency)
	{
		m_max_latency = latency;
		m_input_read_back = latency + 2;
	}
}

// skipped as made: the look-ahead grows as making would have grown it
bool default_resampler_stream::resample_skip(sound_stream &stream, s32 samples)
{
	if (stream_output *const source = input(0).source())
		if (u32 const in_rate = source->buffer().sample_rate(); in_rate >= 2)
			note_latency(in_rate, output(0).buffer().sample_rate());
	return true;
}

void default_resampler_stream::resample_update(sound_stream &stream, std::vector<stream_read_view> const &inputs, std::vector<stream_write_view> &outputs)
{
	// hot path: one pass over the output, no allocation
	stream_read_view const &in = inputs[0];
	stream_write_view &out = outputs[0];
	s32 const count = out.samples();
	if (count == 0)
		return;

	u32 const in_rate = in.sample_rate();
	if (in_rate < 2)
	{
		out.fill(0.0f);
		return;
	}

	float const step = float(in_rate) / float(out.sample_rate());
	float const stepinv = 1.0f / step;

	note_latency(in_rate, out.sample_rate());
	attotime const latency_time(0, attoseconds_t(m_max_latency) * in.sample_period());

	attotime t = out.start_time();
	attotime const out_period(0, out.sample_period());
	s32 index = 0;
	while (index < count && t < latency_time)
	{
		out.put(index++, 0.0f);
		t += out_period;
	}
	if (index >= count)
		return;

	stream_sample_buffer &buffer = *in.buffer();
	float const gain = in.gain();
	s32 const rate = s32(in_rate);
	attotime const position = t - latency_time;
	s32 k = buffer.index_for_time(position, false);
	attotime const k_time = buffer.index_time(k);
	float f = float(double((position - k_time).as_attoseconds()) / double(in.sample_period()));

	float c = gain * buffer[k];
	s32 next = (k + 1 >= rate) ? 0 : (k + 1);

	// hot path: the output is written run by run of the ring, and the
	// input is read without wrapping its index where the samples this call
	// can read (at most step per output, with room for rounding) lie one
	// after the other in the ring; every sample is formed as before
	u32 const out_rate = out.buffer()->sample_rate();
	// the state is copied into the call so that the stores into the output
	// need not be taken as touching it
	float const *const input = &buffer[0];
	auto const resample = [input, &out, out_rate, count, step, stepinv, gain, rate] (auto wraps, s32 index, s32 next, float f, float c)
	{
		constexpr bool Wraps = decltype(wraps)::value;
		auto const advance = [&] ()
		{
			if constexpr (Wraps)
			{
				if (++next >= rate)
					next = 0;
			}
			else
			{
				++next;
			}
		};
		float *const ring_base = &(*out.buffer())[0];
		u32 const out_start = u32(out.start_index());
		while (index < count)
		{
			u32 ring = out_start + u32(index);
			if (ring >= out_rate)
				ring -= out_rate;
			s32 const run = std::min(count - index, s32(out_rate - ring));
			float *const dest = ring_base + ring;
			if (step < 1.0f)
			{
				for (s32 i = 0; i < run; i++)
				{
					f += step;
					if (f <= 1.0f)
					{
						dest[i] = c;
					}
					else
					{
						f -= 1.0f;
						float const m = gain * input[next];
						advance();
						dest[i] = ((step - f) * c + f * m) * stepinv;
						c = m;
					}
				}
			}
			else
			{
				for (s32 i = 0; i < run; i++)
				{
					float s = (1.0f - f) * c;
					float r = step - (1.0f - f);
					// r lies in [0, step] and taking 1 from it is exact,
					// so its whole part counts the samples wholly covered
					// and taking it at once leaves the same fraction
					s32 const whole = s32(r);
					if constexpr (Wraps)
					{
						for (s32 w = 0; w < whole; w++)
						{
							s += gain * input[next];
							advance();
						}
					}
					else
					{
						// the same sums in the same order, four a step
						float const *const covered = input + next;
						s32 w = 0;
						for ( ; w + 4 <= whole; w += 4)
						{
							s += gain * covered[w];
							s += gain * covered[w + 1];
							s += gain * covered[w + 2];
							s += gain * covered[w + 3];
						}
						for ( ; w < whole; w++)
							s += gain * covered[w];
						next += whole;
					}
					r -= float(whole);
					c = gain * input[next];
					advance();
					dest[i] = (s + r * c) * stepinv;
					f = r;
				}
			}
			index += run;
		}
	};
	double const reads = double(count - index) * (double(step) + 1.0) + 8.0;
	if (double(next) + reads < double(rate))
		resample(std::false_type(), index, next, f, c);
	else
		resample(std::true_type(), index, next, f, c);
}
