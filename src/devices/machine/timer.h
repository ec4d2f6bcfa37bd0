// A callback at configured times: once when its owner arms it (generic),
// periodically, or on chosen lines of a screen.
#pragma once

#include "device/devdelegate.h"
#include "device/devfind.h"
#include "device/device.h"

// Couples one scheduler timer with a delegate that receives the timer device and an s32. The
// configure methods set the type, the callback and the settings that go with them in one call, and
// the set methods change one value each. All of this belongs before start, when the handler is
// chosen and the callback bound. After that the owner steers the timer through adjust, enable and
// reset, and reads it back through the query methods.
class scheduler_timer;
class screen_device;
class timer_device;

using timer_device_expired_delegate = emu::device_delegate<void (timer_device &, s32)>;

// The type decides which settings count: the period, start delay and parameter for a periodic
// timer, the screen, first line and increment for a scanline timer. Choosing a type does not clear
// settings made for another one; the validity check reports them.
class timer_device : public device_t
{
public:
	enum timer_type : s32
	{
		TIMER_TYPE_PERIODIC = 0,
		TIMER_TYPE_SCANLINE = 1,
		TIMER_TYPE_GENERIC = 2
	};

	timer_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	~timer_device();

	// configuration
	template <class C>
	timer_device &configure_generic(void (C::*func)(timer_device &, s32), char const *name)
	{
		m_type = TIMER_TYPE_GENERIC;
		// The delegate starts from the owner, or from this device when it has no owner.
		m_callback = timer_device_expired_delegate(owner_or_self(), nullptr, func, name);
		return *this;
	}
	timer_device &configure_generic(timer_device_expired_delegate callback)
	{
		m_type = TIMER_TYPE_GENERIC;
		m_callback = std::move(callback);
		return *this;
	}
	template <class C>
	timer_device &configure_periodic(void (C::*func)(timer_device &, s32), char const *name, attotime const &period)
	{
		// The start delay is left alone here, so unless set_start_delay is used the first call
		// comes at reset and the next one a period later.
		m_type = TIMER_TYPE_PERIODIC;
		m_callback = timer_device_expired_delegate(owner_or_self(), nullptr, func, name);
		m_period = period;
		return *this;
	}
	timer_device &configure_periodic(timer_device_expired_delegate callback, attotime const &period)
	{
		m_type = TIMER_TYPE_PERIODIC;
		m_callback = std::move(callback);
		m_period = period;
		return *this;
	}
	template <class C>
	timer_device &configure_scanline(void (C::*func)(timer_device &, s32), char const *name, char const *screen, int first_vpos, int increment)
	{
		m_type = TIMER_TYPE_SCANLINE;
		m_callback = timer_device_expired_delegate(owner_or_self(), nullptr, func, name);
		m_screen.retarget(screen);
		m_first_vpos = first_vpos;
		m_increment = increment;
		return *this;
	}
	timer_device &configure_scanline(timer_device_expired_delegate callback, char const *screen, int first_vpos, int increment)
	{
		m_type = TIMER_TYPE_SCANLINE;
		m_callback = std::move(callback);
		m_screen.retarget(screen);
		m_first_vpos = first_vpos;
		m_increment = increment;
		return *this;
	}
	timer_device &set_type(timer_type type) { m_type = type; return *this; }
	timer_device &set_callback(timer_device_expired_delegate callback) { m_callback = std::move(callback); return *this; }
	timer_device &set_start_delay(attotime const &delay) { m_start_delay = delay; return *this; }
	timer_device &set_period(attotime const &period) { m_period = period; return *this; }
	timer_device &set_param(s32 param) { m_param = param; return *this; }
	timer_device &set_screen(char const *tag) { m_screen.retarget(tag); return *this; }
	timer_device &set_first_vpos(int line) { m_first_vpos = line; return *this; }
	timer_device &set_increment(int lines) { m_increment = lines; return *this; }

	// running: only a generic timer may be armed by its owner
	void adjust(attotime const &delay, s32 param = 0, attotime const &period = attotime::never) const;
	bool enabled() const;
	void enable(bool enable = true) const;
	// This goes through adjust, so it throws for a timer that is not generic.
	void reset() const { adjust(attotime::never, 0, attotime::never); }
	s32 param() const;
	attotime time_left() const;
	attotime expire() const;

	timer_type type_of_timer() const { return m_type; }
	// The configured period; one passed to adjust is not stored here.
	attotime const &period() const { return m_period; }
	attotime const &start_delay() const { return m_start_delay; }

protected:
	void check_device_validity(validity_checker &valid) const override;
	void on_start() override;
	void on_reset() override;

private:
	device_t &owner_or_self() { return owner() ? *owner() : *this; }
	void generic_tick(s32 param);
	void scanline_tick(s32 param);

	timer_type m_type = TIMER_TYPE_GENERIC;
	timer_device_expired_delegate m_callback;
	attotime m_start_delay = attotime::zero;
	attotime m_period = attotime::zero;
	// Handed to the callback by timers armed at reset; a scanline timer passes the line instead.
	s32 m_param = 0;
	optional_device<screen_device> m_screen;
	int m_first_vpos = 0;
	int m_increment = 0;
	// Nonzero until the first scanline tick after a reset has run.
	u8 m_first_time = 1;
	// Null until on_start; adjust and enable need it set, while the query methods also answer
	// without it.
	scheduler_timer *m_timer = nullptr;
};

DECLARE_DEVICE_TYPE(TIMER, timer_device)
