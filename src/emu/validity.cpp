// The validity checker.

#include "validity.h"

// Tells whether a port tag is absent from the tags held for the current item.
validity_checker::validity_checker()
{
}

validity_checker::~validity_checker()
{
}

bool validity_checker::report_missing_port(std::string_view tag) const
{
	if (m_checking_card)
		return false;
	return m_port_tags.find(std::string(tag)) == m_port_tags.end();
}
