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

#include <functional>

// The value any slider callback takes to only report its position (and its
// text, when asked) without changing anything.
constexpr s32 slider_no_change = 0x12345678;

// One slider of the slider menu: the owner keeps it alive while menu
// entries refer to it.  The callback sets a new position (or reports the
// current one for slider_no_change), writes the display text when given a
// string and returns the current position.
struct slider_control
{
	std::function<s32 (std::string *text, s32 value)> update;
	s32 minval = 0;
	s32 defval = 0;
	s32 maxval = 0;
	s32 incval = 1;
	std::string description;
};

// Item types of menu_entry that the slider menu knows.
constexpr u32 menu_item_type_slider = 1;
constexpr u32 menu_item_type_separator = 2;
