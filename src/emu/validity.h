// The validity checker: checks everything compiled into the program before
// any machine runs.  This is its least form, the services that checking
// code elsewhere (object finders) calls while a run is active.
#pragma once

#include "emufwd.h"
#include "osdcomm.h"

#include <string>
#include <string_view>
#include <unordered_set>

class rgbaint_t;

// The core's self-tests, run at the start of a full check: each reports every
// mismatch on the error channel.
void validate_integer_helpers();
void validate_rgbaint_operations();
void validate_delegates_mfp();
void validate_delegates_latebind();
void validate_delegates_functoid();

// compares the four whole channels of a vector with expected values, one
// message per differing channel
void check_rgbaint_channels(char const *name, rgbaint_t const &value, s32 a, s32 r, s32 g, s32 b);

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
