// The user interface a running machine talks to.  The front end derives its
// menus and overlays from this base; the base itself shows nothing.
#pragma once

#include "osdcomm.h"

#include <string>

class ui_manager
{
public:
	virtual ~ui_manager() = default;

	// keeps the text as the pop-up message and hides it after the given
	// number of seconds of host time (0 hides it at once); the base
	// discards it
	virtual void show_timed_popup(s32 seconds, std::string const &text) { }

	// true while a menu is shown: host input does not reach the machine's
	// digital inputs then; the base shows no menus
	virtual bool menu_showing() const { return false; }

	// true while host input is kept from the machine's digital inputs: a
	// menu shows, or a start-up screen waits for its key (a key held as it
	// ends reaches the machine only once let go and pressed again)
	virtual bool keys_withheld() const { return menu_showing(); }

	// draws the frame of the user interface (menus, pop-ups, start-up
	// texts) into its container; called once per video frame
	virtual void frame_update() { }

	// whether the interface has work in the coming frames: its drawing and
	// the frame's reads of the UI input types.  A full interface that no
	// display shows and nothing reads (no debugger, script or web server)
	// has none while only its in-game hot keys would act; the base keeps
	// the reads
	virtual bool needs_frames() const { return true; }

	// closes every menu (the host does it before a full-screen switch)
	virtual void reset_menu_stack() { }

	// closes every menu and opens the scripts' plugin menu of that name,
	// pausing the machine; the base shows no menus
	virtual void show_plugin_options_menu(std::string const &menu) { }

	// opens the system selection menu as the only menu, the simple one when
	// asked, pausing the machine (the placeholder system does it at start);
	// the base shows no menus
	virtual void open_system_selection(bool simple) { }

	// single step: the frame handler of a full user interface pauses the
	// machine again when it finds the flag set, and clears it
	void set_single_step(bool step) { m_single_step = step; }
	bool single_step() const { return m_single_step; }

	// a status text shown while the machine starts (ROM loading progress);
	// without force it is redrawn at most four times a second; the base
	// shows nothing
	virtual void show_startup_text(std::string const &text, bool force) { }

private:
	bool m_single_step = false;
};
