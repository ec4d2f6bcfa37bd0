// The terminal of a line editor over a Windows console: line input, echo and
// Ctrl+C handling off, keys read as the terminal sequences the editor knows,
// its output read as such sequences.

#include "osdterminal.h"
#include "windows/winutil.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <utility>

namespace osd::terminal {

namespace {

HANDLE console_in() { return ::GetStdHandle(STD_INPUT_HANDLE); }
HANDLE console_out() { return ::GetStdHandle(STD_OUTPUT_HANDLE); }
DWORD saved_in_mode = 0;
DWORD saved_out_mode = 0;
// the C library's translation mode of standard input outside raw mode
int saved_fd_mode = -1;

} // anonymous namespace

bool is_interactive()
{
	return ::_isatty(0);
}

bool enter_raw_mode()
{
	if (!::GetConsoleMode(console_in(), &saved_in_mode) || !::GetConsoleMode(console_out(), &saved_out_mode))
		return false;
	DWORD const in_mode = (saved_in_mode & ~DWORD(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT)) | ENABLE_VIRTUAL_TERMINAL_INPUT;
	DWORD const out_mode = saved_out_mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
	if (!::SetConsoleMode(console_in(), in_mode))
		return false;
	if (!::SetConsoleMode(console_out(), out_mode))
	{
		::SetConsoleMode(console_in(), saved_in_mode);
		return false;
	}
	// keys are read in binary: in text mode the C library holds back a
	// carriage return that ends a read until the next byte comes (to make
	// "\r\n" one "\n"), so Return, which the console gives as a lone
	// "\r", would end no line until another key came
	saved_fd_mode = ::_setmode(0, _O_BINARY);
	return true;
}

void restore_mode()
{
	if (saved_fd_mode != -1)
		::_setmode(0, std::exchange(saved_fd_mode, -1));
	::SetConsoleMode(console_in(), saved_in_mode);
	::SetConsoleMode(console_out(), saved_out_mode);
}

int columns()
{
	CONSOLE_SCREEN_BUFFER_INFO info;
	if (::GetConsoleScreenBufferInfo(console_out(), &info) && (info.srWindow.Right >= info.srWindow.Left))
		return info.srWindow.Right - info.srWindow.Left + 1;
	return 80;
}

long read_input(void *buffer, std::size_t size)
{
	return read_retrying([] (void *to, std::size_t count) { return long(::_read(0, to, unsigned(count))); }, buffer, size);
}

void write_output(char const *text, std::size_t size)
{
	write_all([] (char const *from, std::size_t count) { return long(::_write(1, from, unsigned(count))); }, text, size);
	osd_win::console_output_handed_over();
}

} // namespace osd::terminal
