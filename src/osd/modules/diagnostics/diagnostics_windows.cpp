// Host diagnostics on Windows: the crash report of an unhandled exception,
// after which the process ends with the exception's code,
// and the sampling profiler, with dbghelp.dll's stack walking and symbols
// loaded at run time (a missing function shortens the crawl to the faulting
// frame and the symbols to bare addresses).

#include "modules/diagnostics/diagnostics_module.h"
#include "modules/diagnostics/profile_report.h"

#include "emucore.h"

#include "osdlib.h"
#include "strformat.h"
#include "windows/winutil.h"

#include <dbghelp.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <iterator>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using sym_initialize_fn = BOOL (WINAPI *)(HANDLE, PCSTR, BOOL);
using sym_from_addr_fn = BOOL (WINAPI *)(HANDLE, DWORD64, PDWORD64, PSYMBOL_INFO);
using sym_get_line_fn = BOOL (WINAPI *)(HANDLE, DWORD64, PDWORD, PIMAGEHLP_LINE64);
using sym_set_options_fn = DWORD (WINAPI *)(DWORD);
using stack_walk_fn = BOOL (WINAPI *)(DWORD, HANDLE, HANDLE, LPSTACKFRAME64, PVOID, PREAD_PROCESS_MEMORY_ROUTINE64,
		PFUNCTION_TABLE_ACCESS_ROUTINE64, PGET_MODULE_BASE_ROUTINE64, PTRANSLATE_ADDRESS_ROUTINE64);
using capture_context_fn = VOID (WINAPI *)(PCONTEXT);

// dbghelp.dll, loaded once; its functions are not safe to call from two
// threads at once
struct dbghelp_functions
{
	osd::dynamic_module::ptr module;
	sym_initialize_fn initialize = nullptr;
	sym_from_addr_fn from_addr = nullptr;
	sym_get_line_fn get_line = nullptr;
	stack_walk_fn stack_walk = nullptr;
	PFUNCTION_TABLE_ACCESS_ROUTINE64 table_access = nullptr;
	PGET_MODULE_BASE_ROUTINE64 module_base = nullptr;
	// Recursive because the crash filter runs on the faulting thread: a fault inside a dbghelp
	// call made under this lock must still let that thread look up symbols for the report.
	std::recursive_mutex lock;

	static dbghelp_functions &instance()
	{
		static dbghelp_functions functions;
		return functions;
	}

	// The table and module callbacks given to StackWalk64 work on the symbol handler's data, so a
	// walk also needs SymInitialize to have been found.
	bool can_walk() const { return stack_walk && table_access && module_base && initialize; }

private:
	dbghelp_functions()
	{
		module = osd::dynamic_module::open_first({ "dbghelp.dll" });
		initialize = module->bind<sym_initialize_fn>("SymInitialize");
		from_addr = module->bind<sym_from_addr_fn>("SymFromAddr");
		get_line = module->bind<sym_get_line_fn>("SymGetLineFromAddr64");
		stack_walk = module->bind<stack_walk_fn>("StackWalk64");
		table_access = module->bind<PFUNCTION_TABLE_ACCESS_ROUTINE64>("SymFunctionTableAccess64");
		module_base = module->bind<PGET_MODULE_BASE_ROUTINE64>("SymGetModuleBase64");
		// The options go in before SymInitialize: with TRUE it enumerates the modules already
		// loaded, and deferred loading has to be set by then to put off reading their symbols.
		if (auto const set_options = module->bind<sym_set_options_fn>("SymSetOptions"))
			set_options(SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS | SYMOPT_LOAD_LINES);
		if (initialize)
			initialize(::GetCurrentProcess(), nullptr, TRUE);
	}
};

// The functions of the program file's own COFF symbol table, which the
// GNU linker keeps in the image: dbghelp reads only Microsoft's debug
// formats, so without this the program's own frames would have no names.
class program_symbols
{
public:
	static program_symbols &instance()
	{
		static program_symbols symbols;
		return symbols;
	}

