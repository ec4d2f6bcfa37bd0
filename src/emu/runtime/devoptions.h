// Option tables that devices contribute to the program's option set.  A
// device whose settings are options of the program, rather than inputs of
// its configuration, has one registrar at namespace scope in a source file
// that the device's users link (its bus's card list); the front end adds
// every registered table to its option set after its own, in the order the
// tables registered, and so never names the device.
#pragma once

struct option_table_row;
class core_options;

class device_option_table
{
public:
	// registers rows (kept, not copied) for the life of the program
	explicit device_option_table(option_table_row const *rows);

	device_option_table(device_option_table const &) = delete;
	device_option_table &operator=(device_option_table const &) = delete;

	// adds the rows of every registered table to options
	static void add_all(core_options &options);

private:
	option_table_row const *const m_rows;
	device_option_table const *m_next = nullptr;

	// the registered tables, oldest first; constant-initialised, so that a
	// registrar built during static initialisation finds them ready
	static device_option_table const *s_first;
	static device_option_table const **s_last;
};
