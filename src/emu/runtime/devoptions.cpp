// The registered device option tables: a list threaded through the
// registrars themselves, which live as long as the program.

#include "runtime/devoptions.h"

#include "options.h"

constinit device_option_table const *device_option_table::s_first = nullptr;
constinit device_option_table const **device_option_table::s_last = &device_option_table::s_first;

device_option_table::device_option_table(option_table_row const *rows)
	: m_rows(rows)
{
	*s_last = this;
	s_last = &m_next;
}

void device_option_table::add_all(core_options &options)
{
	for (device_option_table const *table = s_first; table; table = table->m_next)
		options.add_entry_table(table->m_rows);
}
