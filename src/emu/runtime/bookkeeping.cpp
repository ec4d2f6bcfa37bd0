// Bookkeeping: coin counters, coin lock-outs and dispensed tickets.

#include "runtime/bookkeeping.h"

#include "runtime/config.h"
#include "runtime/machine.h"
#include "runtime/save.h"

#include "xmlfile.h"

// Counts coins and tickets for the running machine and keeps the totals between runs. The
// constructor ties the four state members to save states and registers the "counters" handlers,
// which the configuration manager calls pass by pass. Between loading and saving, the output
// methods update the same members that the getters read, and a coin slot outside the range is
// ignored or reads as 0.
bookkeeping_manager::bookkeeping_manager(running_machine &machine, config_file_manager &config)
	: m_machine(machine)
{
	// a machine service: module "global", no owner, no tag, index 0
	save_state_registry &save = machine.save();
	save.register_item(nullptr, "global", nullptr, 0, "m_coin_count", save_shape_of(m_coin_count).with_stride(0));
	save.register_item(nullptr, "global", nullptr, 0, "m_coinlockedout", save_shape_of(m_coinlockedout).with_stride(0));
	save.register_item(nullptr, "global", nullptr, 0, "m_lastcoin", save_shape_of(m_lastcoin).with_stride(0));
	save.register_item(nullptr, "global", nullptr, 0, "m_dispensed_tickets", save_shape_of(m_dispensed_tickets).with_stride(0));

	config.register_section("counters",
			config_section_loader(VORN_FUNC(bookkeeping_manager::load_counters), this),
			config_section_saver(VORN_FUNC(bookkeeping_manager::save_counters), this));
}

int bookkeeping_manager::coin_count(int index) const
{
	return valid_index(index) ? int(m_coin_count[index]) : 0;
}

int bookkeeping_manager::coin_lockout_state(int index) const
{
	return valid_index(index) ? int(m_coinlockedout[index]) : 0;
}

void bookkeeping_manager::coin_counter_w(int index, int state)
{
	if (!valid_index(index))
		return;

	// the counter's coil advances once per pulse
	u32 const level = state ? 1 : 0;
	// Only a change from low to high counts: states 1, 1, 0, 1 from a low line add 2.
	if (level && !m_lastcoin[index])
		++m_coin_count[index];
	// Stored for low levels too, as the next pulse would otherwise not be seen as a new one.
	m_lastcoin[index] = level;
}

void bookkeeping_manager::coin_lockout_w(int index, int state)
{
	if (valid_index(index))
		m_coinlockedout[index] = state ? 1 : 0;
}

void bookkeeping_manager::coin_lockout_global_w(int state)
{
	for (int index = 0; index < COIN_COUNTERS; ++index)
		coin_lockout_w(index, state);
}

void bookkeeping_manager::increment_dispensed_tickets(int delta)
{
	// Modular addition lets a negative delta take tickets off: 5 with -2 gives 3.
	m_dispensed_tickets += u32(delta);
}

void bookkeeping_manager::load_counters(config_pass type, config_match level, xml_tree_node const *parentnode)
{
	// This pass comes before any file is read and passes a null node, so it has to be handled
	// ahead of the null test below.
	if (type == config_pass::INIT)
	{
		for (u32 &count : m_coin_count)
			count = 0;
		m_dispensed_tickets = 0;
		return;
	}

	// counters come only from the system's own file; lock-outs and counter
	// levels are never loaded
	if ((type != config_pass::SYSTEM) || !parentnode)
		return;

	for (xml_tree_node const *coin = parentnode->first_child_named("coins"); coin; coin = coin->next_sibling_named("coins"))
	{
		// The default of -1 makes an element without an index fail the range test. The test is
		// done in 64 bits, so a huge index cannot be cut down to a valid slot.
		s64 const index = coin->attribute_as_integer("index", -1);
		if ((index >= 0) && (index < COIN_COUNTERS))
			m_coin_count[index] = u32(coin->attribute_as_integer("number", 0));
	}

	xml_tree_node const *const tickets = parentnode->first_child_named("tickets");
	if (tickets)
		m_dispensed_tickets = u32(tickets->attribute_as_integer("number", 0));
}

void bookkeeping_manager::save_counters(config_pass type, xml_tree_node *parentnode)
{
	// The default file's pass adds nothing here, and the manager then drops the empty section.
	if ((type != config_pass::SYSTEM) || !parentnode)
		return;

	for (int index = 0; index < COIN_COUNTERS; ++index)
	{
		// Zero counts can be left out because the INIT pass clears the slots before the file is
		// read.
		if (!m_coin_count[index])
			continue;
		xml_tree_node *const coin = parentnode->append_child("coins");
		if (coin)
		{
			coin->store_attribute_integer("index", index);
			coin->store_attribute_integer("number", m_coin_count[index]);
		}
	}

	if (m_dispensed_tickets)
	{
		xml_tree_node *const tickets = parentnode->append_child("tickets");
		if (tickets)
			tickets->store_attribute_integer("number", m_dispensed_tickets);
	}
}
