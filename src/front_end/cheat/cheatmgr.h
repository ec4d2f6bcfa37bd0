// The cheats of one running machine: loaded when its devices have started
// from the files that fit its mounted software or the system itself, written
// back as "output.xml" in the cheat path, run every frame, and switched by
// the cheat menu and the cheat toggle key.
#pragma once

#include "cheatfile.h"

#include "debugger/express.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class running_machine;

class cheat_manager
{
public:
	// with the option "cheat" set: loads the cheats and runs them every
	// frame; without it the manager stays empty and disabled
	explicit cheat_manager(running_machine &machine);
	~cheat_manager();

	cheat_manager(cheat_manager const &) = delete;
	cheat_manager &operator=(cheat_manager const &) = delete;

	running_machine &machine() const { return m_machine; }

	// the table every cheat's symbols have as parent: "frame", frombcd and
	// tobcd
	symbol_table &symbols() { return m_symtable; }

	// every cheat anew, off; the list is written back when it is not empty
	void reload_all();
	// the list as "<name>.xml" in the cheat path; true when it was written
	bool save_all(std::string_view name);

	// switches every cheat off (their off scripts run) or back on (their on
	// scripts run), with a pop-up; the toggle key passes the disabled flag
	void enable_all(bool enable);

	// the machine's frame notifier: clears the output lines and runs the
	// run script of every running cheat
	void frame_update();

	std::vector<std::unique_ptr<cheat_item>> const &entries() const { return m_cheats; }
	bool enabled() const { return !m_disabled; }
	bool disabled() const { return m_disabled; }
	u64 frame() const { return m_framecount; }

	// this frame's output lines and their alignments (0 left, 1 center,
	// 2 right), top to bottom; the UI draws each text that is not empty,
	// white on black, one per UI line
	std::vector<std::string> const &output_text() const { return m_output; }
	std::vector<int> const &output_alignment() const { return m_justify; }
	unsigned visible_lines() const { return m_numlines; }

	// where an output entry's text goes: line 0 is the one after the last
	// used (before it when counting from the bottom), a negative line counts
	// from the bottom, a positive one from the top
	void output_line(std::string text, s8 line, int align);

private:
	void load_cheats(std::string_view name);
	unsigned lines_that_fit() const;

	running_machine &m_machine;
	std::vector<std::unique_ptr<cheat_item>> m_cheats;
	symbol_table m_symtable;
	std::vector<std::string> m_output;
	std::vector<int> m_justify;
	u8 m_numlines = 0;
	s8 m_lastline = 0;
	bool m_disabled = true;
	u64 m_framecount = 0;
};