	// the name of the function holding the address, empty when none does
	std::string const *find(std::uintptr_t address, std::uintptr_t &start) const
	{
		// upper_bound finds the first function that starts above the address, so the one before it
		// is the candidate. With starts 0x1000 and 0x1400, address 0x1410 yields the second and
		// 0x13ff the first. Sizes are not known, so a gap after a function counts as part of it.
		auto const it = std::upper_bound(m_functions.begin(), m_functions.end(), address, [] (std::uintptr_t a, auto const &f) { return a < f.first; });
		// Rejects an address below the first function, an empty list, and anything past the end of
		// the image, which would otherwise be credited to the last function.
		if ((it == m_functions.begin()) || (address >= m_end))
			return nullptr;
		start = std::prev(it)->first;
		// The pointer stays valid because the list is not changed after construction.
		return &std::prev(it)->second;
	}

private:
	program_symbols()
	{
		try
		{
			load();
		}
		catch (...)
		{
			// A partly read table is dropped whole, and find() then returns null for every
			// address.
			m_functions.clear();
		}
		// find() does a binary search, and the file's records need not be in address order.
		std::sort(m_functions.begin(), m_functions.end());
	}

	void load()
	{
		HMODULE const module = ::GetModuleHandleW(nullptr);
		auto const base = reinterpret_cast<std::uintptr_t>(module);
		auto const *const dos = reinterpret_cast<IMAGE_DOS_HEADER const *>(module);
		auto const *const nt = reinterpret_cast<IMAGE_NT_HEADERS const *>(reinterpret_cast<char const *>(module) + dos->e_lfanew);
		m_end = base + nt->OptionalHeader.SizeOfImage;
		IMAGE_FILE_HEADER const &header = nt->FileHeader;
		if (!header.PointerToSymbolTable || !header.NumberOfSymbols)
			return;
		IMAGE_SECTION_HEADER const *const sections = IMAGE_FIRST_SECTION(nt);

		wchar_t path[MAX_PATH * 2];
		DWORD const length = ::GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
		if (!length || (length >= MAX_PATH * 2))
			return;
		// The symbol table is located by file offset and is not part of the mapped sections, so it
		// is read from the program file on disk rather than through the module handle.
		HANDLE const file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
		if (file == INVALID_HANDLE_VALUE)
			return;
		// the records, then the string table that follows them
		std::vector<char> table;
		LARGE_INTEGER size;
		if (::GetFileSizeEx(file, &size) && (std::uint64_t(size.QuadPart) > header.PointerToSymbolTable))
		{
			table.resize(std::size_t(size.QuadPart - header.PointerToSymbolTable));
			LARGE_INTEGER where;
			where.QuadPart = header.PointerToSymbolTable;
			DWORD got = 0;
			if (!::SetFilePointerEx(file, where, nullptr, FILE_BEGIN) || !::ReadFile(file, table.data(), DWORD(table.size()), &got, nullptr))
				got = 0;
			// Cutting the buffer to the bytes really read lets the size check below catch failed
			// and short reads alike.
			table.resize(got);
		}
		::CloseHandle(file);

		std::size_t const records = std::size_t(header.NumberOfSymbols) * IMAGE_SIZEOF_SYMBOL;
		if (table.size() < records)
			return;
		char const *const strings = table.data() + records;
		std::size_t const strings_size = table.size() - records;
		for (std::size_t i = 0; i < header.NumberOfSymbols; ++i)
		{
			auto const *const symbol = reinterpret_cast<IMAGE_SYMBOL const *>(table.data() + i * IMAGE_SIZEOF_SYMBOL);
			// Auxiliary records occupy slots of the same size and are counted in NumberOfSymbols.
			// They are skipped before the filter below, so that a rejected symbol's auxiliary
			// records are not taken for symbols either.
			i += symbol->NumberOfAuxSymbols;
			// Section numbers count from 1; zero and negative values mark undefined, absolute and
			// debugging symbols, which have no section to take an address from.
			if ((symbol->SectionNumber <= 0) || (symbol->SectionNumber > header.NumberOfSections) || !ISFCN(symbol->Type))
				continue;
			std::string name;
			// A name of up to eight characters is stored in the record, without a terminator when
			// it fills all eight. If the first four bytes are zero, the next four are an offset
			// into the string table.
			if (symbol->N.Name.Short)
			{
				name.assign(reinterpret_cast<char const *>(symbol->N.ShortName), strnlen(reinterpret_cast<char const *>(symbol->N.ShortName), 8));
			}
			else if (symbol->N.Name.Long < strings_size)
			{
				char const *const text = strings + symbol->N.Name.Long;
				name.assign(text, strnlen(text, strings_size - symbol->N.Name.Long));
			}
			int status = -1;
			// Names that are not mangled C++ names, such as those of C functions, make this fail
			// and are kept as they stand.
			char *const demangled = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
			if (demangled && !status)
				name = demangled;
			std::free(demangled);
			// Value is relative to its section: with the image at 0x140000000, a section at 0x1000
			// and a value of 0x250, the function starts at 0x140001250. Using the real load
			// address makes the entries comparable with instruction pointers.
			m_functions.emplace_back(base + sections[symbol->SectionNumber - 1].VirtualAddress + symbol->Value, std::move(name));
		}
	}

