// Dynamic libraries, environment references, thread priority and terminals
// on POSIX.

#include "osdlib.h"

#include <cstdint>
#include <cstdlib>

#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Loads libraries on demand, expands environment references and wraps host calls for thread
// priority, terminals and large memory blocks. A module starts with names only: the first symbol
// lookup that succeeds settles the library, and later lookups use that one handle until the
// destructor closes it. The free functions share no state with it, so the caller of a reserved
// block keeps its size for the release.
class posix_dynamic_module : public osd::dynamic_module
{
public:
	explicit posix_dynamic_module(std::vector<std::string> &&names) : m_names(std::move(names)) { }
	~posix_dynamic_module() override
	{
		if (m_handle)
			::dlclose(m_handle);
	}

	void *lookup_symbol(char const *symbol) override
	{
		if (!symbol)
			return nullptr;
		if (m_handle)
			return ::dlsym(m_handle, symbol);
		for (std::string const &name : m_names)
		{
			void *const handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
			if (!handle)
				continue;
			// A library that loads but lacks the symbol is closed again and the next name is
			// tried, so the symbol asked for first decides which library is kept.
			void *const address = ::dlsym(handle, symbol);
			if (address)
			{
				m_handle = handle;
				return address;
			}
			::dlclose(handle);
		}
		return nullptr;
	}

private:
	std::vector<std::string> const m_names;
	void *m_handle = nullptr;
};

bool name_start(char c) { return (c == '_') || ((c >= 'A') && (c <= 'Z')) || ((c >= 'a') && (c <= 'z')); }
bool name_char(char c) { return name_start(c) || ((c >= '0') && (c <= '9')); }

} // anonymous namespace

osd::dynamic_module::ptr osd::dynamic_module::open_first(std::vector<std::string> &&names)
{
	return std::make_unique<posix_dynamic_module>(std::move(names));
}

std::string osd_expand_environment(std::string_view text)
{
	std::string result;
	result.reserve(text.size());
	for (std::size_t i = 0; i < text.size(); )
	{
		if (text[i] != '$')
		{
			result += text[i++];
			continue;
		}
		std::size_t start, end, next;
		if ((i + 1 < text.size()) && (text[i + 1] == '{'))
		{
			// In "${HOME}/x" with i = 0, start is 2, end is 6 and next is 7, the slash; "$HOME/x"
			// gives 1, 5 and 5.
			start = i + 2;
			end = text.find('}', start);
			if (end == std::string_view::npos)
			{
				result += text[i++];
				continue;
			}
			next = end + 1;
		}
		else
		{
			start = end = i + 1;
			while ((end < text.size()) && name_char(text[end]))
				++end;
			next = end;
		}
		std::string const name(text.substr(start, end - start));
		// The braced form accepts anything up to the brace, so its characters are checked here
		// before getenv sees the name.
		bool valid = !name.empty() && name_start(name[0]);
		for (char c : name)
			valid = valid && name_char(c);
		char const *const value = valid ? std::getenv(name.c_str()) : nullptr;
		if (value)
		{
			// The value is not scanned again: a $ inside it stays plain text.
			result += value;
			i = next;
		}
		else
		{
			// For an unset or malformed name only the $ is copied, and the scan resumes right
			// after it.
			result += text[i++];
		}
	}
	return result;
}


void osd_set_thread_priority(int priority) noexcept
{
	// as the nice value of the thread: a lower priority is a higher nice value
	int const nice_value = -priority;
	setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), nice_value);
}

bool osd_stream_is_terminal(std::FILE *stream) noexcept
{
	return stream && ::isatty(::fileno(stream));
}

void *osd_reserve_zeroed_memory(std::size_t size) noexcept
{
	// mapped pages cost memory only once written
	void *const mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
	return (mapped != MAP_FAILED) ? mapped : nullptr;
}

void osd_release_reserved_memory(void *block, std::size_t size) noexcept
{
	if (block)
		::munmap(block, size);
}

void osd_prefer_large_pages(void *block, std::size_t size) noexcept
{
#if defined(MADV_HUGEPAGE)
	// only the whole large pages inside the block
	constexpr std::uintptr_t LARGE_PAGE = 2 << 20;
	if (size < (2 * LARGE_PAGE))
		return;
	// Start rounds up and end rounds down: 5 MiB at address 3 MiB gives the range from 4 to 8 MiB.
	std::uintptr_t const start = (reinterpret_cast<std::uintptr_t>(block) + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
	std::uintptr_t const end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(LARGE_PAGE - 1);
	if (end > start)
		::madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#endif
}
