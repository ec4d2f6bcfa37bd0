// While it lives, the host refuses to let a file this process writes grow
// past the limit: writes past it fail (with SIGXFSZ ignored) instead of
// ending the process.  The old limit and handler come back at its end.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace vorn_test {

class file_size_limit
{
public:
	explicit file_size_limit(rlim_t limit)
	{
		getrlimit(RLIMIT_FSIZE, &m_saved);
		m_handler = std::signal(SIGXFSZ, SIG_IGN);
		rlimit l = m_saved;
		l.rlim_cur = limit;
		setrlimit(RLIMIT_FSIZE, &l);
	}
	~file_size_limit()
	{
		setrlimit(RLIMIT_FSIZE, &m_saved);
		std::signal(SIGXFSZ, m_handler);
	}
	file_size_limit(file_size_limit const &) = delete;
	file_size_limit &operator=(file_size_limit const &) = delete;

private:
	rlimit m_saved;
	void (*m_handler)(int);
};

} // namespace vorn_test
