// What the host interface answers when a host layer does not say otherwise.

#include "osdepend.h"

#include "ui/menuitem.h"

osd_interface::~osd_interface() = default;

std::vector<menu_entry> osd_interface::slider_list()
{
	return std::vector<menu_entry>();
}

std::unique_ptr<osd_font> osd_interface::make_font()
{
	return nullptr;
}

std::unique_ptr<osd_midi_device> osd_interface::make_midi_device()
{
	return nullptr;
}
