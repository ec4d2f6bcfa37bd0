// The live machine built from a machine configuration.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"
#include "emumem.h"
#include "ioport.h"
#include "params.h"
#include "save.h"
#include "schedule.h"

#include "strformat.h"
#include "vecstream.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// A host date and time: the time value (seconds since 1970) with its
// local and UTC calendar fields.
struct host_datetime
{
	struct calendar_fields
	{
		u8 second = 0;      // 0-59
		u8 minute = 0;      // 0-59
		u8 hour = 0;        // 0-23
		u8 mday = 0;        // day of month, 1-31
		u8 month = 0;       // 0-11
		s32 year = 0;       // full year, such as 2023
		u8 weekday = 0;     // day of week, 0-6 from Sunday
		u16 day = 0;        // day of year, 0-365
		u8 is_dst = 0;      // daylight saving time in effect
	};

	host_datetime() : host_datetime(0) { }
	explicit host_datetime(s64 value);

	s64 time;
	calendar_fields local_time;
	calendar_fields utc_time;
};


// Notifications of machine events; each kind has its own list of notifiers.
enum machine_notification : int
{
	MACHINE_NOTIFY_FRAME = 0,
	MACHINE_NOTIFY_RESET,
	MACHINE_NOTIFY_PAUSE,
	MACHINE_NOTIFY_RESUME,
	MACHINE_NOTIFY_EXIT,
	MACHINE_NOTIFY_COUNT
};

using machine_notify_delegate = delegate<void ()>;

// The phases a machine goes through; notifiers may only be added while it
// starts.
enum machine_phase : s32
{
	MACHINE_PHASE_CONSTRUCTED = 0,
	MACHINE_PHASE_STARTING,
	MACHINE_PHASE_RESETTING,
	MACHINE_PHASE_RUNNING,
	MACHINE_PHASE_EXITING
};


class running_machine
{
public:
	explicit running_machine(machine_config const &config);
	~running_machine();

	running_machine(running_machine const &) = delete;
	running_machine &operator=(running_machine const &) = delete;

	machine_config const &config() const { return m_config; }
	game_driver const &system() const { return m_system; }
	device_t &root_device() const;
	save_state_registry &save() { return m_save; }
	memory_manager &memory() { return m_memory; }
	ioport_manager &ioport() { return m_ioport; }
	parameters_manager &parameters() { return m_parameters; }
	device_scheduler &scheduler() { return m_scheduler; }

	// the scheduler's current emulated time
	attotime time() const { return m_scheduler.current_time(); }

	s32 phase() const { return m_phase; }
	bool exit_pending() const { return m_exit_pending; }
	bool hard_reset_pending() const { return m_hard_reset_pending; }

	// the life of the machine: start, first reset, timeslices until an exit
	// or hard reset is requested, exit notifiers; returns the exit code
	int run(bool quiet);

	// requests take effect between timeslices: each ends the running
	// device's timeslice
	void request_exit();
	void request_hard_reset();
	void request_soft_reset();

	// notifiers: exit notifiers run newest first, the others in order of
	// registration; added only while the machine starts
	void add_notifier(machine_notification kind, machine_notify_delegate callback, bool first = false);
	void fire_notification(machine_notification kind);

	// logging goes to every registered callback; nothing is formatted when there is none
	bool allow_logging() const { return !m_logerror_list.empty(); }
	void add_logerror_callback(std::function<void (char const *)> callback) { m_logerror_list.push_back(std::move(callback)); }
	void emit_log_text(char const *text);

	// formats one message into the shared buffer and hands it to the callbacks
	template <typename Format, typename... Params>
	void logerror(Format &&fmt, Params &&... args)
	{
		if (m_logerror_list.empty())
			return;
		m_string_buffer.clear();
		m_string_buffer.seekp(0);
		util::format_to_stream(m_string_buffer, std::forward<Format>(fmt), std::forward<Params>(args)...);
		m_string_buffer.put('\0');
		emit_log_text(m_string_buffer.contents().data());
	}

	u32 debug_flags() const { return m_debug_flags; }
	bool debugger_enabled() const { return (m_debug_flags & DEBUG_FLAG_ENABLED) != 0; }
	void set_debug_flags(u32 flags) { m_debug_flags = flags; }

	static constexpr u32 DEBUG_FLAG_ENABLED = 0x00000001;

	// start-up: the services the devices need, then every device
	void start_machine();
	void start_every_device();

	// the machine's own notifiers, timer callback and save-state callbacks
	void soft_reset(s32 param);
	void reset_every_device();
	void stop_every_device();
	void presave_all_devices();
	void postload_all_devices();

private:
	// destroyed in reverse order: the log buffer first, then the scheduler
	// with every timer, then the other embedded services
	u32 m_debug_flags = 0;
	machine_config const &m_config;
	game_driver const &m_system;
	s32 m_phase = MACHINE_PHASE_CONSTRUCTED;
	bool m_hard_reset_pending = false;
	bool m_exit_pending = false;
	scheduler_timer *m_soft_reset_timer = nullptr;
	std::vector<std::unique_ptr<machine_notify_delegate>> m_notifier_lists[MACHINE_NOTIFY_COUNT];
	std::vector<std::function<void (char const *)>> m_logerror_list;
	save_state_registry m_save;
	memory_manager m_memory;
	ioport_manager m_ioport;
	parameters_manager m_parameters;
	device_scheduler m_scheduler;
	util::ovectorstream m_string_buffer;
};
