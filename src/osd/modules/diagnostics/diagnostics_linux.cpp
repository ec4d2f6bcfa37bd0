// Crash report and sampling profiler on Linux.
//
// The crash handler runs on an alternate signal stack, so that a stack
// overflow can still be reported, and writes only with write(2) from
// fixed buffers: nothing it does allocates or takes a lock that the
// faulting thread might hold.  Frames are walked with libunwind from the
// signal's saved context.
//
// The profiler arms a timer that delivers SIGPROF to the main thread after
// each millisecond of its CPU time; the handler walks the interrupted stack
// into a buffer reserved in advance, and the report resolves and sorts the
// samples afterwards.

#include "modules/diagnostics/diagnostics_module.h"
#include "modules/diagnostics/profile_report.h"

#include "osdprint.h"

#define UNW_LOCAL_ONLY
#include <libunwind.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

//**************************************************************************
//  ASYNC-SIGNAL-SAFE TEXT
//**************************************************************************

class safe_writer
{
public:
	// Text collects in the buffer until it is full or flush is called. There is no destructor to
	// write the rest, so the user must flush last.
	void text(char const *s)
	{
		while (*s)
			put(*s++);
	}
	// Digits are filled from the right and the value's higher digits are dropped: 0x12345 with
	// four digits prints 2345. digits must not exceed 16, the size of the local buffer.
	void hex(std::uintptr_t value, int digits = 16, bool lower = false)
	{
		char buffer[16];
		char const *const set = lower ? "0123456789abcdef" : "0123456789ABCDEF";
		for (int i = digits - 1; i >= 0; --i, value >>= 4)
			buffer[i] = set[value & 15];
		for (int i = 0; i < digits; ++i)
			put(buffer[i]);
	}
	void pointer(std::uintptr_t value) { hex(value, 16); }
	void flush()
	{
		std::size_t done = 0;
		while (done < m_used)
		{
			// write may take only part of the data, so the loop continues from what was accepted.
			// On failure the remainder is given up, and resetting m_used still leaves put with
			// room.
			ssize_t const n = ::write(STDERR_FILENO, m_buffer + done, m_used - done);
			if (n <= 0)
				break;
			done += std::size_t(n);
		}
		m_used = 0;
	}

private:
	void put(char c)
	{
		if (m_used == sizeof(m_buffer))
			flush();
		m_buffer[m_used++] = c;
	}

	char m_buffer[512];
	std::size_t m_used = 0;
};

constexpr char const RULE[] = "-----------------------------------------------------\n";


//**************************************************************************
//  CRASH REPORT
//**************************************************************************

std::atomic<bool> s_report_in_progress(false);
// SIGSYS is caught too, but crash_signal_name has no case for it, so it is reported as an unknown
// exception.
constexpr int CRASH_SIGNALS[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS };

// the symbol text after an address: " (name+0x0123)", " (+0x0123)" without a
// name; from the walk's own cursor when there is one
void symbol_text(safe_writer &out, unw_cursor_t *cursor, std::uintptr_t address)
{
	// A failed lookup, which includes a name too long for this buffer, leaves found false; the low
	// 32 bits of the address are then printed instead of an offset.
	char name[256];
	unw_word_t offset = 0;
	bool found = false;
	if (cursor && !unw_get_proc_name(cursor, name, sizeof(name), &offset))
		found = true;
	out.text(" (");
	if (found)
		out.text(name);
	else
		offset = address & 0xFFFFFFFFu;
	if (offset)
	{
		out.text("+0x");
		// At least four digits and at most eight: 0x12 prints as 0012, and 0x12345 widens the
		// field to five digits.
		unsigned digits = 4;
		while ((digits < 8) && (offset >> (digits * 4)))
			++digits;
		out.hex(offset, digits, true);
	}
	out.text(")");
}

