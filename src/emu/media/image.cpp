// Image manager: mounting from options, finishing after start, writing back
// at exit, the folders of the images and the INI file.

#include "media/image.h"

#include "emucore.h"
#include "media/diimage.h"
#include "media/fileio.h"
#include "media/softlist.h"
#include "runtime/lostoutput.h"
#include "runtime/config.h"
#include "runtime/drivenum.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"

#include "corestr.h"
#include "osdentry.h"
#include "osdfile.h"
#include "osdprint.h"
#include "strformat.h"
#include "xmlfile.h"
#include "zippath.h"

#include <stdexcept>
#include <vector>

namespace {

// the image devices of the machine in device-tree order
std::vector<device_image_interface *> image_devices(running_machine &machine)
{
	std::vector<device_image_interface *> result;
	visit_devices(machine.root_device(), [&result] (device_t &device)
	{
		device_image_interface *image;
		if (device.interface(image))
			result.push_back(image);
	});
	return result;
}

image_setting *image_option(emu_options &options, std::string const &instance)
{
	try
	{
		return &options.image_option_by_name(instance);
	}
	catch (std::out_of_range const &)
	{
		return nullptr;
	}
}

} // anonymous namespace


image_manager::image_manager(running_machine &machine)
	: m_machine(machine)
{
	emu_options &options = machine.options();
	for (device_image_interface *image : image_devices(machine))
	{
		if (!image->user_loadable())
			continue;
		image_setting *const setting = image_option(options, image->instance_name());
		if (!setting)
			continue;
		std::string const value = setting->value();
		if (value.empty())
			continue;

		// a software name first, then a path; a device that writes starts a
		// new file for a path it cannot load
		image_init_result result = IMAGE_INIT_FAIL;
		if (parse_software_identifier(value, nullptr, nullptr, nullptr))
			result = image->load_software(value);
		if (result != IMAGE_INIT_PASS)
		{
			result = image->load(value);
			if ((result != IMAGE_INIT_PASS) && image->creates_when_load_fails())
			{
				// an output (a printout): a file that is not there is
				// started.  One that cannot be made (a folder that is not
				// there, a FIFO nobody opened, a name refused) is lost as
				// any output's is, said once, and the run goes on without
				// it.  Only a name that is not there is tried again to be
				// created: a FIFO opened again would be its own reader,
				// and wait for nobody.
				if (image->image_error_code() == std::errc::no_such_file_or_directory)
					result = image->create(value);
				if (result != IMAGE_INIT_PASS)
				{
					report_lost_output("Unable to open %s '%s' (%s): nothing of the %s is written\n", image->image_type_name(), value,
							image->error_text(), image->image_type_name());
					image->unload();
					continue;
				}
			}
		}

		if (result != IMAGE_INIT_PASS)
		{
			std::string const reason(image->error_text());
			std::string const hint(setting->failure_hint());
			image->unload();
			// a written INI file must not keep the failing value
			setting->assign_value("", true);
			if (options.value_integer("writeconfig"))
				write_config(options, nullptr, &machine.system());
			if (!hint.empty())
				throw emu_fatalerror(4, "Device %s load (-%s %s) failed: %s\n%s", image->device().name(), image->instance_name(), value, reason, hint);
			throw emu_fatalerror(4, "Device %s load (-%s %s) failed: %s", image->device().name(), image->instance_name(), value, reason);
		}
	}

	// a fatal error while the machine starts (an autoboot script that
	// cannot be loaded) ends it before the images are unloaded: an output
	// over a file that was there (a printout) keeps that file as it was,
	// and a new one what reached it.  The exit's notifiers run last to
	// first: after a start the unload has come by then.
	machine.add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(VORN_FUNC(image_manager::keep_outputs_of_a_failed_run), this));

	machine.configuration().register_section("image_directories",
			config_section_loader(VORN_FUNC(image_manager::config_load), this),
			config_section_saver(VORN_FUNC(image_manager::config_save), this));
}

void image_manager::load_images_after_start()
{
	for (device_image_interface *image : image_devices(m_machine))
	{
		if (image->complete_load())
		{
			std::string const reason(image->error_text());
			unload_all();
			throw emu_fatalerror(4, "Device %s load failed: %s", image->device().name(), reason);
		}
	}
	m_machine.add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(VORN_FUNC(image_manager::unload_all), this));
}

