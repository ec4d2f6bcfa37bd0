// Small helpers of the CHD tests: the condition of a CHD error code, and
// the condition a call throws.

#pragma once

#include "chd.h"

#include <system_error>

namespace chd_test {

inline std::error_condition chd_err(chd_error e) { return make_chd_error(e); }

// the condition a call throws, or none
template <typename Call>
std::error_condition thrown(Call &&call)
{
	try
	{
		call();
	}
	catch (std::error_condition const &err)
	{
		return err;
	}
	return std::error_condition();
}

} // namespace chd_test
