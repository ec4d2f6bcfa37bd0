// Mountable image interface: instance names, the open plan, loading,
// creating and unloading, hashes, errors, and mounting software-list parts.

#include "media/diimage.h"

#include "emucore.h"
#include "media/fileio.h"
#include "media/romload.h"
#include "media/softlist.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "softlist_dev.h"

#include "osdprint.h"
#include "osdfile.h"
#include "strformat.h"
#include "zippath.h"

#include <cctype>
#include <cstring>
#include <stdexcept>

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
		// The image being named matches its own type as well, so count ends at 1 or more once the
		// walk has met it, and a count above 1 means another image shares one of the two names.
		if (!std::strcmp(image->image_type_name(), type) || !std::strcmp(image->brief_type_name(), brief))
			++count;
	}
	// Children are walked even below a device that is no image, since an image may sit at any
	// level. The limit stops the recursion at depth 255, counted from 0 at the root.
	if (depth < 255)
		for (device_t *child = device.first_child(); child; child = child->next())
			count_images(*child, depth + 1, self, type, brief, count, index);
}

class image_error_category : public std::error_category
{
public:
	char const *name() const noexcept override { return "image"; }
	std::string message(int condition) const override
	{
		// Indexed by the values of image_error, so both must keep the same order: INVALIDIMAGE is
		// 3 and gives "Invalid image". Values outside the table fall through to "Unknown error".
		static char const *const texts[] = { "No error", "Internal error", "Unsupported operation", "Invalid image", "File already open", "Unspecified error" };
		if (condition >= 0 && condition < int(std::size(texts)))
			return texts[condition];
		return "Unknown error";
	}
};

// a name from a list that would reach outside the folder it is looked for in
bool unsafe_file_name(std::string_view name)
{
	return (name.find('/') != std::string_view::npos) || (name == ".") || (name == "..");
}

} // anonymous namespace


std::error_category const &image_category() noexcept
{
	// Error categories are compared by address, so every image error has to refer to this one
	// object; a second instance would make equal codes compare unequal.
	static image_error_category const category;
	return category;
}


//**************************************************************************
//  FORMATS AND LOADERS
//**************************************************************************

image_device_format::image_device_format(std::string_view name, std::string_view description, std::string_view extensions, std::string_view optspec)
	: m_name(name)
	, m_description(description)
	, m_optspec(optspec)
{
	// every comma separates two extensions
	std::size_t start = 0;
	// "img,,ima" gives "img" and "ima": the empty piece between the commas has end equal to start
	// and is dropped. A trailing comma puts start at the end of the text, which ends the loop.
	while (start < extensions.size())
	{
		std::size_t const comma = extensions.find(',', start);
		std::size_t const end = (comma == std::string_view::npos) ? extensions.size() : comma;
		if (end > start)
			m_extensions.emplace_back(extensions.substr(start, end - start));
		if (comma == std::string_view::npos)
			break;
		start = comma + 1;
	}
}

false_software_list_loader const &false_software_list_loader::instance()
{
	// The loader holds no state, so all images can share one constant object, built on first use.
	static false_software_list_loader const loader;
	return loader;
}

image_software_list_loader const &image_software_list_loader::instance()
{
	static image_software_list_loader const loader;
	return loader;
}

bool image_software_list_loader::load_part(device_image_interface &image, software_list_device &list, std::string_view item_name, rom_entry const *first) const
{
	// The loader only chooses the way of mounting; the file ends up in the image itself, so its
	// state changes although the loader is const.
	return image.load_software_files(list, item_name, first);
}


//**************************************************************************
//  CONSTRUCTION AND NAMES
//**************************************************************************

device_image_interface::device_image_interface(machine_config const &mconfig, device_t &device)
	: device_interface(device, "image")
{
}

// Defined here rather than in the header because m_search_file owns an emu_file, which the header
// only forward-declares; deleting it needs the complete type.
device_image_interface::~device_image_interface()
{
}

