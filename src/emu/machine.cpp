// The live machine.

#include "machine.h"

#include "device.h"
#include "driver.h"
#include "emucore.h"
#include "mconfig.h"
#include "osdcore.h"

#include <ctime>
#include <typeinfo>

namespace {

// Fills in calendar fields for host times and drives an emulated machine from start-up to exit.
// run calls start_machine, which registers the machine's notifiers and starts the device tree in
// repeated passes; it then performs a first soft reset and runs timeslices until an exit or hard
// reset is pending. Requests set a flag or arm a timer and end the current timeslices, so that
// control returns to the scheduler loop. m_phase records the stage reached and gates add_notifier.
host_datetime::calendar_fields calendar_of(std::tm const &t)
{
	host_datetime::calendar_fields result;
	result.second = u8(t.tm_sec);
	result.minute = u8(t.tm_min);
	result.hour = u8(t.tm_hour);
	result.mday = u8(t.tm_mday);
	result.month = u8(t.tm_mon);
	result.year = s32(t.tm_year) + 1900;
	result.weekday = u8(t.tm_wday);
	result.day = u16(t.tm_yday);
	// A negative tm_isdst means the C library does not know; it is stored as 0.
	result.is_dst = (t.tm_isdst > 0) ? 1 : 0;
	return result;
}

// every walk of the device tree visits a device before its children, the
// children in list order, and goes at most this deep below the root
constexpr int MAX_TREE_DEPTH = 255;

template <typename Action>
void for_each_device(device_t &device, Action &&action, int depth = 0)
{
	action(device);
	// The root is at depth 0, so a device at depth 255 is still visited but its children are not.
	// The first child is fetched after the action, so children the action adds are visited too.
	if (depth < MAX_TREE_DEPTH)
		for (device_t *child = device.first_child(); child; child = child->next())
			for_each_device(*child, action, depth + 1);
}

} // anonymous namespace


host_datetime::host_datetime(s64 value)
	: time(value)
{
	std::time_t const t = std::time_t(value);
	std::tm fields;
	if (localtime_r(&t, &fields))
		local_time = calendar_of(fields);
	if (gmtime_r(&t, &fields))
		utc_time = calendar_of(fields);
}


// The configuration is kept by reference and supplies the device tree, so it must outlive the
// machine.
running_machine::running_machine(machine_config const &config)
	: m_config(config)
	, m_system(config.gamedrv())
	, m_save(*this)
	, m_memory(*this)
	, m_ioport(*this)
	, m_parameters(*this)
	, m_scheduler(*this)
{
	for_each_device(root_device(), [this] (device_t &device) { device.bind_machine(*this); });
}

running_machine::~running_machine()
{
}

device_t &running_machine::root_device() const
{
	return m_config.root_device();
}

void running_machine::emit_log_text(char const *text)
{
	for (auto const &callback : m_logerror_list)
		callback(text);
}


//**************************************************************************
//  NOTIFIERS
//**************************************************************************

void running_machine::add_notifier(machine_notification kind, machine_notify_delegate callback, bool first)
{
	// run fires its notifications after the phase has moved on from starting, so a notifier that
	// calls this throws instead of changing the list being walked.
	if (m_phase != MACHINE_PHASE_STARTING)
		throw emu_fatalerror("Can only call running_machine::add_notifier at init time!");

	// exit notifiers run in reverse order of registration
	auto &list = m_notifier_lists[kind];
	auto item = std::make_unique<machine_notify_delegate>(std::move(callback));
	// Exit notifiers added as A, B, C are stored as C, B, A, which lets fire_notification walk
	// every list forwards.
	if (first || kind == MACHINE_NOTIFY_EXIT)
		list.insert(list.begin(), std::move(item));
	else
		list.push_back(std::move(item));
}

void running_machine::fire_notification(machine_notification kind)
{
	for (auto const &notifier : m_notifier_lists[kind])
		(*notifier)();
}


//**************************************************************************
//  START-UP
//**************************************************************************

void running_machine::start_machine()
{
	// the machine-level managers take their places in this sequence as they
	// are built; the scheduler exists from construction
	m_soft_reset_timer = &m_scheduler.allocate_timer(timer_expired_delegate(&running_machine::soft_reset, "running_machine::soft_reset", this));

	for_each_device(root_device(), [] (device_t &device) { device.prepare_log_buffer(); });

	for_each_device(root_device(), [] (device_t &device) { device.resolve_finders_and_bind(); });

	add_notifier(MACHINE_NOTIFY_RESET, machine_notify_delegate(&running_machine::reset_every_device, "running_machine::reset_every_device", this));
	// Registered before the devices start, so exit notifiers they add while starting go in front
	// of it and run before the devices are stopped.
	add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(&running_machine::stop_every_device, "running_machine::stop_every_device", this));

	m_save.add_before_save_callback(save_prepost_delegate(&running_machine::presave_all_devices, "running_machine::presave_all_devices", this));
	start_every_device();
	m_save.add_after_load_callback(save_prepost_delegate(&running_machine::postload_all_devices, "running_machine::postload_all_devices", this));
}

