// One item of a UI menu as the host layer hands it over (its slider
// controls): copied by value.
#pragma once

#include "osdcomm.h"

#include <string>

struct menu_entry
{
	std::string text;
	std::string subtext;
	void *ref = nullptr;
	u32 type = 0;
	u32 flags = 0;
	u32 index = 0;
	// 2 when made; raised by one each time a menu rewrites the subtext in
	// place, so that a host list can tell a live value changed
	s32 revision = 2;
};
