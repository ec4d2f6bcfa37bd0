// The console and log views: the lines of one of the debugger console's text
// buffers, following the newest line while the reader stays at the bottom
// and holding its place while the reader looks at older lines.
#pragma once

#include "debugger/debugvw.h"

class text_buffer;

class debug_view_textbuf : public debug_view
{
public:
	// empties the buffer and follows its tail again; the caller refreshes
	// the views of this kind to show it
	void clear();

	bool following_tail() const { return m_at_bottom; }

protected:
	debug_view_textbuf(running_machine &machine, debug_view_kind kind, debug_view_update_func callback, void *user_data, text_buffer &buffer);

	void recompute() override;
	void on_notify(debug_view_notification type) override;

private:
	text_buffer &m_textbuf;
	bool m_at_bottom = true;
	u32 m_topseq = 0;
};

class debug_view_console : public debug_view_textbuf
{
public:
	debug_view_console(running_machine &machine, debug_view_update_func callback, void *user_data);
};

class debug_view_log : public debug_view_textbuf
{
public:
	debug_view_log(running_machine &machine, debug_view_update_func callback, void *user_data);
};
