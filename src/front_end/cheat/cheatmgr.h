// The cheats of one running machine: loaded when its devices have started
// from the files that fit its mounted software or the system itself, and
// written back as "output.xml" in the cheat path.
#pragma once

#include "cheatfile.h"

#include <memory>
#include <string_view>
#include <vector>

class running_machine;

class cheat_manager
{
public:
	// loads the cheats when the option "cheat" is set
	explicit cheat_manager(running_machine &machine);
	~cheat_manager();

	cheat_manager(cheat_manager const &) = delete;
	cheat_manager &operator=(cheat_manager const &) = delete;

	// every cheat anew, off; the list is written back when it is not empty
	void reload_all();
	// the list as "<name>.xml" in the cheat path; true when it was written
	bool save_all(std::string_view name);

	std::vector<std::unique_ptr<cheat_item>> const &entries() const { return m_cheats; }
	bool enabled() const { return !m_disabled; }
	// switches every cheat on or off at once; with the option "cheat" set
	// the user is told which it is now
	void set_enable(bool enable);

private:
	void load_cheats(std::string_view name);

	running_machine &m_machine;
	std::vector<std::unique_ptr<cheat_item>> m_cheats;
	bool m_disabled = true;
	u64 m_frame = 0;
};
