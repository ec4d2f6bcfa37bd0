// The validity checker: checks everything compiled into the program before
// any machine runs.  This is its least form, the services that checking
// code elsewhere (object finders) calls while a run is active.
#pragma once

#include "emufwd.h"

#include <string>
#include <string_view>
#include <unordered_set>

class validity_checker
{
public:
	validity_checker();
	~validity_checker();

	validity_checker(validity_checker const &) = delete;
	validity_checker &operator=(validity_checker const &) = delete;

	// true when no port of that absolute tag is declared by the item under
	// check; a slot card checked on its own cannot know its host's ports,
	// so nothing is missing then
	bool report_missing_port(std::string_view tag) const;

protected:
	std::unordered_set<std::string> m_port_tags;    // absolute tags of the current item's ports
	bool m_checking_card = false;                   // a card added by the checker is being checked
};
