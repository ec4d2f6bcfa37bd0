// The message of the fatal error an action raises, for tests that expect one.
#pragma once

#include "emucore.h"

#include <string>

namespace vorn_test {

// the message, or "(no error)" when the action returns normally
template <typename Action>
std::string fatal_text(Action &&action)
{
	try
	{
		action();
	}
	catch (emu_fatalerror const &err)
	{
		return err.what();
	}
	return "(no error)";
}

} // namespace vorn_test
