// While it lives, this process may take at most the given number of bytes
// of address space beyond what it holds when it is made: an allocation past
// that fails with std::bad_alloc instead of taking the host's memory.  The
// old limit comes back at its end.  Under AddressSanitizer, whose shadow
// memory such a limit would take away, it sets nothing.
#pragma once

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace vorn_test {

class address_space_limit
{
public:
	explicit address_space_limit(rlim_t headroom)
	{
		getrlimit(RLIMIT_AS, &m_saved);
#if !defined(__SANITIZE_ADDRESS__)
		std::ifstream status("/proc/self/status");
		std::string line;
		rlim_t used = 0;
		while (std::getline(status, line))
			if (line.rfind("VmSize:", 0) == 0)
				used = rlim_t(std::stoull(line.substr(7))) * 1024;
		rlimit l = m_saved;
		l.rlim_cur = used + headroom;
		if ((m_saved.rlim_max == RLIM_INFINITY) || (l.rlim_cur < m_saved.rlim_max))
			setrlimit(RLIMIT_AS, &l);
#endif
	}
	~address_space_limit() { setrlimit(RLIMIT_AS, &m_saved); }
	address_space_limit(address_space_limit const &) = delete;
	address_space_limit &operator=(address_space_limit const &) = delete;

private:
	rlimit m_saved;
};

} // namespace vorn_test
