// The host's output channels with printf-style formatting: each printer
// formats its message in the caller's own code and hands the text to the
// handler on top of osd_output's stack (osdcore.h).  The host basics below
// this library never format anything themselves.

#pragma once

#include "osdcore.h"
#include "strformat.h"

#include <string>


// Formats the message and hands it to the handler on top of the stack.
// Nothing is formatted when no handler is installed.
inline void osd_print_packed(osd_output_channel channel, util::detail::format_pack const &pack)
{
	osd_output *const top = osd_output::top_handler();
	if (!top)
		return;
	std::string const text = util::detail::format_engine_string(pack);
	top->write_channel_text(channel, text);
}

template <typename Format, typename... Params>
inline void osd_print_error(Format const &format, Params const &... args)
{
	util::detail::packed_argument_list<sizeof...(Params)> const packed(args...);
	osd_print_packed(OSD_OUTPUT_CHANNEL_ERROR, util::detail::make_format_pack(format, packed.data(), sizeof...(Params)));
}

template <typename Format, typename... Params>
inline void osd_print_warning(Format const &format, Params const &... args)
{
	util::detail::packed_argument_list<sizeof...(Params)> const packed(args...);
	osd_print_packed(OSD_OUTPUT_CHANNEL_WARNING, util::detail::make_format_pack(format, packed.data(), sizeof...(Params)));
}

template <typename Format, typename... Params>
inline void osd_print_info(Format const &format, Params const &... args)
{
	util::detail::packed_argument_list<sizeof...(Params)> const packed(args...);
	osd_print_packed(OSD_OUTPUT_CHANNEL_INFO, util::detail::make_format_pack(format, packed.data(), sizeof...(Params)));
}

template <typename Format, typename... Params>
inline void osd_print_debug(Format const &format, Params const &... args)
{
	util::detail::packed_argument_list<sizeof...(Params)> const packed(args...);
	osd_print_packed(OSD_OUTPUT_CHANNEL_DEBUG, util::detail::make_format_pack(format, packed.data(), sizeof...(Params)));
}

template <typename Format, typename... Params>
inline void osd_print_verbose(Format const &format, Params const &... args)
{
	util::detail::packed_argument_list<sizeof...(Params)> const packed(args...);
	osd_print_packed(OSD_OUTPUT_CHANNEL_VERBOSE, util::detail::make_format_pack(format, packed.data(), sizeof...(Params)));
}