void device_image_interface::hook_config_complete()
{
	char const *const type = image_type_name();
	char const *const brief = brief_type_name();

	int count = 0;
	int index = 0;
	// The walk starts at the root so that all images of one type are numbered in a single
	// sequence, whichever device they belong to.
	count_images(device().mconfig().root_device(), 0, *this, type, brief, count, index);

	m_canonical_instance_name = util::string_format("%s%d", type, index + 1);
	// With two drives of type "floppydisk" and brief name "flop", the second has index 1 and
	// becomes "floppydisk2" and "flop2". A lone drive is "floppydisk" and "flop", while its
	// canonical name is still "floppydisk1".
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

void device_image_interface::set_image_filename(std::string_view path)
{
	m_image_name.assign(path);
	m_working_directory = zippath_parent_directory(m_image_name);

	// A colon ends the folder part too, so "a:game.dsk" has the base name "game.dsk".
	std::size_t const slash = m_image_name.find_last_of("/:\\");
	m_basename = (slash == std::string::npos) ? m_image_name : m_image_name.substr(slash + 1);
	// The dot is looked for in the base name only, so a dot in a folder name does not count.
	// "disks/game.v1.dsk" gives "game.v1" and "dsk"; a name without a dot keeps its whole text and
	// has an empty type.
	std::size_t const dot = m_basename.find_last_of('.');
	m_basename_noext = (dot == std::string::npos) ? m_basename : m_basename.substr(0, dot);
	m_filetype = (dot == std::string::npos) ? std::string() : m_basename.substr(dot + 1);
}

void device_image_interface::clear()
{
	// The forwarding file must go before the search file: for a software part m_file reads through
	// m_search_file. The error, the loading flag, the working directory and the instance names are
	// not touched here, so callers can clear the mount and still keep the error.
	m_file.reset();
	m_search_file.reset();
	m_image_name.clear();
	m_basename.clear();
	m_basename_noext.clear();
	m_filetype.clear();
	m_full_software_name.clear();
	m_software_part = nullptr;
	m_software_list_name.clear();
	m_readonly = false;
	m_created = false;
	m_create_format = 0;
	m_create_args = nullptr;
	m_hash.reset();
}

void device_image_interface::clear_error()
{
	m_err = std::error_condition();
	m_err_message.clear();
}

bool device_image_interface::past_initialisation() const
{
	// A configuration without a machine counts as not yet initialised, just like a machine still
	// starting its devices. In both cases the device's own load step has to wait.
	running_machine const *const machine = device().machine_ptr();
	return machine && (machine->phase() != MACHINE_PHASE_STARTING);
}


//**************************************************************************
//  OPENING
//**************************************************************************

std::vector<u32> device_image_interface::open_plan(bool create) const
{
	std::vector<u32> plan;
	if (create)
	{
		// An empty plan is how a refused creation shows: load_or_create then tries nothing and
		// fails with no_such_file_or_directory.
		if (is_writeable() && is_creatable())
			plan.push_back(OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE);
	}
	else
	{
		// Order is preference, as the first attempt that succeeds ends the search. A device that
		// is readable and writeable tries read/write and then read-only, so a write-protected file
		// still mounts, with m_readonly set.
		if (is_readable() && is_writeable())
			plan.push_back(OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE);
		// an output (a printout) is made anew, as every output is over a
		// file that is there (the file a link names: the link stays): the
		// old file stays whole until the new one takes its place
		if (is_writeable() && !is_readable() && creates_when_load_fails())
			plan.push_back(OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_REPLACE_WHOLE);
		else if (is_writeable() && !is_readable())
			plan.push_back(OPEN_FLAG_FOR_WRITE);
		if (is_readable())
			plan.push_back(OPEN_FLAG_FOR_READ);
	}
	return plan;
}

std::error_condition device_image_interface::open_image_file(std::string_view path, u32 flags)
{
	std::string revised;
	// The opener hands back the path it really used in revised, and the names are taken from that
	// one, not from the path asked for.
	std::error_condition const err = zippath_open_file(path, flags, m_file, revised);
	if (err)
	{
		osd_print_verbose("%s: error opening image file %s with flags=%08X (%s:%d %s)\n", device().tag(), path, flags, err.category().name(), err.value(), err.message());
		return err;
	}
	osd_print_verbose("%s: opened image file %s with flags=%08X\n", device().tag(), path, flags);
	m_readonly = !(flags & OPEN_FLAG_FOR_WRITE);
	// This flag, not the caller's wish, later decides between call_create and call_load. A
	// write-only output opened by a plain load carries OPEN_FLAG_MAKE_FILE and so goes through
	// call_create.
	m_created = (flags & OPEN_FLAG_MAKE_FILE) != 0;
	set_image_filename(revised);
	return std::error_condition();
}


//**************************************************************************
//  LOADING AND CREATING
//**************************************************************************

image_init_result device_image_interface::load(std::string_view path)
{
	// While the machine is starting the test fails and the mount goes on normally. Without the
	// second condition the mount made after the reset would ask for yet another reset.
	if (is_reset_on_load() && past_initialisation())
	{
		// the new machine mounts it from the option
		running_machine &machine = device().machine();
		machine.request_hard_reset();
		try
		{
			machine.options().image_option_by_name(m_instance_name).assign_value(path, true);
		}
		catch (std::out_of_range const &)
		{
		}
		m_option_pending_reset = true;
		// Pass here means the request was accepted: nothing has been mounted, and the current
		// medium stays in place until the reset.
		return IMAGE_INIT_PASS;
	}
	return load_or_create(path, false, 0, nullptr);
}

image_init_result device_image_interface::create(std::string_view path)
{
	return load_or_create(path, true, 0, nullptr);
}

image_init_result device_image_interface::create(std::string_view path, int format_index, image_option_values const *options)
{
	// A negative index stands for no choice and selects the first format.
	return load_or_create(path, true, (format_index < 0) ? 0 : format_index, options);
}

image_init_result device_image_interface::create_in_format(std::string_view path, image_device_format const *format, image_option_values const *options)
{
	// Formats are matched by address, so the pointer must come from this image's own formats().
	// Null or a foreign format leaves the index at 0, the first format.
	int index = 0;
	for (std::size_t i = 0; i < m_formats.size(); ++i)
		if (m_formats[i].get() == format)
			index = int(i);
	return load_or_create(path, true, index, options);
}

image_init_result device_image_interface::load_or_create(std::string_view path, bool create, int format_index, image_option_values const *options)
{
	// The device's unload step runs while the old file is still open and its names still stand, so
	// it can write back what it holds; clear() takes them away afterwards. The path must not be a
	// view of this image's own names, since they are emptied before it is used.
	if (exists())
		call_unload();
	clear();
	clear_error();
	// Arms complete_load, which does nothing unless this flag is set. After a successful open
	// during startup it stays set, so that the later call finds work to do.
	m_is_loading = true;
	set_image_filename(path);

	bool failed = false;
	if (core_manages_file())
	{
		for (u32 const flags : open_plan(create))
		{
			if (m_file)
				break;
			// Each attempt overwrites the error, so a success after a refused read/write attempt
			// leaves m_err clear, and after a run of failures the last reason is kept.
			m_err = open_image_file(path, flags);
			// only a missing file, a refused permission or a read-only file
			// system tries the next way
			if (m_err && (m_err != std::errc::no_such_file_or_directory) && (m_err != std::errc::permission_denied) && (m_err != std::errc::read_only_file_system))
				break;
		}
		if (!m_file)
		{
			if (!m_err)
				m_err = std::errc::no_such_file_or_directory;
			failed = true;
		}
	}

	if (!failed)
	{
		// Kept in members because complete_load may run much later. Only the pointer to the
		// options is stored, so the caller must keep them alive until that step has run.
		m_create_format = format_index;
		m_create_args = options;
		if (past_initialisation())
		{
			if (complete_load())
			{
				// the device's own message stays and is what error_text gives
				m_err = image_error::INTERNAL;
			}
			else
			{
				m_err = std::error_condition();
			}
		}
	}

	if (m_err)
	{
		// A failure during startup is not announced here; the caller learns of it from the result,
		// and the code stays readable because clear() leaves the error alone.
		if (past_initialisation())
			report_error(create, path);
		m_is_loading = false;
		clear();
		return IMAGE_INIT_FAIL;
	}
	return IMAGE_INIT_PASS;
}

void device_image_interface::report_error(bool create, std::string_view path)
{
	// Copied into a string of its own, since error_text returns a view into m_err_message.
	std::string const text(error_text());
	running_machine &machine = device().machine();
	if (machine.phase() == MACHINE_PHASE_RUNNING)
		machine.show_popup_message("Error: Unable to %s image '%s': %s", create ? "create" : "load", path, text);
	else
		osd_print_error("Error: Unable to %s image '%s': %s\n", create ? "create" : "load", path, text);
}

int device_image_interface::complete_load()
{
	// A second call, or one for an image with no pending mount, returns success without running
	// the device's step again.
	if (!m_is_loading)
		return 0;

	int result;
	// Hashes are computed before the device's step, so call_load can already look at them. An
	// image that needs no hashing passes this test as well.
	if (!ensure_hashes())
	{
		m_err = image_error::INVALIDIMAGE;
		result = 1;
	}
	else
	{
		result = m_created ? call_create(m_create_format, m_create_args) : call_load();
		// A device that fails without recording a code gets UNSPECIFIED. One that recorded a code
		// but no message has the text fetched now, because load_or_create replaces the code with
		// INTERNAL afterwards.
		if (result && !m_err)
			m_err = image_error::UNSPECIFIED;
		else if (result && m_err_message.empty())
			m_err_message = osd_error_text(m_err);   // the device's reason outlives its code
	}

	m_is_loading = false;
	m_create_format = 0;
	m_create_args = nullptr;
	return result;
}

void device_image_interface::unload()
{
	if (exists())
		call_unload();
	clear();
	clear_error();
}

std::error_condition device_image_interface::reopen_read_write(std::string_view path)
{
	// The old file is closed before the path is opened again. If that fails the image has no open
	// file, while its names and flags keep their former values.
	m_file.reset();
	std::string revised;
	std::error_condition const err = zippath_open_file(path, OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, m_file, revised);
	if (err)
		return err;
	m_readonly = false;
	m_created = true;
	set_image_filename(revised);
	return std::error_condition();
}


//**************************************************************************
//  HASHES
//**************************************************************************

bool device_image_interface::ensure_hashes()
{
	// Contents that can still change are not hashed, so only a read-only, uncreated file
	// qualifies. Software parts are left out too: load_software_files checks them against the
	// list. True means nothing went wrong, not that a hash exists.
	if (m_hash.has_crc() || !m_readonly || m_created || skips_content_hash() || m_software_part)
		return true;
	if (!m_file)
		return true;

	m_hash.reset();
	u64 length = 0;
	if (m_file->length(length))
		return false;
	// The header is cut to the file's length so the subtraction cannot wrap below zero. With a
	// 16-byte header, a file of 32784 bytes is hashed over 32768 bytes from offset 16, and one of
	// 10 bytes over none.
	u64 const skip = std::min<u64>(header_bytes_excluded_from_hash(), length);
	u64 actual = 0;
	return !m_hash.compute_from_file(*m_file, skip, length - skip, actual, "RS");
}

u32 device_image_interface::crc()
{
	// The result is ignored on purpose of the return value: a failed read and an image that is not
	// hashed both give 0.
	ensure_hashes();
	return m_hash.has_crc() ? m_hash.crc() : 0;
}

rom_hash_set device_image_interface::hash_of_file(util::random_read &file) const
{
	rom_hash_set result;
	u64 length = 0;
	if (file.length(length))
		return rom_hash_set();
	// Skips the same header as ensure_hashes, so the result can be compared with the hashes of a
	// mounted image. Failures return an empty set, not a partial one.
	u64 const skip = std::min<u64>(header_bytes_excluded_from_hash(), length);
	u64 actual = 0;
	if (result.compute_from_file(file, skip, length - skip, actual, "RS"))
		return rom_hash_set();
	return result;
}


//**************************************************************************
//  ERRORS AND SMALL SERVICES
//**************************************************************************

void device_image_interface::set_image_error(std::error_condition err, char const *message)
{
	// Clearing first keeps an older message from being paired with the new code. A null message
	// stays empty until error_text fills it from the code.
	clear_error();
	m_err = err;
	if (message)
		m_err_message = message;
}

std::string_view device_image_interface::error_text()
{
	// The text is stored on first use, and the returned view holds only until the message changes.
	// Without an error or a message it is empty.
	if (m_err && m_err_message.empty())
		m_err_message = osd_error_text(m_err);
	return m_err_message;
}

void device_image_interface::require_loaded_file() const
{
	// Tests the file and not exists(), because a mounted software part may have no open file.
	if (!m_file)
		throw emu_fatalerror("%s(%s): Illegal operation on unmounted image", device().type_shortname(), device().tag());
}

bool device_image_interface::has_file_type(std::string_view extension) const
{
	if (m_filetype.size() != extension.size())
		return false;
	// Only the image's own type is lower-cased, so the candidate must be given in lower case: type
	// "DSK" matches "dsk", but never "DSK". The cast to u8 matters because tolower is undefined
	// for negative values other than EOF.
	for (std::size_t i = 0; i < m_filetype.size(); i++)
		if (char(std::tolower(u8(m_filetype[i]))) != extension[i])
			return false;
	return true;
}

void device_image_interface::register_format(char const *name, char const *description, char const *extensions, char const *optspec)
{
	// Null texts become empty ones, as a string_view must not be built from a null pointer. The
	// order of registration fixes the format index, and the first format is the default of create.
	m_formats.push_back(std::make_unique<image_device_format>(name ? name : "", description ? description : "", extensions ? extensions : "", optspec ? optspec : ""));
}

software_item const *device_image_interface::loaded_software_item() const
{
	return m_software_part ? &m_software_part->item() : nullptr;
}

char const *device_image_interface::software_feature(std::string_view name) const
{
	return m_software_part ? m_software_part->feature_value(name) : nullptr;
}


//**************************************************************************
//  SOFTWARE PARTS
//**************************************************************************

software_part_info const *device_image_interface::find_software_item(std::string_view identifier, bool restrict_to_interface, software_list_device **list) const
{
	std::string list_name, item_name, part_name;
	if (!parse_software_identifier(identifier, &list_name, &item_name, &part_name))
		return nullptr;

	char const *const filter = restrict_to_interface ? softlist_interface_name() : nullptr;
	software_part_info const *found = nullptr;
	software_list_device *found_list = nullptr;
	visit_devices(device().mconfig().root_device(), [&] (device_t &candidate)
	{
		// The walk cannot be stopped from inside, so later devices are skipped once a part is
		// found: the first match in walk order wins.
		if (found)
			return;
		software_list_device *const swlist = dynamic_cast<software_list_device *>(&candidate);
		if (!swlist)
			return;

		// An identifier without a list name is looked for in each list.
		if (list_name.empty() || (list_name == swlist->list_name()))
		{
			if (software_item const *const item = swlist->find_item(item_name))
				found = item->find_part(part_name, filter);
		}
		// A two-part identifier can arrive as item and part. With item "games" and part "chess", a
		// list named "games" is searched for the item "chess", and any part that passes the filter
		// will do.
		if (!found && (item_name == swlist->list_name()))
		{
			// list:item
			if (software_item const *const item = swlist->find_item(part_name))
				found = item->find_part(std::string_view(), filter);
		}
		if (found)
			found_list = swlist;
	});

	if (list)
		*list = found_list;
	return found;
}

bool device_image_interface::load_software_part(std::string_view identifier)
{
	software_list_device *swlist = nullptr;
	// Set before the loader runs, and from here on exists() is true. swlist is filled whenever a
	// part is found, so it can be used without a test below.
	m_software_part = find_software_item(identifier, true, &swlist);
	if (!m_software_part)
	{
		software_list_device::print_approximate_matches(device().mconfig(), identifier, softlist_interface_name());
		return false;
	}

	software_item const &item = m_software_part->item();
	rom_entry const *const first = m_software_part->rom_entries().empty() ? nullptr : m_software_part->rom_entries().data();
	// The result is held back until the end: the compatibility warnings and the required software
	// below do not change it.
	bool const result = software_loader().load_part(*this, *swlist, item.short_name(), first);

	software_compatibility const compatibility = swlist->check_compatibility(*m_software_part);
	char const *const filter = swlist->filter() ? swlist->filter() : "";
	running_machine *const machine = device().machine_ptr();
	if (compatibility == software_compatibility::incompatible)
	{
		if (machine)
			machine->show_popup_message("WARNING! the set %s might not work on this system due to incompatible filter(s) '%s'\n", item.short_name(), filter);
		osd_print_warning("WARNING: the set %s might not work on this system due to incompatible filter(s) '%s'\n", item.short_name(), filter);
	}
	else if (compatibility == software_compatibility::not_compatible)
	{
		if (machine)
			machine->show_popup_message("WARNING! the set %s might not work on this system due to missing filter(s) '%s'\n", item.short_name(), filter);
		osd_print_warning("WARNING: the set %s might not work on this system due to missing filter(s) '%s'\n", item.short_name(), filter);
	}

	// software the part needs goes on a free image that takes it
	if (char const *const requirement = m_software_part->feature_value("requirement"))
	{
		std::string const required(requirement);
		// Searched without the interface filter, since the required part may belong on another
		// kind of image than this one.
		if (software_part_info const *const part = find_software_item(required, false))
			if (device_image_interface *const image = software_list_device::find_mountable_image(device().mconfig(), *part))
				image->load_software(required);
	}

	m_software_list_name = swlist->list_name();
	return result;
}

image_init_result device_image_interface::load_software(std::string_view software_name)
{
	if (is_reset_on_load() && past_initialisation())
	{
		running_machine &machine = device().machine();
		machine.request_hard_reset();
		try
		{
			machine.options().image_option_by_name(m_instance_name).assign_value(software_name, true);
		}
		catch (std::out_of_range const &)
		{
		}
		m_option_pending_reset = true;
		return IMAGE_INIT_PASS;
	}

	if (exists())
		call_unload();
	clear();
	clear_error();
	m_is_loading = true;

	if (!load_software_part(software_name))
	{
		// The flag is reset by hand because clear() does not touch it; left set, a later
		// complete_load would run the device's step with nothing mounted.
		m_is_loading = false;
		clear();
		return IMAGE_INIT_FAIL;
	}

	software_item const &item = m_software_part->item();
	// A software part has no host path of its own, so the short name stands in for the path and
	// for both base names.
	m_full_software_name = item.short_name();
	m_image_name = item.short_name();
	m_basename = item.short_name();
	m_basename_noext = item.short_name();

	if (item.long_name().empty() || item.publisher().empty() || item.year().empty())
		throw emu_fatalerror("Each entry in an XML list must have all of the following fields: description, publisher, year!\n");

	m_filetype.clear();
	// The search file exists only when load_software_files mounted something; the type then comes
	// from the file really opened, not from the short name.
	if (m_search_file)
	{
		std::string const &name = m_search_file->filename();
		std::size_t const dot = name.find_last_of('.');
		if (dot != std::string::npos)
			m_filetype = name.substr(dot + 1);
	}

	// During startup the call returns with m_is_loading still set, and complete_load finishes the
	// mount later. As clear() has reset m_created, that step is call_load and not call_create.
	if (past_initialisation() && complete_load())
	{
		// the device's step failed: nothing stays mounted, the error stays
		// recorded
		m_is_loading = false;
		clear();
		return IMAGE_INIT_FAIL;
	}
	return IMAGE_INIT_PASS;
}

bool device_image_interface::load_software_files(software_list_device &swlist, std::string_view item_name, rom_entry const *first)
{
	if (!first)
		return false;

	int problems = 0;
	bool result = false;
	for (rom_entry const *region = first_rom_region(first); region; region = next_rom_region(region))
	{
		// the region's first file; a region whose next entry is another
		// region, the end or a parameter has none
		rom_entry const *romp = region + 1;
		// Entries of other kinds between the region and its first file are stepped over; the end
		// marker stops the scan, so it cannot run past the list.
		while (!romp->is_file() && !romp->is_region() && !romp->is_end() && !romp->is_parameter())
			++romp;
		if (!romp->is_file())
			continue;

		software_item const *const item = swlist.find_item(item_name);
		if (!item)
			return false;
		if (item->support() == software_support::partial)
			osd_print_error("WARNING: support for software %s (in list %s) is only partial\n", item_name, swlist.list_name());
		else if (item->support() == software_support::no)
			osd_print_error("WARNING: support for software %s (in list %s) is only preliminary\n", item_name, swlist.list_name());

		rom_hash_set hashes;
		hashes.parse_internal_text(romp->hashdata());

		std::vector<std::string> paths = rom_loader::software_search_path(swlist, *item);
		if (device_t const *const owner = swlist.owner())
		{
			// The owner's folders come after the list's own, so a file found in the list's folders
			// is preferred.
			std::vector<std::string> const more = owner->rom_search_paths();
			paths.insert(paths.end(), more.begin(), more.end());
		}

		char const *const rompath = device().mconfig().options().value_text("rompath");
		auto file = std::make_unique<emu_file>(OPEN_FLAG_FOR_READ, emu_file::no_search_paths());
		file->add_search_paths(std::string_view(rompath ? rompath : ""), paths, OPEN_FLAG_FOR_READ);
		file->set_media_path_count(1);

		std::string const &name = romp->name();
		std::error_condition err;
		if (unsafe_file_name(name))
			err = std::errc::no_such_file_or_directory;
		else
			err = hashes.has_crc() ? file->open_with_crc(name, hashes.crc()) : file->open(name);

		if (err)
		{
			std::string text = util::string_format("%s: error opening image file %s: %s (%s:%d)", device().tag(), name, osd_error_text(err), err.category().name(), err.value());
			if (!paths.empty())
			{
				text.append(" (tried in");
				for (std::string const &path : paths)
					text.append(" ").append(path);
				text.append(")");
			}
			osd_print_error("%s\n", text);
			// a file opened for an earlier region stays in use
			continue;
		}

		// A wrong length or checksum is counted and reported, but the file is mounted all the
		// same.
		problems += verify_length_and_hash(file.get(), name, romp->length(), hashes);

		// the image forwards to the newest file; the one before it goes
		util::core_file::ptr proxy;
		if (!util::core_file::open_forwarding(static_cast<util::core_file &>(*file), proxy))
		{
			// The order matters when an earlier region has left a file: the old forwarding file
			// must be gone before the search file it reads through is destroyed. With several
			// regions the last file opened is the one that stays mounted.
			m_file = std::move(proxy);
			m_search_file = std::move(file);
			result = true;
		}
	}

	if (problems > 0)
		osd_print_error("WARNING: the software item might not run correctly.\n");
	return result;
}

int device_image_interface::verify_length_and_hash(emu_file *file, std::string_view name, u64 expected_length, rom_hash_set const &expected)
{
	if (!file)
		return 0;

	int count = 0;
	u64 const actual = file->size();
	if (actual != expected_length)
	{
		osd_print_error("%s WRONG LENGTH (expected: %d found: %d)\n", name, expected_length, actual);
		++count;
	}

	// Only the hash types the list gives are computed, so the comparison below is between like
	// sets.
	rom_hash_set const found = file->file_hashes(expected.hash_types_text());
	// Tested first because an undumped file has no hashes to compare with. Neither this note nor
	// the redump note adds to the count, so only real mismatches lead to the final warning.
	if (expected.no_dump())
	{
		osd_print_error("%s NO GOOD DUMP KNOWN\n", name);
	}
	else if (!(expected == found))
	{
		osd_print_error("%s WRONG CHECKSUMS:\n", name);
		osd_print_error("    EXPECTED: %s\n", expected.as_macro_text());
		osd_print_error("       FOUND: %s\n", found.as_macro_text());
		++count;
	}
	else if (expected.bad_dump())
	{
		osd_print_error("%s NEEDS REDUMP\n", name);
	}
	// Between 0 and 2: a file of 16384 bytes where 32768 are expected, with a different checksum,
	// gives 2.
	return count;
}
