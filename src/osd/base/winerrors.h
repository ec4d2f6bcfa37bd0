// Windows error numbers as error conditions.  The tables hold the numbers
// themselves, so that they are checked on every host: a Win32 error with a
// portable meaning becomes its generic condition and keeps its number in the
// system category otherwise; a WinSock error always becomes a generic
// condition, I/O error when it has no closer one.
#pragma once

#include <string>
#include <system_error>

std::error_condition win_error_condition(unsigned long error) noexcept;
std::error_condition wsa_error_condition(int error) noexcept;

// The text of a generic condition these tables give whose number the
// Windows C library has no text for (its table ends before the network's
// numbers, which it calls "Unknown error"): the POSIX text, as a POSIX host
// prints it.  nullptr for every other condition.
char const *win_condition_text(std::error_condition const &err) noexcept;

// The text of a Win32 number the tables keep in the system category: the
// system's own message, or, where the system has none for it (Wine knows
// fewer than Windows, and the C++ library then says "Unknown error code"),
// the number: "Windows error 1450".
std::string win_system_text(int error, std::string message);
