// The user interface the cheat engine writes its output lines for, as the
// engine sees it.
#pragma once

// What the cheat engine reads of the user interface that shows its output
// lines; the front end's UI manager is one.  A machine without one gets 30
// text rows and keeps every output line.
class cheat_text_display
{
public:
	virtual ~cheat_text_display() = default;

	// the UI's text rows ("font_rows"): two output lines per row
	virtual int cheat_text_rows() const = 0;
	// the height of one UI line, as a fraction of the screen
	virtual float cheat_line_height() = 0;
};