// Prints the fault, the registers and the stack, then lets the signal's default action end the
// process. The register names used make it specific to x86-64.
void crash_handler(int sig, siginfo_t *info, void *context)
{
	// The flag is never cleared, so only the first entry reports. A later one, from another thread
	// or from a fault in the report itself, goes straight to the default action.
	if (s_report_in_progress.exchange(true))
	{
		std::signal(sig, SIG_DFL);
		std::raise(sig);
		return;
	}

	auto *const uc = static_cast<ucontext_t *>(context);
	greg_t const *const regs = uc->uc_mcontext.gregs;
	std::uintptr_t const pc = std::uintptr_t(regs[REG_RIP]);

	safe_writer out;
	out.text("\n");
	out.text(RULE);

	unw_cursor_t cursor;
	unw_context_t unw_context;
	// The walk starts from the interrupted registers, not from this handler's. The copy is bounded
	// by the smaller of the two structures, and the signal-frame flag tells libunwind that the
	// saved address is the interrupted instruction, not a return address.
	std::memcpy(&unw_context, uc, std::min(sizeof(unw_context), sizeof(*uc)));
	bool const walkable = !unw_init_local2(&cursor, &unw_context, UNW_INIT_SIGNAL_FRAME);

	out.text("Exception at EIP=");
	out.pointer(pc);
	symbol_text(out, walkable ? &cursor : nullptr, pc);
	out.text(": ");
	out.text(crash_signal_name(sig, info ? info->si_code : 0));
	out.text("\n");
	if (sig == SIGSEGV || sig == SIGBUS)
	{
		// the page-fault error code's bit 1 marks a write
		out.text("While attempting to ");
		out.text((regs[REG_ERR] & 2) ? "write" : "read");
		out.text(" memory at ");
		out.pointer(std::uintptr_t(info ? info->si_addr : nullptr));
		out.text("\n");
	}
	out.text(RULE);

	// names and slots are parallel arrays, so an entry must be added or moved in both. The leading
	// blanks in R8 and R9 keep the columns aligned.
	static char const *const names[16] = { "RAX", "RBX", "RCX", "RDX", "RSI", "RDI", "RBP", "RSP", " R8", " R9", "R10", "R11", "R12", "R13", "R14", "R15" };
	static int const slots[16] = { REG_RAX, REG_RBX, REG_RCX, REG_RDX, REG_RSI, REG_RDI, REG_RBP, REG_RSP, REG_R8, REG_R9, REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15 };
	for (int i = 0; i < 16; ++i)
	{
		out.text(names[i]);
		out.text("=");
		out.pointer(std::uintptr_t(regs[slots[i]]));
		out.text(((i & 3) == 3) ? "\n" : ((i == 8) ? "  " : " "));
	}
	out.text(RULE);
	out.text("Stack crawl:\n");

	if (walkable)
	{
		// The frame is printed before the first step, so the faulting function heads the list. The
		// limit of 256 ends a walk through a damaged stack that loops.
		for (int frame = 0; frame < 256; ++frame)
		{
			unw_word_t ip = 0, sp = 0;
			unw_get_reg(&cursor, UNW_REG_IP, &ip);
			unw_get_reg(&cursor, UNW_REG_SP, &sp);
			out.text("  ");
			out.pointer(sp);
			out.text(": ");
			out.pointer(ip);
			symbol_text(out, &cursor, ip);
			out.text("\n");
			if (unw_step(&cursor) <= 0)
				break;
		}
	}
	else
	{
		out.text("  ");
		out.pointer(std::uintptr_t(regs[REG_RSP]));
		out.text(": ");
		out.pointer(pc);
		symbol_text(out, nullptr, pc);
		out.text("\n");
	}
	// Must precede the change of disposition below, since whatever is still buffered dies with the
	// process.
	out.flush();

	// the default action ends the process as the signal would have
	std::signal(sig, SIG_DFL);
	// After one of these four faults, returning runs the same instruction again, and it now faults
	// under the default action. SIGTRAP and SIGSYS would not recur that way, so they are raised;
	// the signal is blocked here and arrives once the handler returns.
	if (sig != SIGSEGV && sig != SIGBUS && sig != SIGILL && sig != SIGFPE)
		std::raise(sig);
}


//**************************************************************************
//  SAMPLING PROFILER
//**************************************************************************

