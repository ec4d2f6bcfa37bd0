// Windows error numbers as error conditions.  The tables hold the numbers
// themselves, so that they are checked on every host: a Win32 error with a
// portable meaning becomes its generic condition and keeps its number in the
// system category otherwise; a WinSock error always becomes a generic
// condition, I/O error when it has no closer one.
#pragma once

#include <system_error>

std::error_condition win_error_condition(unsigned long error) noexcept;
std::error_condition wsa_error_condition(int error) noexcept;
