// The state view: one device's registers as labels and values, with the
// cycle counter, each screen's beam and frame, the flags and divider lines;
// values that changed while the device last ran are marked.
#pragma once

#include "debugger/debugvw.h"

#include <string>
#include <vector>

class device_state_interface;
class device_execute_interface;

class debug_view_state_source : public debug_view_source
{
public:
	debug_view_state_source(std::string &&name, device_t &device);

	device_state_interface *state_interface() const { return m_stateintf; }
	device_execute_interface *execute_interface() const { return m_execintf; }

private:
	device_state_interface *m_stateintf;
	device_execute_interface *m_execintf;
};

class debug_view_state : public debug_view
{
public:
	// the codes of the rows that are not state entries
	static constexpr int REG_DIVIDER = -10;
	static constexpr int REG_CYCLES = -11;
	static constexpr int REG_BEAMX = -12;    // to -19, one per screen
	static constexpr int REG_BEAMY = -20;    // to -27
	static constexpr int REG_FRAME = -28;    // to -35
	static constexpr int MAX_SCREENS = 8;

	debug_view_state(running_machine &machine, debug_view_update_func callback, void *user_data);

	int divider_column() const { return m_divider; }

protected:
	void recompute() override;
	void on_notify(debug_view_notification type) override;

private:
	struct state_row
	{
		state_row(std::string &&label, int code, u8 width) : m_label(std::move(label)), m_code(code), m_width(width) { }
		bool changed() const { return m_previous != m_current; }

		u64 m_previous = 0;
		u64 m_current = 0;
		std::string m_label;
		int m_code;
		u8 m_width;
	};

	void collect_sources();
	void reset_rows();

	int m_divider = 0;
	u64 m_last_cycles = 0;
	std::vector<state_row> m_rows;
};