class sampling_profiler
{
public:
	// Each sample takes a fixed stride: a count, the sampled address and up to depth callers. At
	// one sample per millisecond, 10 seconds at depth 3 need 10 * 1000 * 5 = 50000 words.
	sampling_profiler(int max_seconds, int depth)
		: m_depth(depth), m_stride(depth + 2)
	{
		m_words = std::size_t(std::max(max_seconds, 1)) * 1000u * m_stride;
		// untouched pages stay unallocated, so a large reserve costs nothing
		void *const base = ::mmap(nullptr, m_words * sizeof(std::uintptr_t), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
		m_buffer = (base == MAP_FAILED) ? nullptr : static_cast<std::uintptr_t *>(base);
	}
	~sampling_profiler()
	{
		if (m_buffer)
			::munmap(m_buffer, m_words * sizeof(std::uintptr_t));
	}

	bool valid() const { return m_buffer != nullptr; }

	// called from the SIGPROF handler on the sampled thread
	void sample(ucontext_t *uc)
	{
		std::size_t const next = m_used.load(std::memory_order_relaxed);
		// A full buffer drops further samples instead of wrapping, so the earliest ones are kept.
		if (m_stop.load(std::memory_order_relaxed) || ((next + m_stride) > m_words))
			return;
		std::uintptr_t *const entry = m_buffer + next;
		unw_cursor_t cursor;
		unw_context_t context;
		std::memcpy(&context, uc, std::min(sizeof(context), sizeof(*uc)));
		std::uintptr_t count = 0;
		if (!unw_init_local2(&cursor, &context, UNW_INIT_SIGNAL_FRAME))
		{
			// Stores the interrupted address first, then one caller per step. With depth 2 it ends
			// after three addresses, or sooner when the stack does.
			do
			{
				unw_word_t ip = 0;
				unw_get_reg(&cursor, UNW_REG_IP, &ip);
				entry[1 + count++] = std::uintptr_t(ip);
			}
			while ((count < std::uintptr_t(m_depth + 1)) && (unw_step(&cursor) > 0));
		}
		else
		{
			entry[1 + count++] = std::uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
		}
		entry[0] = count;
		// Published last, so that a reader who loads m_used with acquire sees the count and
		// addresses of every entry below it.
		m_used.store(next + m_stride, std::memory_order_release);
	}

	void stop() { m_stop = true; }

	void report();

private:
	int const m_depth;
	std::size_t const m_stride;
	std::size_t m_words = 0;
	std::uintptr_t *m_buffer = nullptr;
	// Counted in words, not samples, and always a multiple of m_stride.
	std::atomic<std::size_t> m_used = 0;
	std::atomic<bool> m_stop = false;
};

// Borrowed from the module, which owns the profiler; null makes the signal handler do nothing.
std::atomic<sampling_profiler *> s_profiler(nullptr);

void profile_handler(int sig, siginfo_t *info, void *context)
{
	// The signal can land between a failed call and the interrupted code's check of errno, so the
	// value is put back.
	int const saved_errno = errno;
	if (sampling_profiler *const profiler = s_profiler.load(std::memory_order_acquire))
		profiler->sample(static_cast<ucontext_t *>(context));
	errno = saved_errno;
}

// " (name+0x0010)" for an address, and the start of its function (0 when no
// symbol holds it)
std::string report_symbol(std::uintptr_t address, std::uintptr_t &start)
{
	Dl_info info{};
	std::string text = " (";
	std::uintptr_t offset = address & 0xFFFFFFFFu;
	start = 0;
	unw_proc_info_t proc{};
	// The unwind tables can give a function's start even where dladdr has no name; the text is
	// then just an offset, such as " (+0x0010)". When dladdr does find a symbol, its start
	// replaces this one so that name and offset agree.
	if (!unw_get_proc_info_by_ip(unw_local_addr_space, unw_word_t(address), &proc, nullptr) && proc.start_ip)
	{
		start = std::uintptr_t(proc.start_ip);
		offset = address - start;
	}
	if (dladdr(reinterpret_cast<void *>(address), &info) && info.dli_sname)
	{
		int status = -1;
		char *const demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
		text += (demangled && !status) ? demangled : info.dli_sname;
		std::free(demangled);
		start = std::uintptr_t(info.dli_saddr);
		offset = address - start;
	}
	if (offset)
		text += util::string_format("+0x%04x", unsigned(offset));
	text += ")";
	return text;
}

void sampling_profiler::report()
{
	std::size_t const used = m_used.load(std::memory_order_acquire);
	print_profile_report(m_buffer, used / m_stride, m_stride, report_symbol);
}


//**************************************************************************
//  THE MODULE
//**************************************************************************

class diagnostics_linux : public diagnostics_module
{
public:
	int install_crash_handler() override
	{
		// the handler's own stack, for faults that leave none
		if (!m_altstack)
		{
			std::size_t const size = std::max<std::size_t>(SIGSTKSZ, 64 * 1024);
			m_altstack = std::make_unique<char[]>(size);
			stack_t stack{};
			stack.ss_sp = m_altstack.get();
			stack.ss_size = size;
			::sigaltstack(&stack, nullptr);
		}
		struct sigaction action{};
		action.sa_sigaction = crash_handler;
		// SA_ONSTACK selects the alternate stack, which belongs to the thread that called
		// sigaltstack. SA_RESETHAND restores the default action on entry, so the same fault inside
		// the handler cannot start it again.
		action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
		sigemptyset(&action.sa_mask);
		for (int sig : CRASH_SIGNALS)
			::sigaction(sig, &action, nullptr);
		return 0;
	}

