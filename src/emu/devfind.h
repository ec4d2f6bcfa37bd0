// Object finders: a device's references to other objects by tag, resolved
// when the machine starts.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"

// the tag of a finder its device's configuration has not named yet
extern char const finder_dummy_tag[];

class finder_base
{
public:
	virtual ~finder_base() = default;

	finder_base *next() const { return m_next; }
	device_t &finder_base_device() const { return *m_base; }
	char const *finder_tag() const { return m_tag; }
	bool resolved() const { return m_resolved; }

	virtual bool find_target(validity_checker *valid) = 0;
	virtual void clear_target() = 0;

	void retarget(char const *tag);

protected:
	finder_base(device_t &base, char const *tag);

	finder_base *const m_next;
	device_t *m_base;
	char const *m_tag;
	bool m_resolved = false;
};
