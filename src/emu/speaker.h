// The speaker device: the end of every sound route.  Sound chips route their
// outputs to it; at every sound-manager update it pulls its mixer stream and
// adds the result into the left and/or right mix by its position.  With the
// option "speaker_report" it keeps the peak of every tenth of a second and
// reports clipping when the machine stops.
#pragma once

#include "audio/disound.h"
#include "device/device.h"

#include <vector>

DECLARE_DEVICE_TYPE(SPEAKER, speaker_device)

class speaker_device : public device_t, public device_mixer_interface
{
public:
	speaker_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	~speaker_device();

	// position relative to the listener; only x is used: 0.0 is centre
	// (both channels), negative left only, positive right only
	speaker_device &set_position(double x, double y, double z)
	{
		m_x = x;
		m_y = y;
		m_z = z;
		return *this;
	}
	speaker_device &front_center() { return set_position(0.0, 0.0, 1.0); }
	speaker_device &front_left() { return set_position(-0.2, 0.0, 1.0); }
	speaker_device &front_right() { return set_position(0.2, 0.0, 1.0); }

	double x() const { return m_x; }
	double y() const { return m_y; }
	double z() const { return m_z; }

	// the speaker's streams and what feeds them caught up to the time,
	// unmixed: while nobody hears them they skip what they can
	void catch_up(attotime const &time) { if (m_mixer_stream) m_mixer_stream->catch_up(time); }
	// adds this speaker's samples of [start, end) into the mixes; the first
	// speaker of an update sets the mixes instead, as if added to silence
	void mix_into_output(float *leftmix, float *rightmix, attotime const &start, attotime const &end, int samples, bool suppress, bool first = false);

	std::vector<float> const &peaks() const { return m_max_sample; }

protected:
	void on_start() override;
	void on_stop() override;

private:
	// the samples 0 to count - 1 added into the mixes by position, or added
	// to silence in place of what the mixes hold
	template <bool Set, typename Sample>
	void mix_samples(float *leftmix, float *rightmix, int count, Sample const &sample) const;
	// the number of leading samples set when first, else 0
	template <bool Set>
	int mix_view(float *leftmix, float *rightmix, attotime const &start, attotime const &end, int samples, bool suppress);

	double m_x = 0.0;
	double m_y = 0.0;
	double m_z = 0.0;
	std::vector<float> m_max_sample;
	float m_current_max = 0.0f;
	s32 m_samples_this_bucket = 0;
};