	void begin_profiling(int max_seconds, int stack_depth) override
	{
		// Stops the timer of an earlier run before its profiler is replaced and its buffer
		// unmapped below.
		end_profiling();
		if (stack_depth > 253)
		{
			osd_print_warning("Profiling: a stack depth of %d cannot be recorded; using 253\n", stack_depth);
			stack_depth = 253;
		}
		if (stack_depth < 0)
			stack_depth = 0;
		auto profiler = std::make_unique<sampling_profiler>(max_seconds, stack_depth);
		if (!profiler->valid())
		{
			osd_print_error("Profiling: cannot reserve the sample buffer\n");
			return;
		}
		m_profiler = std::move(profiler);
		// Published before the handler and timer are set up, so the first signal already finds its
		// buffer.
		s_profiler.store(m_profiler.get(), std::memory_order_release);

		struct sigaction action{};
		action.sa_sigaction = profile_handler;
		action.sa_flags = SA_SIGINFO | SA_RESTART;
		sigemptyset(&action.sa_mask);
		::sigaction(SIGPROF, &action, nullptr);

		// one sample per millisecond of the main thread's running time
		sigevent event{};
		event.sigev_notify = SIGEV_THREAD_ID;
		event.sigev_signo = SIGPROF;
		// Both the clock and the signal's target are those of the calling thread, so this must run
		// on the thread to be profiled.
		event._sigev_un._tid = pid_t(::syscall(SYS_gettid));
		if (::timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &m_timer) < 0)
		{
			osd_print_error("Profiling: cannot create the sampling timer\n");
			// Withdrawn before the profiler is destroyed, so the handler, which stays installed,
			// cannot reach freed memory.
			s_profiler.store(nullptr);
			m_profiler.reset();
			return;
		}
		m_timer_armed = true;
		itimerspec spec{};
		spec.it_interval.tv_nsec = 1'000'000;
		// The first expiry has to be nonzero, since zero would leave the timer disarmed whatever
		// the interval.
		spec.it_value.tv_nsec = 1'000'000;
		::timer_settime(m_timer, 0, &spec, nullptr);
	}

	// May be called repeatedly or without a run. The profiler and its samples are kept for
	// report_profile.
	void end_profiling() override
	{
		if (m_timer_armed)
		{
			::timer_delete(m_timer);
			m_timer_armed = false;
		}
		if (m_profiler)
			m_profiler->stop();
	}

	void report_profile() override
	{
		if (m_profiler)
			m_profiler->report();
	}

	~diagnostics_linux() override
	{
		end_profiling();
		// The members, and with them the sample buffer, are destroyed only after this body, when
		// the handler no longer sees the profiler.
		s_profiler.store(nullptr);
	}

private:
	std::unique_ptr<char[]> m_altstack;
	std::unique_ptr<sampling_profiler> m_profiler;
	timer_t m_timer{};
	bool m_timer_armed = false;
};

} // anonymous namespace


// Returns string literals only, so the crash handler can call it without allocating. A code of 0,
// passed when there is no signal information, selects the general name of each group.
char const *crash_signal_name(int signal, int code)
{
	switch (signal)
	{
	case SIGSEGV:
		return "ACCESS VIOLATION";
	case SIGBUS:
		return (code == BUS_ADRALN) ? "DATATYPE MISALIGNMENT" : "IN PAGE ERROR";
	case SIGILL:
		return ((code == ILL_PRVOPC) || (code == ILL_PRVREG)) ? "PRIVILEGED INSTRUCTION" : "ILLEGAL INSTRUCTION";
	case SIGTRAP:
		return (code == TRAP_TRACE) ? "SINGLE STEP" : "BREAKPOINT";
	case SIGFPE:
		switch (code)
		{
		case FPE_INTDIV: return "INTEGER DIVIDE BY ZERO";
		case FPE_INTOVF: return "INTEGER OVERFLOW";
		case FPE_FLTDIV: return "FLOAT DIVIDE BY ZERO";
		case FPE_FLTOVF: return "FLOAT OVERFLOW";
		case FPE_FLTUND: return "FLOAT UNDERFLOW";
		case FPE_FLTRES: return "FLOAT INEXACT RESULT";
		case FPE_FLTINV: return "FLOAT INVALID OPERATION";
		case FPE_FLTSUB: return "ARRAY BOUNDS EXCEEDED";
		default: return "UNKNOWN EXCEPTION";
		}
	default:
		return "UNKNOWN EXCEPTION";
	}
}

diagnostics_module &diagnostics_module_instance()
{
	// Built on the first call and shared by the whole process, as the signal handlers and
	// s_profiler are.
	static diagnostics_linux instance;
	return instance;
}
