// The buzzer.

#include "sound/beep.h"

#include "audio/sound.h"
#include "runtime/machine.h"
#include "runtime/save.h"
#include "runtime/savecheck.h"

#include <limits>

DEFINE_DEVICE_TYPE(BEEP, beep_device, "beep", "Beep")

namespace {

// 384,000 samples a second; the level flips every 192,000 / frequency of them
constexpr u32 BEEP_RATE = 384000;
constexpr s32 BEEP_RELOAD = 192000;

} // anonymous namespace

beep_device::beep_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, BEEP, tag, owner, clock)
	, device_sound_interface(mconfig, *this)
	, m_frequency(s32(clock))
{
}

void beep_device::on_start()
{
	m_stream = allocate_stream(0, 1, BEEP_RATE);
	m_enable = 0;
	m_signal = 1.0f;
	save_state_registry &save = machine().save();
	save_item(m_enable, "m_enable");
	save_item(m_frequency, "m_frequency");
	save_item(m_incr, "m_incr");
	save_item(m_signal, "m_signal");
	if (save.registration_open())
	{
		// the phase counts down from the reload value, the level is one of
		// the two the square wave has
		save.add_load_check_callback(save_check_delegate(
				[this] () -> std::string
				{
					return save_check(*this)
							.flag("enable flag", m_enable)
							.range("frequency", m_frequency, 0, std::numeric_limits<s32>::max())
							.range("phase", m_incr, 0, BEEP_RELOAD - 1)
							.require(m_signal == 1.0f || m_signal == -1.0f, "level is neither 1 nor -1")
							.message();
				},
				"beep_device::check_load"));
	}
}

void beep_device::write_state(int state)
{
	s32 const on = state ? 1 : 0;
	if (on == m_enable)
		return;
	// the change lands at the exact time of the write
	m_stream->bring_up_to_date();
	m_enable = on;
	m_incr = 0;
	m_signal = 1.0f;
}

void beep_device::sound_stream_update(sound_stream &stream, std::vector<stream_read_view> const &inputs, std::vector<stream_write_view> &outputs)
{
	// hot path: one comparison per sample while sounding
	stream_write_view &out = outputs[0];
	if (!m_enable || m_frequency <= 0)
	{
		out.fill(0.0f);
		return;
	}

	s16 level = (m_signal < 0.0f) ? -1 : 1;
	s32 const samples = out.samples();
	for (s32 i = 0; i < samples; i++)
	{
		out.put(i, float(level));
		m_incr -= m_frequency;
		while (m_incr < 0)
		{
			m_incr += BEEP_RELOAD;
			level = -level;
		}
	}
	m_signal = float(level);
}
