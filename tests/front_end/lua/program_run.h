// Runs the vorn program as a separate process, the way a user starts it from
// a shell: with arguments, a text on its standard input (a pipe) and a working
// folder, collecting its standard output, its error output and its exit code.
#pragma once

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lua_test {

struct program_result
{
	int code;           // the exit code, or 128 + the signal that ended it
	std::string out;
	std::string err;
};

inline program_result run_program(std::vector<std::string> const &args, std::string const &input, std::string const &folder)
{
	int in_pipe[2], out_pipe[2], err_pipe[2];
	if ((::pipe2(in_pipe, O_CLOEXEC) != 0) || (::pipe2(out_pipe, O_CLOEXEC) != 0) || (::pipe2(err_pipe, O_CLOEXEC) != 0))
		throw std::runtime_error("cannot make pipes");

	std::vector<char *> argv;
	for (std::string const &a : args)
		argv.push_back(const_cast<char *>(a.c_str()));
	argv.push_back(nullptr);

	pid_t const child = ::fork();
	if (child < 0)
		throw std::runtime_error("cannot start a process");
	if (child == 0)
	{
		::dup2(in_pipe[0], 0);
		::dup2(out_pipe[1], 1);
		::dup2(err_pipe[1], 2);
		if (::chdir(folder.c_str()) != 0)
			::_exit(126);
		::execv(argv[0], argv.data());
		::_exit(127);
	}
	::close(in_pipe[0]);
	::close(out_pipe[1]);
	::close(err_pipe[1]);

	// a program that ends without reading its input must not stop the test
	::signal(SIGPIPE, SIG_IGN);
	std::size_t written = 0;
	::fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);

	program_result result{ -1, {}, {} };
	bool out_open = true, err_open = true, in_open = true;
	if (input.empty())
	{
		::close(in_pipe[1]);
		in_open = false;
	}
	while (out_open || err_open)
	{
		pollfd fds[3] = { { out_pipe[0], POLLIN, 0 }, { err_pipe[0], POLLIN, 0 }, { in_pipe[1], POLLOUT, 0 } };
		if (!out_open)
			fds[0].fd = -1;
		if (!err_open)
			fds[1].fd = -1;
		if (!in_open)
			fds[2].fd = -1;
		if (::poll(fds, 3, -1) < 0)
		{
			if (errno == EINTR)
				continue;
			break;
		}
		char buffer[4096];
		for (int i = 0; i < 2; ++i)
		{
			if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
				continue;
			ssize_t const got = ::read(fds[i].fd, buffer, sizeof(buffer));
			if (got > 0)
			{
				(i == 0 ? result.out : result.err).append(buffer, std::size_t(got));
			}
			else if ((got == 0) || (errno != EINTR && errno != EAGAIN))
			{
				::close(fds[i].fd);
				(i == 0 ? out_open : err_open) = false;
			}
		}
		if (in_open && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)))
		{
			ssize_t const put = ::write(in_pipe[1], input.data() + written, input.size() - written);
			if (put > 0)
				written += std::size_t(put);
			if ((put < 0 && errno != EAGAIN && errno != EINTR) || (written == input.size()))
			{
				::close(in_pipe[1]);
				in_open = false;
			}
		}
	}
	if (in_open)
		::close(in_pipe[1]);

	int status = 0;
	while ((::waitpid(child, &status, 0) < 0) && (errno == EINTR)) { }
	result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
	return result;
}

} // namespace lua_test

#include <chrono>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace lua_test {

// One exchange with a program on a terminal: wait until its output holds
// `wait_for` (after what earlier steps waited for), then type `keys`.
struct terminal_step
{
	std::string wait_for;
	std::string keys;
};

struct terminal_result
{
	int code;
	std::string transcript;   // all the program wrote to the terminal
	bool waited_in_vain;      // a step's text never came before the program ended
	struct termios mode_after; // the terminal's mode after the program ended
};

// Runs the program with its standard input, output and error on a new
// pseudo terminal that it has as its controlling terminal, and plays the
// steps.  A step waits for the program's output, not for time; only a
// program that stops writing for a whole minute ends the wait.
inline terminal_result run_on_terminal(std::vector<std::string> const &args, std::string const &folder, std::vector<terminal_step> const &steps)
{
	int master = -1, slave = -1;
	if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
		throw std::runtime_error("cannot open a pseudo terminal");
	std::vector<char *> argv;
	for (std::string const &a : args)
		argv.push_back(const_cast<char *>(a.c_str()));
	argv.push_back(nullptr);

	pid_t const child = ::fork();
	if (child < 0)
		throw std::runtime_error("cannot start a process");
	if (child == 0)
	{
		::close(master);
		::setsid();
		::ioctl(slave, TIOCSCTTY, 0);
		::dup2(slave, 0);
		::dup2(slave, 1);
		::dup2(slave, 2);
		if (slave > 2)
			::close(slave);
		if (::chdir(folder.c_str()) != 0)
			::_exit(126);
		::execv(argv[0], argv.data());
		::_exit(127);
	}

	terminal_result result{ -1, {}, false, {} };
	std::size_t searched = 0;
	auto read_some = [&] () -> bool
	{
		pollfd fd{ master, POLLIN, 0 };
		if (::poll(&fd, 1, 60000) <= 0)
			return false;
		char buffer[4096];
		ssize_t const got = ::read(master, buffer, sizeof(buffer));
		if (got <= 0)
			return false;
		result.transcript.append(buffer, std::size_t(got));
		return true;
	};
	for (terminal_step const &step : steps)
	{
		std::size_t found;
		while ((found = result.transcript.find(step.wait_for, searched)) == std::string::npos)
		{
			if (!read_some())
			{
				result.waited_in_vain = true;
				break;
			}
		}
		if (result.waited_in_vain)
			break;
		searched = found + step.wait_for.size();
		if (!step.keys.empty() && (::write(master, step.keys.data(), step.keys.size()) != ssize_t(step.keys.size())))
			break;
	}
	// the rest of the output, until the program has ended (the terminal
	// stays open here, so that its mode can be read afterwards)
	int status = 0;
	for (;;)
	{
		pid_t const ended = ::waitpid(child, &status, WNOHANG);
		pollfd fd{ master, POLLIN, 0 };
		bool const ready = ::poll(&fd, 1, (ended == child) ? 0 : 50) > 0;
		if (ready)
		{
			char buffer[4096];
			ssize_t const got = ::read(master, buffer, sizeof(buffer));
			if (got > 0)
			{
				result.transcript.append(buffer, std::size_t(got));
				continue;
			}
		}
		if (ended == child)
			break;
		if ((ended < 0) && (errno != EINTR))
			break;
	}
	result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
	::tcgetattr(slave, &result.mode_after);
	::close(slave);
	::close(master);
	return result;
}

} // namespace lua_test
