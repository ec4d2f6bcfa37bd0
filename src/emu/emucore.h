// Core exceptions of the emulator: the common base, the fatal error that ends
// emulation with a message and an exit code, and the signal that a device
// cannot start before another one has.

#pragma once

#include "strformat.h"

#include <exception>
#include <string>


// Base of the core's own exceptions, so a top-level handler can tell them
// from the standard library's.
class emu_exception : public std::exception
{
};


// A condition after which the machine cannot continue.  The exit code is the
// process exit code the raiser asks for; 0 means none was given, which
// handlers report as 3.
class emu_fatalerror : public emu_exception
{
public:
	// Formats the message; when a debugger is attached it stops there.
	template <typename Format, typename... Params>
		requires util::detail::is_format_text_v<Format>
	emu_fatalerror(Format const &format, Params const &... args) :
		emu_fatalerror(packed_format(), util::detail::make_format_pack(format, util::detail::packed_argument_list<sizeof...(Params)>(args...).data(), sizeof...(Params)))
	{
	}

	// Formats the message and carries the exit code; never stops in a
	// debugger.
	template <typename Format, typename... Params>
		requires util::detail::is_format_text_v<Format>
	emu_fatalerror(int exitcode, Format const &format, Params const &... args) :
		emu_fatalerror(packed_format(), exitcode, util::detail::make_format_pack(format, util::detail::packed_argument_list<sizeof...(Params)>(args...).data(), sizeof...(Params)))
	{
	}

	virtual char const *what() const noexcept override { return m_text.c_str(); }
	int exit_status() const noexcept { return m_code; }

	// Constructors from an already packed format.
	struct packed_format { };
	emu_fatalerror(packed_format, util::detail::format_pack const &pack);
	emu_fatalerror(packed_format, int exitcode, util::detail::format_pack const &pack);

private:
	std::string m_text;
	int m_code;
};


// Thrown by a device's start when a device it relies on has not started yet;
// the device is started again on a later pass.
class device_missing_dependencies : public emu_exception
{
};


// Thrown when a tag is added twice to a tagged map (a duplicate input port);
// it carries the tag.
class tag_add_exception : public std::exception
{
public:
	explicit tag_add_exception(std::string tag) : m_tag(std::move(tag)) { }
	std::string const &tag() const noexcept { return m_tag; }
	virtual char const *what() const noexcept override { return m_tag.c_str(); }

private:
	std::string m_tag;
};


// Builds a fatal error without an exit code and throws it.  The work is kept
// out of line so that a check on a fast path costs only a test and a call.
[[noreturn]] void throw_fatal_error_packed(util::detail::format_pack const &pack);

template <typename Format, typename... Params>
	requires util::detail::is_format_text_v<Format>
[[noreturn]] inline void throw_fatal_error(Format const &format, Params const &... args)
{
	util::detail::packed_argument_list<sizeof...(Params)> const packed(args...);
	throw_fatal_error_packed(util::detail::make_format_pack(format, packed.data(), sizeof...(Params)));
}