	std::vector<std::pair<std::uintptr_t, std::string> > m_functions;
	std::uintptr_t m_end = 0;
};

// The text after an address: " (name+0x0010, file:line)", " (+0x1234)"
// without a symbol.
std::string symbol_text(std::uintptr_t address, std::uintptr_t &start)
{
	dbghelp_functions &dbg = dbghelp_functions::instance();
	std::lock_guard<std::recursive_mutex> guard(dbg.lock);
	start = 0;
	std::string text = " (";
	// Without a symbol the low 32 bits of the address itself are shown, so 0x7FF612345678 gives
	// "+0x12345678".
	std::uintptr_t displacement = address & 0xffffffffu;
	if (dbg.from_addr)
	{
		// SYMBOL_INFO ends in a one-character name array, and the name runs on into the extra 256
		// bytes.
		alignas(SYMBOL_INFO) char storage[sizeof(SYMBOL_INFO) + 256];
		auto *const info = reinterpret_cast<SYMBOL_INFO *>(storage);
		*info = SYMBOL_INFO();
		info->SizeOfStruct = sizeof(SYMBOL_INFO);
		info->MaxNameLen = 256;
		DWORD64 offset = 0;
		if (dbg.from_addr(::GetCurrentProcess(), address, &offset, info))
		{
			text += info->Name;
			start = std::uintptr_t(info->Address);
			displacement = std::uintptr_t(offset);
		}
	}
	// Reached with start still 0 when dbghelp has no SymFromAddr or no symbol for the address;
	// find() sets start only on success.
	if (!start)
	{
		if (std::string const *const name = program_symbols::instance().find(address, start))
		{
			text += *name;
			displacement = address - start;
		}
	}
	// At a function's first byte the displacement is 0 and only the name is shown.
	if (displacement)
		text += util::string_format("+0x%04x", unsigned(displacement));
	if (start && dbg.get_line)
	{
		IMAGEHLP_LINE64 line{};
		line.SizeOfStruct = sizeof(line);
		DWORD line_offset = 0;
		if (dbg.get_line(::GetCurrentProcess(), address, &line_offset, &line) && line.FileName)
			text += util::string_format(", %s:%d", line.FileName, int(line.LineNumber));
	}
	text += ")";
	return text;
}

// Walks a thread's stack from a context (its own copy); without dbghelp's
// walker only the first frame.
class call_stack_walker
{
public:
	call_stack_walker(CONTEXT const &context, HANDLE thread) : m_context(context), m_thread(thread)
	{
		m_frame.AddrPC.Offset = context.Rip;
		m_frame.AddrPC.Mode = AddrModeFlat;
		m_frame.AddrFrame.Offset = context.Rsp;
		m_frame.AddrFrame.Mode = AddrModeFlat;
		m_frame.AddrStack.Offset = context.Rsp;
		m_frame.AddrStack.Mode = AddrModeFlat;
	}

	// The first call answers from the context alone, so even without dbghelp a walk yields one
	// frame. Returns false at the end of the stack, leaving both outputs untouched.
	bool next(std::uintptr_t &stack, std::uintptr_t &ip)
	{
		dbghelp_functions &dbg = dbghelp_functions::instance();
		if (m_first)
		{
			m_first = false;
		}
		else
		{
			if (!dbg.can_walk())
				return false;
			std::lock_guard<std::recursive_mutex> guard(dbg.lock);
			if (!dbg.stack_walk(IMAGE_FILE_MACHINE_AMD64, ::GetCurrentProcess(), m_thread, &m_frame, &m_context, nullptr, dbg.table_access, dbg.module_base, nullptr))
				return false;
			if (!m_frame.AddrPC.Offset)
				return false;
		}
		stack = std::uintptr_t(m_frame.AddrStack.Offset);
		ip = std::uintptr_t(m_frame.AddrPC.Offset);
		return true;
	}

private:
	// A copy, because StackWalk64 updates the context as it unwinds.
	CONTEXT m_context;
	HANDLE const m_thread;
	STACKFRAME64 m_frame{};
	bool m_first = true;
};

