// Bookkeeping: the operator counters of a coin-operated system.
//
// A count, a lock-out state and the last counter level per coin slot, and
// the number of dispensed tickets.  The counts and tickets are kept between
// runs in the "counters" section of the system's configuration file; all of
// it follows save states.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"

class config_file_manager;
class xml_tree_node;
enum class config_pass : int;
enum class config_match : int;

class bookkeeping_manager
{
public:
	// coin slots 0 to 7; every other index is ignored
	static constexpr int COIN_COUNTERS = 8;

	// zero counters, with the save items and the "counters" section
	// registered
	bookkeeping_manager(running_machine &machine, config_file_manager &config);

	bookkeeping_manager(bookkeeping_manager const &) = delete;
	bookkeeping_manager &operator=(bookkeeping_manager const &) = delete;

	running_machine &machine() const { return m_machine; }

	// counters as the operator pages show them
	u32 dispensed_tickets() const { return m_dispensed_tickets; }
	int coin_count(int index) const;
	int coin_lockout_state(int index) const;

	// the system's outputs: a coin counter counts when its line goes from
	// low to high; a lock-out line closes the slot to coins
	void coin_counter_w(int index, int state);
	void coin_lockout_w(int index, int state);
	void coin_lockout_global_w(int state);
	void increment_dispensed_tickets(int delta);

	// the "counters" section of the configuration file
	void load_counters(config_pass type, config_match level, xml_tree_node const *parentnode);
	void save_counters(config_pass type, xml_tree_node *parentnode);

private:
	static bool valid_index(int index) { return (index >= 0) && (index < COIN_COUNTERS); }

	running_machine &m_machine;
	u32 m_dispensed_tickets = 0;
	u32 m_coin_count[COIN_COUNTERS] = { };
	u32 m_coinlockedout[COIN_COUNTERS] = { };
	u32 m_lastcoin[COIN_COUNTERS] = { };
};
