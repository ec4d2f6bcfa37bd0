// Dynamic libraries, environment references, the clipboard, thread
// priority and terminals on Windows.

#include "osdlib.h"
#include "winpath.h"
#include "windows/winutil.h"

#include <io.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>

namespace {

// Serves the rest of the program with host facilities built on Win32 calls, taking and returning
// narrow text and converting it to wide characters around each call. A library module starts as a
// list of candidate names and loads nothing until a symbol is asked for; the library that supplies
// it is kept for later lookups and freed with the object. Environment references are expanded by a
// shared routine that calls back here for values. Clipboard access opens and closes the clipboard
// within one call.
class win_dynamic_module : public osd::dynamic_module
{
public:
	explicit win_dynamic_module(std::vector<std::string> &&names) : m_names(std::move(names)) { }
	~win_dynamic_module() override
	{
		if (m_module)
			::FreeLibrary(m_module);
	}

	void *lookup_symbol(char const *symbol) override
	{
		if (!symbol)
			return nullptr;
		// Once a library is chosen the other names are not tried again: a symbol it lacks gives
		// null, so symbols from two libraries never mix.
		if (m_module)
			return reinterpret_cast<void *>(::GetProcAddress(m_module, symbol));
		for (std::string const &name : m_names)
		{
			HMODULE const module = ::LoadLibraryW(osd_win::wide(name).c_str());
			if (!module)
				continue;
			void *const address = reinterpret_cast<void *>(::GetProcAddress(module, symbol));
			if (address)
			{
				m_module = module;
				return address;
			}
			::FreeLibrary(module);
		}
		return nullptr;
	}

private:
	std::vector<std::string> const m_names;
	HMODULE m_module = nullptr;
};

std::optional<std::string> environment_value(std::string_view name)
{
	std::wstring const wname = osd_win::wide(name);
	std::wstring value(64, L'\0');
	for (;;)
	{
		::SetLastError(0);
		// The result is the length without the terminator when the value fits, else the size
		// needed with it. A value of 100 characters gives 101 against the first 64, the buffer
		// grows to 102, and the next call gives 100.
		DWORD const got = ::GetEnvironmentVariableW(wname.c_str(), value.data(), DWORD(value.size()));
		// Zero covers both a missing and an empty variable; the error code, cleared before the
		// call, tells them apart.
		if (!got)
		{
			if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND)
				return std::nullopt;
			return std::string(); // set, but empty
		}
		if (got < value.size())
		{
			value.resize(got);
			return osd_win::utf8(value);
		}
		value.resize(got + 1);
	}
}

// Reads the clipboard in one format; false when it holds none.
template <typename Convert>
bool read_clipboard_format(UINT format, Convert &&convert, std::string &result)
{
	if (!::IsClipboardFormatAvailable(format) || !::OpenClipboard(nullptr))
		return false;
	bool done = false;
	HANDLE const data = ::GetClipboardData(format);
	if (data)
	{
		void const *const locked = ::GlobalLock(data);
		if (locked)
		{
			// An exception that escaped here would leave the data locked and the clipboard open,
			// so a failed conversion counts as no text.
			try
			{
				result = convert(locked);
				done = true;
			}
			catch (...)
			{
			}
			::GlobalUnlock(data);
		}
	}
	::CloseClipboard();
	return done;
}

} // anonymous namespace

// Succeeds even when none of the names can be loaded; that shows only as a null from
// lookup_symbol.
osd::dynamic_module::ptr osd::dynamic_module::open_first(std::vector<std::string> &&names)
{
	return std::make_unique<win_dynamic_module>(std::move(names));
}

std::string osd_expand_environment(std::string_view text)
{
	return win_expand_references(text, environment_value);
}


std::string osd_clipboard_text()
{
	std::string result;
	if (read_clipboard_format(CF_UNICODETEXT, [] (void const *data) { return osd_win::utf8(static_cast<wchar_t const *>(data)); }, result))
		return result;
	read_clipboard_format(CF_TEXT, [] (void const *data)
			{
				// the process's ANSI code page
				char const *const text = static_cast<char const *>(data);
				int const length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
				// The length includes the terminator: "abc" gives 4 and is cut to 3 below, 1 is
				// empty text and 0 a failure.
				if (length <= 1)
					return std::string();
				std::wstring wide(std::size_t(length), L'\0');
				::MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
				wide.resize(std::size_t(length - 1));
				return osd_win::utf8(wide);
			}, result);
	return result;
}

std::error_condition osd_put_clipboard_text(std::string_view text)
{
	std::wstring wtext;
	try
	{
		wtext = osd_win::wide(text);
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
	std::size_t const bytes = (wtext.size() + 1) * sizeof(wchar_t);
	HGLOBAL const buffer = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
	if (!buffer)
		return osd_win::last_error();
	void *const locked = ::GlobalLock(buffer);
	if (!locked)
	{
		std::error_condition const err = osd_win::last_error();
		::GlobalFree(buffer);
		return err;
	}
	std::memcpy(locked, wtext.c_str(), bytes);
	::GlobalUnlock(buffer);
	if (!::OpenClipboard(nullptr))
	{
		// Taken before GlobalFree, which could change the last error.
		std::error_condition const err = osd_win::last_error();
		::GlobalFree(buffer);
		return err;
	}
	::EmptyClipboard();
	// Ownership passes only on success, so a failure still frees the buffer.
	if (!::SetClipboardData(CF_UNICODETEXT, buffer))
	{
		std::error_condition const err = osd_win::last_error();
		::CloseClipboard();
		::GlobalFree(buffer);
		return err;
	}
	// the clipboard owns the buffer now
	::CloseClipboard();
	return std::error_condition();
}


void osd_set_thread_priority(int priority) noexcept
{
	// the option's range is the host's own: -15 idle, -2 lowest ... 1 above normal
	::SetThreadPriority(::GetCurrentThread(), priority);
}

bool osd_stream_is_terminal(std::FILE *stream) noexcept
{
	return stream && ::_isatty(::_fileno(stream));
}

void *osd_reserve_zeroed_memory(std::size_t size) noexcept
{
	// committed pages take physical memory only once touched
	return ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void osd_release_reserved_memory(void *block, std::size_t size) noexcept
{
	// MEM_RELEASE demands a size of 0 and the base address of the reservation, so block must be
	// the pointer osd_reserve_zeroed_memory returned.
	if (block)
		::VirtualFree(block, 0, MEM_RELEASE);
}

void osd_prefer_large_pages(void *block, std::size_t size) noexcept
{
	// large pages need a privilege ordinary users do not hold: small pages
}
