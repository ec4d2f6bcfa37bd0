// Core services of the host layer: output channels with their handler stack,
// the host tick counter, sleeping and the debugger break.  Nothing here
// names a layer above: the formatted printers of the channels sit in the
// utility library (osdprint.h).

#pragma once

#include <cstdint>
#include <string>
#include <string_view>


// Output channels.  Every user-facing host message is handed, with its
// channel, to the handler on top of a process-wide stack of handlers.
enum osd_output_channel
{
	OSD_OUTPUT_CHANNEL_ERROR = 0,
	OSD_OUTPUT_CHANNEL_WARNING = 1,
	OSD_OUTPUT_CHANNEL_INFO = 2,
	OSD_OUTPUT_CHANNEL_DEBUG = 3,
	OSD_OUTPUT_CHANNEL_VERBOSE = 4,
	OSD_OUTPUT_CHANNEL_LOG = 5,
	OSD_OUTPUT_CHANNEL_COUNT
};

class osd_output
{
public:
	static constexpr int MAX_HANDLERS = 10;

	osd_output() noexcept = default;
	osd_output(osd_output const &) = delete;
	osd_output &operator=(osd_output const &) = delete;
	virtual ~osd_output() = default;

	// Receives one formatted message.
	virtual void write_channel_text(osd_output_channel channel, std::string_view text) = 0;

	// Makes the handler the top of the stack; the handler that was on top
	// becomes its next output.  Ignored when the stack is full.
	static void push_handler(osd_output *handler) noexcept;

	// Removes the handler wherever it stands; the handler above it takes over
	// its next output.  Nothing happens when the handler is not on the stack.
	static void pop_handler(osd_output *handler) noexcept;

	// The handler on top of the stack, or null.
	static osd_output *top_handler() noexcept;

	// The handler that was on top when this one was pushed, or null.
	osd_output *next_output() const noexcept { return m_chain; }

protected:
	// Passes a message on to the next output, if there is one.
	void chain_output(osd_output_channel channel, std::string_view text) const
	{
		if (m_chain)
			m_chain->write_channel_text(channel, text);
	}

private:
	osd_output *m_chain = nullptr;
};


// The console handler: errors and warnings on the standard error stream,
// information on the standard output, verbose messages on the standard error
// stream only while verbose output is on.  Debug and log messages are not
// shown.
class osd_default_output : public osd_output
{
public:
	virtual void write_channel_text(osd_output_channel channel, std::string_view text) override;

	void set_verbose(bool verbose) noexcept { m_verbose = verbose; }
	bool verbose() const noexcept { return m_verbose; }

private:
	bool m_verbose = false;
};


// The formatted printers of each channel, osd_print_error and the others,
// are the utility library's (osdprint.h): the host basics never format.

// A fixed message text on the error channel, not formatted.
void osd_printf_fixed_message(std::string_view text);


// Host ticks: a monotonic clock counted in nanoseconds on every host, so
// osd_ticks_per_second() is 1,000,000,000.  A host whose clock counts at
// another rate (Windows' performance counter, 10 MHz as a rule) converts its
// count with osd_count_to_ticks.
using osd_ticks_t = std::int64_t;

osd_ticks_t osd_ticks() noexcept;
osd_ticks_t osd_ticks_per_second() noexcept;

// The count of a clock that counts per_second times a second, as ticks
// (nanoseconds): exact to the whole nanosecond, and without overflow for a
// counter of a few GHz that has run for years.
osd_ticks_t osd_count_to_ticks(std::int64_t count, std::int64_t per_second) noexcept;

// Sleeps the calling thread for about that many ticks.
void osd_sleep(osd_ticks_t duration) noexcept;
inline void osd_sleep_ticks(osd_ticks_t duration) noexcept { osd_sleep(duration); }


// When a debugger is attached to the process: writes the message to the
// standard error stream and stops in the debugger.  Otherwise nothing happens.
void osd_debugger_break(char const *message) noexcept;

// Whether a debugger is attached to the process.
bool osd_debugger_present() noexcept;


// Ends the process at once with exit status 255 (-1); does not return.
[[noreturn]] void osd_terminate_process() noexcept;

// The host process id.
int osd_process_id() noexcept;


// A waitable event: a manual-reset event stays signalled until cleared, an
// auto-reset one is cleared by the wait it ends.
class osd_signal
{
public:
	explicit osd_signal(bool manual_reset = true, bool initial = false) noexcept;
	osd_signal(osd_signal const &) = delete;
	osd_signal &operator=(osd_signal const &) = delete;
	~osd_signal();

	// signals the event; true when it was not signalled before
	bool set() noexcept;
	void reset() noexcept;
	// waits up to timeout ticks (all bits set: 10,000 seconds); true when
	// the event is signalled
	bool wait(osd_ticks_t timeout) noexcept;

	static constexpr osd_ticks_t INFINITE_WAIT = ~osd_ticks_t(0);

private:
	struct impl;
	impl *m_impl;
	bool const m_autoreset;
};
