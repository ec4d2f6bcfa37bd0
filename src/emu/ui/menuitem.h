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
#include <string>

// passed as the new value to read a slider without changing it
constexpr s32 SLIDER_NOCHANGE = 0x12345678;

// One live adjustment: an integer range and a callable that applies a value
// and tells the current one, with its text when asked. The UI's sliders and
// a renderer's post-processing sliders are both of this kind; the owner keeps
// it alive while menu entries refer to it.
struct ui_slider
{
	using adjust_func = std::function<s32 (std::string *text, s32 newval)>;

	ui_slider() = default;
	ui_slider(std::string &&desc, s32 minval, s32 defval, s32 maxval, s32 incval, adjust_func &&func)
		: adjust(std::move(func)), minimum(minval), default_value(defval), maximum(maxval), step(incval), description(std::move(desc))
	{
	}

	adjust_func adjust;
	s32 minimum = 0;
	s32 default_value = 0;
	s32 maximum = 0;
	s32 step = 1;
	std::string description;
};

// the entry types the slider menu knows: a slider (ref is its ui_slider)
// and a separator line
constexpr u32 MENU_SLIDER_ITEM = 1;
constexpr u32 MENU_SEPARATOR_ITEM = 2;