std::atomic<bool> s_report_in_progress(false);
LPTOP_LEVEL_EXCEPTION_FILTER s_previous_filter = nullptr;

void print_error(char const *format, auto... args)
{
	std::fprintf(stderr, format, args...);
}

LONG WINAPI crash_report_filter(EXCEPTION_POINTERS *info)
{
	// The flag is not cleared again, so a fault raised while reporting, or one in a second thread,
	// does not start another report inside the first.
	if (s_report_in_progress.exchange(true))
		return EXCEPTION_CONTINUE_SEARCH;

	EXCEPTION_RECORD const *const record = info ? info->ExceptionRecord : nullptr;
	CONTEXT const *const context = info ? info->ContextRecord : nullptr;
	unsigned long const code = record ? record->ExceptionCode : 0;
	void *const address = record ? record->ExceptionAddress : nullptr;
	std::uintptr_t start;

	std::fflush(stdout);
	print_error("\n-----------------------------------------------------\n");
	print_error("Exception at EIP=%p%s: %s\n", address, symbol_text(std::uintptr_t(address), start).c_str(), crash_exception_name(code));
	// For an access violation the first parameter tells a read (0) from other accesses and the
	// second is the address that was touched; the count is checked before either is used.
	if (record && (code == EXCEPTION_ACCESS_VIOLATION) && (record->NumberParameters >= 2))
		print_error("While attempting to %s memory at %p\n", record->ExceptionInformation[0] ? "write" : "read", reinterpret_cast<void *>(record->ExceptionInformation[1]));
	print_error("-----------------------------------------------------\n");
	if (context)
	{
		auto const p = [] (DWORD64 value) { return reinterpret_cast<void *>(value); };
		print_error("RAX=%p RBX=%p RCX=%p RDX=%p\n", p(context->Rax), p(context->Rbx), p(context->Rcx), p(context->Rdx));
		print_error("RSI=%p RDI=%p RBP=%p RSP=%p\n", p(context->Rsi), p(context->Rdi), p(context->Rbp), p(context->Rsp));
		print_error(" R8=%p  R9=%p R10=%p R11=%p\n", p(context->R8), p(context->R9), p(context->R10), p(context->R11));
		print_error("R12=%p R13=%p R14=%p R15=%p\n", p(context->R12), p(context->R13), p(context->R14), p(context->R15));
	}
	print_error("-----------------------------------------------------\n");
	print_error("Stack crawl:\n");

	CONTEXT current;
	CONTEXT const *walk_from = context;
	// With no context from the system, the crawl starts from this function's own registers.
	if (!walk_from)
	{
		auto const capture = reinterpret_cast<capture_context_fn>(reinterpret_cast<void *>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "RtlCaptureContext")));
		if (capture)
		{
			capture(&current);
			walk_from = &current;
		}
	}
	if (walk_from)
	{
		call_stack_walker walker(*walk_from, ::GetCurrentThread());
		std::uintptr_t stack, ip;
		while (walker.next(stack, ip))
			print_error("  %p: %p%s\n", reinterpret_cast<void *>(stack), reinterpret_cast<void *>(ip), symbol_text(ip, start).c_str());
	}
	std::fflush(stderr);
	// standard error on a pipe is written by a thread of its own: the
	// report reaches the pipe before the process ends
	osd_console_report_dropped(true);
	// the process ends here, with the exception's code as its status: the
	// system's own handling would start a crash dialog or a debugger that
	// waits for a user
	return EXCEPTION_EXECUTE_HANDLER;
}


