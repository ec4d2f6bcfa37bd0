// The option set of this host: the emulator's options, then the common host
// options, then this host's own table (thread priority, profiling, window
// attachment, full-screen adjustments, global inputs, dual light guns and
// the post-processing rows).
#pragma once

#include "osdoptions.h"

class sdl_options : public osd_options
{
public:
	sdl_options();

	// this host's table (ends with an end row)
	static option_table_row const *option_table();

	int priority() const { return value_integer("priority"); }
	int profile() const { return value_integer("profile"); }
	bool menu() const { return value_integer("menu") != 0; }
	char const *attach_window() const { return value_text("attach_window"); }
	bool triple_buffer() const { return value_integer("triplebuffer") != 0; }
	bool global_inputs() const { return value_integer("global_inputs") != 0; }
	bool dual_lightgun() const { return value_integer("dual_lightgun") != 0; }
};

// adds the common host table and this host's table to any option set (the
// UI's stand-alone option sets)
void add_sdl_option_entries(core_options &options);
