// Errors in message boxes, for a program started without a console worth
// writing to (a double click in the file manager): error-channel messages
// are collected and shown by one thread, so that the caller never waits for
// the user; messages that arrive while a box is open are shown together in
// the next box.  Other channels pass down to the next handler.
#pragma once

#include "osdcore.h"

#include <cstddef>

class winui_output_error : public osd_output
{
public:
	void write_channel_text(osd_output_channel channel, std::string_view text) override;

	// joins the box thread (after its last box closed); call before the
	// process exits, so that the thread never outlives its queue
	static void finish();
};

// whether the program image is built for the GUI subsystem
bool osd_is_gui_program();

// whether the start looks like a double click: no arguments after the
// program, and start-up information with flags but without standard handles
bool osd_started_by_double_click(std::size_t argument_count);
