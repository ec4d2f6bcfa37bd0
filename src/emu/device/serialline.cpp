// A serial data line: its level and the changes written ahead.

#include "device/serialline.h"

#include "device/device.h"
#include "runtime/machine.h"

void serial_line::connect(devcb_write_line const &output)
{
	device_t *const target = output.sole_target_device();
	end *const far = target ? dynamic_cast<end *>(target) : nullptr;
	connect(far ? far->line_reader(output) : nullptr);
}

void serial_line::connect(reader *r)
{
	if (m_reader && m_reader->m_line == this)
		m_reader->m_line = nullptr;
	m_reader = r;
	if (m_reader)
		m_reader->m_line = this;
}

void serial_line::make_room(unsigned count)
{
	// the reader runs the changes come by now before they fold
	if (m_read != m_count && m_changes[m_read].when <= m_owner.machine().time())
		m_reader->line_reached_now();
	settle();
	unsigned const over = (m_count + count > m_changes.size()) ? (m_count + count - unsigned(m_changes.size())) : 0;
	if (!over)
		return;
	m_level = m_changes[over - 1].level;
	for (unsigned i = over; i < m_count; ++i)
		m_changes[i - over] = m_changes[i];
	m_count -= over;
	m_read = (m_read > over) ? (m_read - over) : 0;
}

void serial_line::drop_after(attotime const &after)
{
	while (m_count && m_changes[m_count - 1].when > after)
		--m_count;
	if (m_read > m_count)
		m_read = m_count;
}

void serial_line::cut_after(attotime const &after)
{
	drop_after(after);
	if (m_reader)
		m_reader->line_cut_after(after);
}

int serial_line::level_at(attotime const &when) const
{
	int level = m_level;
	for (unsigned i = 0; i < m_count && m_changes[i].when <= when; ++i)
		level = m_changes[i].level;
	return level;
}

int serial_line::level() const
{
	return m_count ? level_at(m_owner.machine().time()) : m_level;
}

int serial_line::settle()
{
	if (!m_count)
		return m_level;
	attotime const now = m_owner.machine().time();
	// those come by now and read fold; any the reader has still to read
	// stay on the line
	unsigned passed = 0;
	while (passed < m_read && m_changes[passed].when <= now)
		m_level = m_changes[passed++].level;
	for (unsigned i = passed; i < m_count; ++i)
		m_changes[i - passed] = m_changes[i];
	m_count -= passed;
	m_read -= passed;
	return level_at(now);
}
