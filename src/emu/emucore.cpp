// Core exceptions of the emulator.

#include "emucore.h"

#include "osdcore.h"


// Both constructors format the message into m_text before their bodies run;
// throw_fatal_error_packed uses the one without an exit code, so its errors carry 0 and reach
// osd_debugger_break before being thrown.
emu_fatalerror::emu_fatalerror(packed_format, util::detail::format_pack const &pack) :
	m_text(util::detail::format_engine_string(pack)),
	m_code(0)
{
	osd_debugger_break(m_text.c_str());
}

emu_fatalerror::emu_fatalerror(packed_format, int exitcode, util::detail::format_pack const &pack) :
	m_text(util::detail::format_engine_string(pack)),
	m_code(exitcode)
{
}


void throw_fatal_error_packed(util::detail::format_pack const &pack)
{
	throw emu_fatalerror(emu_fatalerror::packed_format(), pack);
}
