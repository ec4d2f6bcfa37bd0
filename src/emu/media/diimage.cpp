// Mountable image interface: instance names.

#include "media/diimage.h"

#include "emucore.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "osdfile.h"
#include "runtime/mconfig.h"
#include "strformat.h"

#include <cctype>
#include <cstring>

namespace {

// Counts, in device-tree order, the images whose type name or brief type
// name equals the given ones; index receives the count reached just before
// the image itself is met.
void count_images(device_t &device, int depth, device_image_interface const &self, char const *type, char const *brief, int &count, int &index)
{
	device_image_interface *image;
	if (device.interface(image))
	{
		if (image == &self)
			index = count;
		if (!std::strcmp(image->image_type_name(), type) || !std::strcmp(image->brief_type_name(), brief))
			++count;
	}
	if (depth < 255)
		for (device_t *child = device.first_child(); child; child = child->next())
			count_images(*child, depth + 1, self, type, brief, count, index);
}

} // anonymous namespace


device_image_interface::device_image_interface(machine_config const &mconfig, device_t &device)
	: device_interface(device, "image")
{
}

device_image_interface::~device_image_interface()
{
}

void device_image_interface::hook_config_complete()
{
	char const *const type = image_type_name();
	char const *const brief = brief_type_name();

	int count = 0;
	int index = 0;
	count_images(device().mconfig().root_device(), 0, *this, type, brief, count, index);

	m_canonical_instance_name = util::string_format("%s%d", type, index + 1);
	if (count > 1)
	{
		m_instance_name = m_canonical_instance_name;
		m_brief_instance_name = util::string_format("%s%d", brief, index + 1);
	}
	else
	{
		m_instance_name = type;
		m_brief_instance_name = brief;
	}
}


namespace {

class image_error_category : public std::error_category
{
public:
	char const *name() const noexcept override { return "image"; }
	std::string message(int condition) const override
	{
		static char const *const texts[] = { "No error", "Internal error", "Unsupported operation", "Invalid image", "File already open", "Unspecified error" };
		if (condition >= 0 && condition < int(std::size(texts)))
			return texts[condition];
		return "Unknown error";
	}
};

} // anonymous namespace

std::error_category const &image_category() noexcept
{
	static image_error_category const category;
	return category;
}


void device_image_interface::set_names(std::string_view path)
{
	m_image_name = std::string(path);
	std::size_t const slash = m_image_name.find_last_of("/:\\");
	m_basename = slash == std::string::npos ? m_image_name : m_image_name.substr(slash + 1);
	std::size_t const dot = m_basename.find_last_of('.');
	m_basename_noext = dot == std::string::npos ? m_basename : m_basename.substr(0, dot);
}

void device_image_interface::clear_file_state()
{
	m_file.reset();
	m_image_name.clear();
	m_basename.clear();
	m_basename_noext.clear();
	m_readonly = false;
}

std::error_condition device_image_interface::load(std::string_view path)
{
	unload();
	m_err.clear();
	m_err_message.clear();

	util::core_file::ptr file;
	std::error_condition err = util::core_file::open_file(path, OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE, file);
	bool readonly = false;
	if (err)
	{
		err = util::core_file::open_file(path, OPEN_FLAG_FOR_READ, file);
		readonly = true;
	}
	if (err)
	{
		m_err = err;
		return err;
	}

	m_file = std::move(file);
	m_readonly = readonly;
	set_names(path);
	if (call_load())
	{
		std::error_condition const result = m_err ? m_err : std::error_condition(image_error::UNSPECIFIED);
		clear_file_state();
		m_err = result;
		return result;
	}
	return std::error_condition();
}

std::error_condition device_image_interface::create(std::string_view path, int format_index, image_option_values const *options)
{
	unload();
	m_err.clear();
	m_err_message.clear();

	util::core_file::ptr file;
	std::error_condition const err = util::core_file::open_file(path, OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file);
	if (err)
	{
		m_err = err;
		return err;
	}
	m_file = std::move(file);
	m_readonly = false;
	set_names(path);
	if (call_create(format_index, options))
	{
		std::error_condition const result = m_err ? m_err : std::error_condition(image_error::UNSPECIFIED);
		clear_file_state();
		m_err = result;
		return result;
	}
	return std::error_condition();
}

void device_image_interface::unload()
{
	if (exists())
		call_unload();
	clear_file_state();
	m_err.clear();
	m_err_message.clear();
}

void device_image_interface::require_loaded_file() const
{
	if (!m_file)
		throw emu_fatalerror("%s(%s): Illegal operation on unmounted image", device().type_shortname(), device().tag());
}

bool device_image_interface::has_file_type(std::string_view extension) const
{
	std::size_t const dot = m_basename.find_last_of('.');
	if (dot == std::string::npos)
		return false;
	std::string_view const ext = std::string_view(m_basename).substr(dot + 1);
	if (ext.size() != extension.size())
		return false;
	for (std::size_t i = 0; i < ext.size(); i++)
		if (std::tolower(u8(ext[i])) != std::tolower(u8(extension[i])))
			return false;
	return true;
}

void device_image_interface::set_image_error(std::error_condition err, std::string message)
{
	m_err = err;
	m_err_message = std::move(message);
}

void device_image_interface::register_format(char const *name, char const *description, char const *extensions, char const *optspec)
{
	m_formats.push_back(image_device_format{ name, description, extensions, optspec ? optspec : "" });
}


//**************************************************************************
//  MOUNTING FROM OPTIONS
//**************************************************************************

void mount_images_from_options(running_machine &machine)
{
	emu_options &options = machine.options();
	auto const &settings = options.image_settings();
	visit_devices(machine.root_device(), [&settings] (device_t &device)
	{
		device_image_interface *image;
		if (!device.interface(image) || !image->user_loadable() || image->exists())
			return;
		auto const found = settings.find(image->canonical_instance_name());
		if (found == settings.end() || found->second.value().empty())
			return;

		std::string const &path = found->second.value();
		std::error_condition err = image->load(path);
		if (err == std::errc::no_such_file_or_directory)
			err = image->create(path);
		if (err)
		{
			std::string const reason = image->image_error_message().empty() ? err.message() : image->image_error_message();
			throw emu_fatalerror(4, "Device %s load (-%s %s) failed: %s\n", device.name(), image->instance_name(), path, reason);
		}
	});
}
