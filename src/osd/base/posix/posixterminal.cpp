// The terminal of a line editor over POSIX terminal modes.

#include "osdterminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace osd::terminal {

namespace {

// Puts standard input into raw mode for a line editor and back, and moves its bytes.
// enter_raw_mode stores the settings it finds here before changing them, and restore_mode writes
// this copy back, so it belongs after a successful enter_raw_mode.
struct termios saved_mode;

} // anonymous namespace

bool is_interactive()
{
	return ::isatty(STDIN_FILENO);
}

bool enter_raw_mode()
{
	struct termios mode;
	if (::tcgetattr(STDIN_FILENO, &mode) != 0)
		return false;
	saved_mode = mode;
	mode.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
	mode.c_oflag &= ~tcflag_t(OPOST);
	mode.c_cflag |= CS8;
	// Without ISIG, Ctrl-C arrives as a byte instead of raising a signal.
	mode.c_lflag &= ~tcflag_t(ECHO | ICANON | IEXTEN | ISIG);
	// A read blocks until one byte is there, with no timeout.
	mode.c_cc[VMIN] = 1;
	mode.c_cc[VTIME] = 0;
	return ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &mode) == 0;
}

void restore_mode()
{
	::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_mode);
}

int columns()
{
	struct winsize size;
	if ((::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) && (size.ws_col > 0))
		return size.ws_col;
	return 80;
}

long read_input(void *buffer, std::size_t size)
{
	return read_retrying([] (void *to, std::size_t count) { return long(::read(STDIN_FILENO, to, count)); }, buffer, size);
}

void write_output(char const *text, std::size_t size)
{
	write_all([] (char const *from, std::size_t count) { return long(::write(STDOUT_FILENO, from, count)); }, text, size);
}

} // namespace osd::terminal
