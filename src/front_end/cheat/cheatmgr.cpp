// Loading and saving the cheats of a running machine.

#include "cheatmgr.h"

#include "media/diimage.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"

#include "language.h"
#include "strformat.h"


cheat_manager::cheat_manager(running_machine &machine)
	: m_machine(machine)
{
	if (machine.options().cheat())
		reload_all();
}

cheat_manager::~cheat_manager()
{
}

void cheat_manager::load_cheats(std::string_view name)
{
	load_cheat_files(m_machine.options(), name, m_cheats);
}

bool cheat_manager::save_all(std::string_view name)
{
	return save_cheat_file(m_machine.options(), name, m_cheats);
}

void cheat_manager::set_enable(bool enable)
{
	if (m_disabled == !enable)
		return;
	m_disabled = !enable;
	if (m_machine.options().cheat())
		m_machine.show_popup_text(enable ? lang_translate("Cheats Enabled") : lang_translate("Cheats Disabled"));
}

void cheat_manager::reload_all()
{
	if (!m_machine.options().cheat())
		return;
	m_cheats.clear();
	m_frame = 0;
	m_disabled = false;

	// the cheats of the first mounted software: by list and item name, or
	// by the system's name and the image's CRC
	bool done = false;
	visit_devices(m_machine.root_device(), [this, &done] (device_t &device)
	{
		device_image_interface *image = nullptr;
		if (done || !device.interface(image) || !image->exists())
			return;
		if (image->loaded_through_softlist())
		{
			load_cheats(util::string_format("%s/%s", image->software_list_name(), image->basename_noext()));
			done = true;
		}
		else if (u32 const crc = image->crc())
		{
			load_cheats(util::string_format("%s/%08X", m_machine.system().name, crc));
			done = true;
		}
	});

	// else the system's own
	if (m_cheats.empty())
		load_cheats(m_machine.basename());

	if (!m_cheats.empty())
		save_all("output");
}