// Samples the main thread about once per millisecond while it runs.
class sampling_profiler
{
public:
	// The initializers depend on the members' declaration order: depth, stride, buffer. Each entry
	// is a count word, the innermost address and up to m_depth callers. A depth of 300 is clamped
	// to 253, a stride of 255 words; 10 seconds then take 10000 entries.
	sampling_profiler(int max_seconds, int stack_depth)
		: m_depth(std::uintptr_t(std::clamp(stack_depth, 0, 253)))
		, m_stride(m_depth + 2)
		, m_buffer(std::size_t(std::max(max_seconds, 1)) * 1000 * m_stride, 0)
	{
		// GetCurrentThread returns a pseudo handle that means whichever thread uses it. The
		// sampler would suspend itself with it, so a real handle to the calling thread is made.
		if (!::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &m_main,
				THREAD_SUSPEND_RESUME | THREAD_QUERY_INFORMATION | THREAD_GET_CONTEXT, FALSE, 0))
			throw emu_fatalerror("sampling_profiler::start: Failed to get thread handle for main thread");
		// Started last, when the buffer and the main thread's handle that run() uses are ready.
		m_thread = ::CreateThread(nullptr, 0, &sampling_profiler::thread_entry, this, 0, nullptr);
		if (!m_thread)
		{
			::CloseHandle(m_main);
			throw emu_fatalerror("sampling_profiler::start: Failed to create profiler thread");
		}
		::SetThreadPriority(m_thread, THREAD_PRIORITY_TIME_CRITICAL);
	}

	~sampling_profiler()
	{
		// The sampler uses m_main, so it is stopped before that handle is closed.
		stop();
		::CloseHandle(m_main);
	}

	// Can be called repeatedly: the destructor calls it again after end_profiling(), and a null
	// m_thread makes that a no-op.
	void stop()
	{
		if (!m_thread)
			return;
		m_stop.store(true);
		::WaitForSingleObject(m_thread, 2000);
		::CloseHandle(m_thread);
		m_thread = nullptr;
	}

	void report()
	{
		// Reads the buffer and m_used without a lock, so sampling has to be stopped first.
		print_profile_report(m_buffer.data(), m_used / m_stride, m_stride, symbol_text);
	}

private:
	static DWORD WINAPI thread_entry(LPVOID param)
	{
		static_cast<sampling_profiler *>(param)->run();
		return 0;
	}

	void run()
	{
		// Sampling also ends by itself once no whole entry fits in the buffer.
		while (!m_stop.load() && (m_used + m_stride <= m_buffer.size()))
		{
			if (::SuspendThread(m_main) != DWORD(-1))
			{
				CONTEXT context{};
				context.ContextFlags = CONTEXT_FULL;
				// The buffer starts zeroed and is sized in advance, so entry[0] can serve as a
				// running count and storing a sample needs no allocation while the main thread is
				// suspended, perhaps holding the heap's lock.
				std::uintptr_t *const entry = m_buffer.data() + m_used;
				if (::GetThreadContext(m_main, &context))
				{
					call_stack_walker walker(context, m_main);
					std::uintptr_t stack, ip;
					// With a depth of 2 the stride is 4: the count goes up to 3 and the addresses
					// fill words 1 to 3.
					while ((entry[0] < m_depth + 1) && walker.next(stack, ip))
						entry[1 + entry[0]++] = ip;
				}
				::ResumeThread(m_main);
				// If the context could not be read the count is still 0, and the same slot serves
				// the next sample.
				if (entry[0])
					m_used += m_stride;
			}
			::Sleep(1);
		}
	}

	std::uintptr_t const m_depth;
	std::uintptr_t const m_stride;
	std::vector<std::uintptr_t> m_buffer;
	std::size_t m_used = 0;
	std::atomic<bool> m_stop{ false };
	HANDLE m_main = nullptr;
	HANDLE m_thread = nullptr;
};


class diagnostics_win32 : public diagnostics_module
{
public:
	int install_crash_handler() override
	{
		s_previous_filter = ::SetUnhandledExceptionFilter(crash_report_filter);
		::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
		return 0;
	}

	void begin_profiling(int max_seconds, int stack_depth) override
	{
		// Destroys an earlier profiler first, which stops its thread and frees its buffer before
		// the new one is allocated.
		m_profiler.reset();
		m_profiler = std::make_unique<sampling_profiler>(max_seconds, stack_depth);
	}

	// The profiler is kept, since report_profile() still needs its samples.
	void end_profiling() override
	{
		if (m_profiler)
			m_profiler->stop();
	}

	void report_profile() override
	{
		if (m_profiler)
			m_profiler->report();
	}

private:
	std::unique_ptr<sampling_profiler> m_profiler;
};

} // anonymous namespace

diagnostics_module &diagnostics_module_instance()
{
	static diagnostics_win32 instance;
	return instance;
}
