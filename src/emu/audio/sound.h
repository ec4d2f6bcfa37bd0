// Sound streams: the pulled sample graph between sounding devices.
//
// Every output of a stream keeps exactly one second of 32-bit float samples
// in a ring (stream_sample_buffer) addressed by the sample's number within
// the second, so that a time maps to a ring index by one division.  Update
// callbacks see the rings only through views: a read view per input and a
// write view per output, each a window {buffer, start, end, gain}.  Nothing
// is generated until a consumer asks for samples up to some time.
#pragma once

#include "attotime.h"
#include "delegate.h"
#include "osdcomm.h"

#include <memory>
#include <vector>

class device_t;
class scheduler_timer;
class sound_stream;
class default_resampler_stream;


// sample rates given at creation
constexpr u32 STREAM_RATE_INVALID = 0xffffffff;         // also: no rate pending
constexpr u32 STREAM_RATE_INPUT_ADAPTIVE = 0xfffffffe;  // the rate of input 0's source
constexpr u32 STREAM_RATE_OUTPUT_ADAPTIVE = 0xfffffffd; // the rate of the consumer
constexpr u32 STREAM_RATE_MINIMUM = 50;                 // below it a stream is silent

// Whether a time a state gives a stream's end or the mix's start lies
// outside the span from a quarter second before the machine's time to half
// a second after it.  The machine's own states hold these times within an
// update (20 ms) or a timeslice of its time; a time outside the span is
// moved to the machine's time at the load, so that no read after it goes
// back further than the one-second rings hold.
inline bool loaded_time_out_of_reach(attotime const &loaded, attotime const &now)
{
	attotime const behind(0, ATTOSECONDS_PER_SECOND / 4);
	attotime const ahead(0, ATTOSECONDS_PER_SECOND / 2);
	return (now > behind && loaded < now - behind) || loaded > now + ahead;
}

// stream flags
constexpr u32 STREAM_FLAG_SYNCHRONOUS = 0x01;           // brought up to date every sample
constexpr u32 STREAM_FLAG_NO_RESAMPLING = 0x02;         // inputs read their sources' rates


// One second of samples of one stream output.
class stream_sample_buffer
{
public:
	explicit stream_sample_buffer(u32 rate = 48000);

	u32 sample_rate() const { return m_sample_rate; }
	attoseconds_t sample_period() const { return m_sample_period; }
	attotime end_time() const { return attotime(m_end_second, attoseconds_t(m_end_sample) * m_sample_period); }
	// the ring index of the end time
	s32 end_index() const { return m_end_sample; }
	// the time of a ring index: within the second that ends at the end time
	attotime index_time(s32 index) const;

	// the ring index of a time; a time beyond the end moves the end there,
	// a time more than one second before the end is a fatal error
	s32 index_for_time(attotime const &time, bool round_up);
	void set_end_time(attotime const &time);
	void set_rate(u32 rate, bool keep_history);

	// hot path: ring access
	float &operator[](s32 index) { return m_samples[index]; }
	float operator[](s32 index) const { return m_samples[index]; }

private:
	void backfill_history(float const *history, int count, attoseconds_t old_period);

	u32 m_end_second = 0;
	s32 m_end_sample = 0;
	u32 m_sample_rate;
	attoseconds_t m_sample_period;
	std::vector<float> m_samples;
};


// A window onto a buffer for reading; sample i lives at ring index start + i.
class stream_read_view
{
public:
	stream_read_view() = default;
	stream_read_view(stream_sample_buffer &buffer, s32 start, s32 end, float gain);
	// the write view's window from a start time on
	stream_read_view(stream_read_view const &view, attotime const &start);

	stream_sample_buffer *buffer() const { return m_buffer; }
	s32 start_index() const { return m_start; }
	s32 end_index() const { return m_end; }
	float gain() const { return m_gain; }
	void set_gain(float gain) { m_gain = gain; }
	void apply_gain(float gain) { m_gain *= gain; }

	int samples() const { return m_end - m_start; }
	u32 sample_rate() const { return m_buffer ? m_buffer->sample_rate() : 0; }
	attoseconds_t sample_period() const { return m_buffer->sample_period(); }
	attotime start_time() const { return m_buffer->index_time(m_start); }

