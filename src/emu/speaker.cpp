// The speaker device.

#include "speaker.h"

#include "runtime/emuopts.h"
#include "runtime/machine.h"

#include "osdprint.h"

#include <algorithm>
#include <cmath>

// Mixes the speaker's stream into the left and right output buffers and, when asked, measures its
// peaks. For each update mix_into_output() chooses between setting and adding, mix_view() pulls
// the samples and splits them into runs of the ring buffer, and mix_samples() picks the channels
// from m_x. The peaks gathered on the way build up in buckets that span updates, and on_stop()
// closes the last one and prints the report.
DEFINE_DEVICE_TYPE(SPEAKER, speaker_device, "speaker", "Speaker")

speaker_device::speaker_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, SPEAKER, tag, owner, clock)
	, device_mixer_interface(mconfig, *this, 1)
{
}

speaker_device::~speaker_device()
{
}

void speaker_device::on_start()
{
}

template <bool Set, typename Sample>
void speaker_device::mix_samples(float *leftmix, float *rightmix, int count, Sample const &sample) const
{
	// a set sample is the sum with silence, so that a negative zero comes
	// out as the sum would give it
	if (m_x == 0.0)
	{
		for (int i = 0; i < count; i++)
		{
			float const v = sample(i);
			if constexpr (Set)
			{
				leftmix[i] = 0.0f + v;
				rightmix[i] = 0.0f + v;
			}
			else
			{
				leftmix[i] += v;
				rightmix[i] += v;
			}
		}
	}
	else
	{
		// Off centre, the sign alone matters: one channel gets the full level and the other is not
		// touched.
		float *const mix = (m_x < 0.0) ? leftmix : rightmix;
		for (int i = 0; i < count; i++)
		{
			if constexpr (Set)
				mix[i] = 0.0f + sample(i);
			else
				mix[i] += sample(i);
		}
	}
}

void speaker_device::mix_into_output(float *leftmix, float *rightmix, attotime const &start, attotime const &end, int samples, bool suppress, bool first)
{
	if (!first)
	{
		mix_view<false>(leftmix, rightmix, start, end, samples, suppress);
		return;
	}

	// what this speaker did not set is silence
	int const set = std::max(mix_view<true>(leftmix, rightmix, start, end, samples, suppress), 0);
	// A channel this speaker does not feed counts as 0 set samples and is silenced whole. With m_x
	// = -0.2, samples = 800 and set = 780, the left gets zeros for its last 20 samples and the
	// right for all 800.
	int const left = (set > 0 && m_x <= 0.0) ? set : 0;
	int const right = (set > 0 && m_x >= 0.0) ? set : 0;
	if (samples > left)
		std::fill_n(leftmix + left, samples - left, 0.0f);
	if (samples > right)
		std::fill_n(rightmix + right, samples - right, 0.0f);
}

template <bool Set>
int speaker_device::mix_view(float *leftmix, float *rightmix, attotime const &start, attotime const &end, int samples, bool suppress)
{
	// hot path: once per speaker per update
	if (!m_mixer_stream || end < start)
		return 0;

	stream_read_view const view = m_mixer_stream->generate_until(start, end, 0);
	int const count = std::min(samples, view.samples());

	// Measured before the suppress test, so peaks are recorded even while the output is muted.
	if (machine().options().value_integer("speaker_report") != 0)
	{
		// A tenth of a second: 4800 samples at 48000 Hz.
		s32 const bucket = s32(m_mixer_stream->sample_rate() / 10);
		for (int i = 0; i < count; i++)
		{
			float const v = std::fabs(view.get(i));
			m_current_max = std::max(m_current_max, v);
			if (++m_samples_this_bucket >= bucket)
			{
				m_max_sample.push_back(m_current_max);
				m_current_max = 0.0f;
				m_samples_this_bucket = 0;
			}
		}
	}

	if (suppress)
		return 0;

	// the window is at most two runs of the ring; each sample is scaled by
	// the view's gain as the view's get() scales it
	if (count <= 0)
		return 0;
	stream_sample_buffer &buffer = *view.buffer();
	u32 const rate = buffer.sample_rate();
	u32 const ring_start = u32(view.start_index());
	// The split into two runs needs a start inside the ring; otherwise each sample goes through
	// the view's get().
	if (ring_start >= rate)
	{
		mix_samples<Set>(leftmix, rightmix, count, [&view] (int i) { return view.get(i); });
		return count;
	}
	float const gain = view.gain();
	// With rate 48000, start 47900 and count 800, the first run is 100 samples and the other 700
	// continue from index 0.
	int const first = int(std::min<u32>(u32(count), rate - ring_start));
	float const *const head = &buffer[s32(ring_start)];
	mix_samples<Set>(leftmix, rightmix, first, [head, gain] (int i) { return head[i] * gain; });
	if (first < count)
	{
		float const *const tail = &buffer[0];
		mix_samples<Set>(leftmix + first, rightmix + first, count - first, [tail, gain] (int i) { return tail[i] * gain; });
	}
	return count;
}


void speaker_device::on_stop()
{
	int const level = machine().options().value_integer("speaker_report");
	if (level == 0)
		return;

	// Closes the unfinished bucket, which also ensures the percentage below never divides by zero
	// buckets.
	m_max_sample.push_back(m_current_max);

	float overall = 0.0f;
	int clipped = 0;
	for (float peak : m_max_sample)
	{
		overall = std::max(overall, peak);
		if (peak > 1.0f)
			clipped++;
	}
	int const buckets = int(m_max_sample.size());

	// Levels 2 and 4 print the summary in any case, other levels only after clipping.
	if (clipped != 0 || level == 2 || level == 4)
		osd_print_info("Speaker \"%s\" - max = %.5f (gain *= %.3f) - clipped in %d/%d (%d%%) buckets\n",
				tag(), overall, (overall == 0.0f) ? 1.0 : 1.0 / overall, clipped, buckets, clipped * 100 / buckets);

	if (level == 3 || level == 4)
	{
		static char const stars[] = "************************************************************";
		static char const blanks[] = "                                                            ";
		float const scale = (overall < 1.0f) ? 1.0f : overall;
		// The column of level 1.0 in a 60-column bar. A highest peak of 1.5 gives scale 1.5 and
		// full = 40, so that peak draws 40 stars, the mark and 20 more.
		int const full = int(60.0f / scale);
		double t = 0.0;
		for (float peak : m_max_sample)
		{
			if (level == 4 || peak > 1.0f)
			{
				osd_print_info("%6.1f: %9.5f |", t, peak);
				if (peak == 0.0f)
				{
					osd_print_info("%.*s|\n", full, blanks);
				}
				else
				{
					int const d = int(peak * 60.0f / scale);
					if (peak <= 1.0f)
					{
						// At least one star, so that a small peak differs from silence.
						int const w = std::max(std::min(d, full), 1);
						osd_print_info("%.*s", w, stars);
						if (w != full)
							osd_print_info("%.*s", full - w, blanks);
						osd_print_info("|\n");
					}
					else
					{
						osd_print_info("%.*s|%.*s\n", full, stars, std::max(std::min(d, 60) - full, 1), stars);
					}
				}
			}
			// Advances for skipped buckets too, so the printed times stay right.
			t += 0.1;
		}
	}
}