void running_machine::start_every_device()
{
	// a device whose dependencies have not started is tried again on the
	// next pass, as long as every pass starts at least one more device
	int last = -1;
	while (last != 0)
	{
		int failed = 0;
		for_each_device(root_device(), [this, &failed] (device_t &device)
		{
			if (device.started())
				return;
			if (!device.machine_ptr())
				device.bind_machine(*this);
			osd_print_verbose("Starting %s '%s'\n", device.name(), device.tag());
			try
			{
				device.start_device();
			}
			catch (device_missing_dependencies const &)
			{
				osd_print_verbose("  (missing dependencies; rescheduling)\n");
				++failed;
			}
		});

		// Failure counts of 2, 1, 0 end the loop normally; 2 followed by 2 means that a whole pass
		// started nothing, and throws. The initial -1 matches no count, so the first pass cannot
		// throw here.
		if (failed == last)
			throw emu_fatalerror("Circular dependency in device startup!");
		last = failed;
	}
}


//**************************************************************************
//  RUN LOOP AND REQUESTS
//**************************************************************************

int running_machine::run(bool quiet)
{
	int error = 0;
	try
	{
		m_phase = MACHINE_PHASE_STARTING;
		start_machine();

		// no save item may be added from here on; the items take their
		// final order
		m_save.set_registration_open(false);

		// the first reset, performed directly
		m_hard_reset_pending = false;
		soft_reset(0);

		// every request lands between two timeslices, when no device is in
		// the middle of executing
		while (!m_hard_reset_pending && !m_exit_pending)
			m_scheduler.run_timeslice();

		m_phase = MACHINE_PHASE_EXITING;
	}
	catch (emu_fatalerror const &fatal)
	{
		osd_print_error("Fatal error: %s\n", fatal.what());
		// An exit status of 0 would read as success, so it becomes 3; a status of 5 stays 5.
		error = fatal.exit_status() ? fatal.exit_status() : 3;
	}
	catch (emu_exception const &)
	{
		osd_print_error("Caught unhandled emulator exception\n");
		error = 3;
	}
	catch (binding_type_exception const &failure)
	{
		osd_print_error("Error performing a late bind of function expecting type %s to instance of type %s\n", failure.target_type().name(), failure.actual_type().name());
		error = 3;
	}
	catch (std::exception const &failure)
	{
		osd_print_error("Caught unhandled %s exception: %s\n", typeid(failure).name(), failure.what());
		error = 3;
	}
	catch (...)
	{
		osd_print_error("Caught unhandled exception\n");
		error = 3;
	}

	// Set again because an exception skips the assignment inside the try block; the exit notifiers
	// below run after a failure too.
	m_phase = MACHINE_PHASE_EXITING;
	fire_notification(MACHINE_NOTIFY_EXIT);
	return error;
}

void running_machine::request_exit()
{
	m_exit_pending = true;
	m_scheduler.end_all_timeslices();
}

void running_machine::request_hard_reset()
{
	// run returns 0 for this as for a plain exit, so its caller needs hard_reset_pending to tell
	// them apart.
	m_hard_reset_pending = true;
	m_scheduler.end_all_timeslices();
}

void running_machine::request_soft_reset()
{
	// Zero delay and a period of never make the timer fire once, as soon as the scheduler gets to
	// it. start_machine must have allocated it first.
	m_soft_reset_timer->arm(attotime::zero, 0, attotime::never);
	m_scheduler.end_all_timeslices();
}

void running_machine::soft_reset(s32 param)
{
	logerror("Soft reset\n");
	// Reset notifiers see the resetting phase; running is set once the last of them has returned.
	m_phase = MACHINE_PHASE_RESETTING;
	fire_notification(MACHINE_NOTIFY_RESET);
	m_phase = MACHINE_PHASE_RUNNING;
}


//**************************************************************************
//  THE MACHINE'S OWN NOTIFIERS AND CALLBACKS
//**************************************************************************

void running_machine::reset_every_device()
{
	root_device().reset_with_children();
}

void running_machine::stop_every_device()
{
	// When start-up fails partway, this also reaches devices that never started.
	for_each_device(root_device(), [] (device_t &device) { device.stop_device(); });
}

void running_machine::presave_all_devices()
{
	for_each_device(root_device(), [] (device_t &device) { device.prepare_for_save(); });
}

void running_machine::postload_all_devices()
{
	for_each_device(root_device(), [] (device_t &device) { device.finish_load(); });
}