	// hot path: one sample with the gain applied
	float get(s32 index) const { return (*m_buffer)[wrap(index)] * m_gain; }

protected:
	// the ring index of sample i of the window; the sum is formed unsigned,
	// as start and i are each below the rate it may pass 2^31 at high rates
	s32 wrap(s32 index) const
	{
		u32 const rate = m_buffer->sample_rate();
		u32 const ring = u32(m_start) + u32(index);
		return s32((ring >= rate) ? ring - rate : ring);
	}

	stream_sample_buffer *m_buffer = nullptr;
	s32 m_end = 0;
	s32 m_start = 0;
	float m_gain = 1.0f;
};


// A window onto a buffer for writing; the gain is not applied on writing.
class stream_write_view : public stream_read_view
{
public:
	using stream_read_view::stream_read_view;

	// replaces the window (a mixer passing its input through)
	void assign(stream_read_view const &view) { stream_read_view::operator=(view); }

	void put(s32 index, float value) { (*m_buffer)[wrap(index)] = value; }
	void add(s32 index, float value) { (*m_buffer)[wrap(index)] += value; }
	void fill(float value, s32 start, s32 count);
	void fill(float value) { fill(value, 0, samples()); }
	void copy_samples(stream_read_view const &source, s32 start, s32 count);
	void copy_samples(stream_read_view const &source) { copy_samples(source, 0, samples()); }
	void add_samples(stream_read_view const &source, s32 start, s32 count);
	void add_samples(stream_read_view const &source) { add_samples(source, 0, samples()); }
};


// The update callback of a stream: inputs to read, outputs to write.
using sound_stream_update_callback = delegate<void (sound_stream &, std::vector<stream_read_view> const &, std::vector<stream_write_view> &)>;

// What a stream's owner does with samples nobody will hear: its state taken
// on by that many samples as though it had made them; false (nothing
// changed) when it cannot, and the samples are made after all.
using sound_stream_skip_callback = delegate<bool (sound_stream &, s32 samples)>;


// One output of a stream.
class stream_output
{
	friend class sound_stream;

public:
	stream_output(sound_stream &stream, u32 index);

	sound_stream &stream() const { return *m_stream; }
	u32 index() const { return m_index; }
	float gain() const { return m_gain; }
	void set_gain(float gain) { m_gain = gain; }
	stream_sample_buffer &buffer() { return m_buffer; }

	// resampler outputs drawing from this output, shared by consumers of
	// equal rate
	stream_output *find_resampler(u32 rate) const;
	void add_resampler(stream_output &resampler) { m_resampler_list.push_back(&resampler); }

private:
	sound_stream *m_stream;
	stream_sample_buffer m_buffer;
	u32 m_index;
	float m_gain = 1.0f;
	std::vector<stream_output *> m_resampler_list;
};


// One input of a stream.
class stream_input
{
	friend class sound_stream;

public:
	stream_input(sound_stream &stream, u32 index);

	sound_stream &stream() const { return *m_stream; }
	u32 index() const { return m_index; }
	bool valid() const { return m_native_source != nullptr; }
	stream_output *source() const { return m_native_source; }
	stream_output *resampler_source() const { return m_resampler_source; }
	float gain() const { return m_gain; }
	void set_gain(float gain) { m_gain = gain; }
	float user_gain() const { return m_user_gain; }
	void set_user_gain(float gain) { m_user_gain = gain; }

	void connect_source(stream_output *source);

private:
	sound_stream *m_stream;
	stream_output *m_native_source = nullptr;
	stream_output *m_resampler_source = nullptr;
	u32 m_index;
	float m_gain = 1.0f;
	float m_user_gain = 1.0f;
};


// A stream: inputs, outputs, a rate and the owner's update callback.
class sound_stream
{
	friend class sound_manager;

public:
	sound_stream(device_t &device, u32 inputs, u32 outputs, u32 output_base, u32 sample_rate, sound_stream_update_callback callback, u32 flags);
	virtual ~sound_stream();

	sound_stream(sound_stream const &) = delete;
	sound_stream &operator=(sound_stream const &) = delete;

