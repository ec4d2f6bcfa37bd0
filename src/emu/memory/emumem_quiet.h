// The report by which a device tells the memory system whether an access
// changed anything.
#pragma once

#include "osdcomm.h"

// A device that tells, access by access, whether the access it has just
// served was quiet: a read that returned what the device's state gives (no
// time, no source that may change unseen) and changed nothing, or a write
// that left the device as it was, and neither seen by anyone (no callback,
// log, sound or timer).  A handler installed as quiet
// (address_map_entry::quiet) points at the report of the device it calls;
// a processor may then count the rounds of a waiting loop whose port
// accesses were all quiet at once, as it does for one that reads plain
// memory alone.  The device sets the report in every access through such a
// handler.
class quiet_access_reporter
{
public:
	virtual ~quiet_access_reporter() = default;

	u8 const *quiet_report() const { return &m_access_quiet; }

protected:
	u8 m_access_quiet = 0;
};
