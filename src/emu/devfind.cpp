// Object finders.

#include "devfind.h"

#include "device.h"
#include "mconfig.h"

// Registers each finder with its device and lets configuration re-aim it; tags are kept as
// pointers, so their text must outlive the finder.
char const finder_dummy_tag[] = "finder_dummy_tag";

finder_base::finder_base(device_t &base, char const *tag)
	: m_next(base.push_finder(*this))
	, m_base(&base)
	, m_tag(tag)
{
}

void finder_base::retarget(char const *tag)
{
	device_t *const current = m_base->mconfig().current_device();
	if (current)
		m_base = current;
	m_tag = tag;
}