void image_manager::keep_outputs_of_a_failed_run()
{
	if (!m_machine.ended_by_error())
		return;
	for (device_image_interface *image : image_devices(m_machine))
		if (image->creates_when_load_fails() && image->exists() && !image->loaded_through_softlist())
			image->image_core_file().discard(true);
}

void image_manager::unload_all()
{
	store_image_options();
	for (device_image_interface *image : image_devices(m_machine))
		image->unload();
}

void image_manager::store_image_options()
{
	emu_options &options = m_machine.options();
	for (device_image_interface *image : image_devices(m_machine))
	{
		image_setting *const setting = image_option(options, image->instance_name());

		// an image that resets on load keeps a value stored for a pending
		// hard reset; a stale value of one with nothing mounted is cleared
		bool write = !image->is_reset_on_load();
		if (!write)
			write = image->filename().empty() && !image->option_pending_reset() && setting && !setting->value().empty();
		if (!write)
			continue;

		std::string text;
		if (!image->filename().empty())
		{
			software_part_info const *const part = image->part_entry();
			if (!part)
				text = image->filename();
			else if (!part->name().empty())
				text = util::string_format("%s:%s:%s", image->software_list_name(), image->full_software_name(), part->name());
			else
				text = util::string_format("%s:%s", image->software_list_name(), image->full_software_name());
		}

		if (options.find_entry(image->instance_name()) && setting)
			setting->assign_value(text, true);
	}

	if (options.value_integer("writeconfig"))
		write_config(options, nullptr, &m_machine.system());
}


//**************************************************************************
//  CONFIGURATION
//**************************************************************************

void image_manager::config_load(config_pass kind, config_match match, xml_tree_node const *node)
{
	if ((kind != config_pass::SYSTEM) || !node)
		return;

	for (xml_tree_node const *child = node->first_child_named("device"); child; child = child->next_sibling_named("device"))
	{
		char const *const instance = child->attribute_text("instance");
		if (!instance || !*instance)
			continue;
		for (device_image_interface *image : image_devices(m_machine))
		{
			if (image->instance_name() != instance)
				continue;
			if (char const *const directory = child->attribute_text("directory"))
				image->set_working_directory(directory);
		}
	}
}

void image_manager::config_save(config_pass kind, xml_tree_node *node)
{
	if ((kind != config_pass::SYSTEM) || !node)
		return;

	for (device_image_interface *image : image_devices(m_machine))
	{
		if (xml_tree_node *const child = node->append_child("device"))
		{
			child->store_attribute("instance", image->instance_name());
			child->store_attribute("directory", image->working_directory());
		}
	}
}


//**************************************************************************
//  FOLDERS
//**************************************************************************

bool image_manager::try_change_working_directory(std::string &directory, std::string const &subdir)
{
	osd::directory::ptr const folder = osd::directory::open_path(directory);
	if (!folder)
		return false;

	// the first entry of that name, letter case aside; its own name is the
	// one joined, so that a folder found as "NABUPC" is entered as such
	while (osd::directory::entry const *const entry = folder->next_entry())
	{
		if (!compare_text_nocase(subdir, entry->name))
		{
			if (entry->type != osd::directory::entry::entry_type::DIR)
				return false;
			directory = zippath_join_paths(directory, entry->name);
			return true;
		}
	}
	return false;
}

std::string image_manager::initial_working_directory()
{
	char const *const swpath = m_machine.options().value_text("swpath");
	std::string directory = swpath ? swpath : "";
	std::size_t const semicolon = directory.find(';');
	if (semicolon != std::string::npos)
		directory.resize(semicolon);

	if (directory.empty() || !osd::directory::open_path(directory))
	{
		if (osd_absolute_path(directory, "."))
			directory = ".";
		if (!try_change_working_directory(directory, "software"))
			return directory;
	}

	// the system's folder, or that of a system along its compatible-with
	// chain
	game_driver const *system = &m_machine.system();
	while (system)
	{
		if (try_change_working_directory(directory, system->name))
			break;
		int const index = system_list::find_index(system->compatible_with);
		system = (index >= 0) ? &system_list::driver(index) : nullptr;
	}
	return directory;
}


//**************************************************************************
//  INI FILE
//**************************************************************************

int write_config(core_options &options, char const *filename, game_driver const *system)
{
	std::string name;
	if (system)
		name = util::string_format("%s.ini", system->name);
	else if (filename)
		name = filename;

	char const *const inipath = options.value_text("inipath");
	emu_file file(inipath ? inipath : "", OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE);
	if (file.open(name))
		return 1;
	file.puts(options.write_ini_text());
	return 0;
}