	device_t &device() const { return m_device; }
	std::string const &name() const { return m_name; }
	u32 sample_rate() const { return (m_pending_sample_rate != STREAM_RATE_INVALID) ? m_pending_sample_rate : m_sample_rate; }
	attoseconds_t sample_period_attoseconds() const { return m_output.empty() ? 0 : m_output[0].m_buffer.sample_period(); }
	u32 output_base() const { return m_output_base; }
	u32 input_count() const { return u32(m_input.size()); }
	u32 output_count() const { return u32(m_output.size()); }
	bool input_adaptive() const { return m_input_adaptive; }
	bool output_adaptive() const { return m_output_adaptive; }
	bool synchronous() const { return m_synchronous; }
	bool resampling_disabled() const { return m_resampling_disabled; }
	stream_input &input(u32 index) { return m_input[index]; }
	stream_output &output(u32 index) { return m_output[index]; }
	float input_gain(u32 index) const { return m_input[index].gain(); }
	void set_input_gain(u32 index, float gain) { m_input[index].set_gain(gain); }
	float user_gain(u32 index) const { return m_input[index].user_gain(); }
	void set_user_gain(u32 index, float gain) { m_input[index].set_user_gain(gain); }
	float output_gain(u32 index) const { return m_output[index].gain(); }
	void set_output_gain(u32 index, float gain) { m_output[index].set_gain(gain); }
	// the time up to which output 0 has been generated
	attotime end_time() const { return m_output.empty() ? attotime::zero : m_output[0].m_buffer.end_time(); }

	void set_input(int index, sound_stream *source, int output_index = 0, float gain = 1.0f);
	void set_sample_rate(u32 rate);
	// a stream whose owner can take its state on without making samples
	// (sound_stream_skip_callback); a stream with inputs may give one too
	void set_skip_callback(sound_stream_skip_callback callback) { m_skip_callback = std::move(callback); }
	void bring_up_to_date();
	// catches the outputs up to the end; the view of output n from the start.
	// While nobody hears the mix the samples are skipped where they can be
	// (see skip); skipped samples read as silence once the stream makes
	// samples again
	stream_read_view generate_until(attotime start, attotime const &end, u32 output);
	// the same catch-up of the outputs to the end, without the view: for a
	// caller that reads nothing
	void catch_up(attotime const &end, u32 output = 0);
	void commit_rate_change(u32 update_number, u32 downstream_rate);

	// the stream's own number among every stream of the machine
	int number() const { return m_number; }

protected:
	// resamplers name themselves after the device they serve
	sound_stream(device_t &device, u32 inputs, u32 outputs, u32 output_base, u32 sample_rate, sound_stream_update_callback callback, u32 flags, std::string &&name);

	// input samples before a made sample's time that making it reads (a
	// resampler's look-ahead): a skip catches the inputs up to that much
	// before its end, so that what is made next reads only made samples
	u32 m_input_read_back = 0;

private:
	bool skip(attotime const &last, attotime const &end);
	stream_output *chosen_source(stream_input &input, attotime const &end);
	void silence_skipped();
	void rate_changed();
	void rearm_sync_timer();
	void sync_update(s32 param);
	void presave();
	void postload();
	std::string check_loaded_time() const;
	void register_state();

	device_t &m_device;
	std::string m_name;
	int m_number;
	u32 m_sample_rate;
	u32 m_pending_sample_rate = STREAM_RATE_INVALID;
	u32 m_last_sample_rate_update = 0;
	bool m_input_adaptive;
	bool m_output_adaptive;
	bool m_synchronous;
	bool m_resampling_disabled;
	scheduler_timer *m_sync_timer = nullptr;
	attotime m_last_update_end_time;
	std::vector<stream_input> m_input;
	std::vector<stream_read_view> m_input_view;
	std::vector<std::unique_ptr<default_resampler_stream>> m_resampler_list;
	stream_sample_buffer m_empty_buffer;
	u32 m_output_base;
	std::vector<stream_output> m_output;
	std::vector<stream_write_view> m_output_view;
	sound_stream_update_callback m_callback;
	sound_stream_skip_callback m_skip_callback;
	// the samples from this time to the outputs' end were not made
	bool m_skipped = false;
	attotime m_skipped_from;
};


// Converts one stream output to the rate of the input that consumes it:
// held samples averaged across boundaries when the rate rises, a box filter
// over each output interval when it falls.
class default_resampler_stream : public sound_stream
{
public:
	explicit default_resampler_stream(device_t &device);

	u32 max_latency() const { return m_max_latency; }

private:
	void resample_update(sound_stream &stream, std::vector<stream_read_view> const &inputs, std::vector<stream_write_view> &outputs);
	bool resample_skip(sound_stream &stream, s32 samples);
	void note_latency(u32 in_rate, u32 out_rate);

	u32 m_max_latency = 0;
};
