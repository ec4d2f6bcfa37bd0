// Per-system configuration files.

#include "runtime/config.h"

#include "runtime/lostoutput.h"
#include "device/device.h"
#include "runtime/drivenum.h"
#include "runtime/driver.h"
#include "emucore.h"
#include "runtime/emuopts.h"
#include "runtime/filereplace.h"
#include "media/fileio.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"

#include "corefile.h"
#include "osdentry.h"
#include "osdprint.h"
#include "osdfile.h"
#include "xmlfile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

constexpr u32 LOAD_FLAGS = OPEN_FLAG_FOR_READ;
constexpr u32 SAVE_FLAGS = OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS;

// a file that could not be used when loading is kept under this suffix
// instead of being replaced
constexpr char const REJECTED_SUFFIX[] = ".bad";

// the file name part of a source path: after the last '/', else after the
// last '\', else after the last ':'
std::string_view source_file_name(char const *path)
{
	if (!path)
		return std::string_view();
	std::string_view const text(path);
	for (char const separator : { '/', '\\', ':' })
	{
		std::size_t const pos = text.rfind(separator);
		if (pos != std::string_view::npos)
			return text.substr(pos + 1);
	}
	return text;
}

// how many copies of a file that could not be used are kept beside it
constexpr int MAX_KEPT_COPIES = 100;

// the longest configuration file read: far more than any written here or
// by hand
constexpr u64 MAX_FILE_LENGTH = 4 * 1024 * 1024;

// a host file's bytes, or none when it cannot be read
std::optional<std::string> contents_of(std::string const &path)
{
	std::ifstream file(std::filesystem::path(path), std::ios::binary);
	if (!file)
		return std::nullopt;
	std::ostringstream bytes;
	bytes << file.rdbuf();
	if (file.bad())
		return std::nullopt;
	return std::move(bytes).str();
}

bool is_empty_element(xml_tree_node const &node)
{
	return node.get_value().empty() && !node.get_first_child() && node.attributes().empty();
}

} // anonymous namespace


//**************************************************************************
//  CONSTRUCTION AND SECTIONS
//**************************************************************************

config_file_manager::config_file_manager(running_machine &machine)
	: m_machine(machine)
	, m_kept_default(nullptr, &config_file_manager::free_document)
	, m_kept_system(nullptr, &config_file_manager::free_document)
	, m_system_lookup(
			[] (char const *name) -> game_driver const *
			{
				int const index = system_list::find_index(name);
				return (index >= 0) ? &system_list::driver(std::size_t(index)) : nullptr;
			})
{
}

config_file_manager::~config_file_manager()
{
}

void config_file_manager::free_document(xml_tree_node *document)
{
	if (document)
		document->free_document();
}

void config_file_manager::register_section(std::string_view name, config_section_loader load, config_section_saver save)
{
	// a multimap inserts an equal key after the ones already there, so
	// handlers of one name keep their order of registration
	m_sections.emplace(std::string(name), section_handlers{ std::move(load), std::move(save) });
}

void config_file_manager::load_pass(config_pass type)
{
	for (auto const &section : m_sections)
		section.second.load(type, config_match::DEFAULT, nullptr);
}

void config_file_manager::save_pass(config_pass type)
{
	for (auto const &section : m_sections)
		section.second.save(type, nullptr);
}


//**************************************************************************
//  LOADING
//**************************************************************************

bool config_file_manager::read_all_files()
{
	emu_options &options = m_machine.config().options();
	game_driver const &system = m_machine.system();

	load_pass(config_pass::INIT);

	// a controller file asked for by name must be there
	char const *const controller = options.ctrlr();
	if (controller && *controller)
	{
		emu_file file(options.ctrlr_path(), LOAD_FLAGS);
		if (!load_file(system, file, std::string(controller) + ".cfg", config_pass::CONTROLLER))
			throw emu_fatalerror("Could not load controller configuration file %s.cfg", controller);
	}

	{
		emu_file file(options.cfg_directory(), LOAD_FLAGS);
		load_file(system, file, "default.cfg", config_pass::DEFAULT);
	}

	bool loaded;
	{
		emu_file file(options.cfg_directory(), LOAD_FLAGS);
		loaded = load_file(system, file, std::string(system.name) + ".cfg", config_pass::SYSTEM);
	}

	load_pass(config_pass::FINAL);
	return loaded;
}

bool config_file_manager::load_file(game_driver const &system, emu_file &file, std::string_view name, config_pass type)
{
	std::string const filename(name);
	std::error_condition const err = file.open(filename);
	if (err == std::errc::no_such_file_or_directory)
	{
		osd_print_verbose("Configuration file %s not found\n", filename);
		return false;
	}
	if (err)
	{
		osd_print_warning("Error opening configuration file %s (%s)\n", filename, osd_error_text(err));
		return false;
	}

	// the settings are the runner's own: a file reached through a link
	// that another user made in a sticky folder every user may write is
	// not taken as them, as nothing is written through such a link
	std::string const &opened_path = file.fullpath();
	if (osd_planted_link_on_the_way(opened_path))
	{
		osd_print_warning("Configuration file %s is not read: %s; its settings are not used\n", opened_path, osd_error_text(osd_planted_link_error()));
		return false;
	}

	// the null device is how a user keeps no settings: there is nothing to
	// read, and nothing to say
	if (osd_names_null_device(opened_path))
	{
		osd_print_verbose("Configuration file %s is the null device: no settings are read\n", opened_path);
		return false;
	}

	// a FIFO or a device there (a link to /dev/zero) could be read without
	// end, or wait for a writer: such a file is refused before any of it
	// is read.  The node stays as it is, and no settings are written over
	// it (the replacement refuses it); a file too long is kept aside as
	// one that could not be used
	std::string const refusal = stored_file_refusal(file, MAX_FILE_LENGTH);
	if (!refusal.empty())
	{
		osd_print_warning("Configuration file %s is not read: %s; its settings are not used\n", file.fullpath(), refusal);
		std::string const &path = file.fullpath();
		util::core_file &opened = file;
		if (!opened.is_stream() && std::none_of(m_rejected.begin(), m_rejected.end(), [&path] (rejected_file const &rejected) { return rejected.path == path; }))
			m_rejected.push_back(rejected_file{ path, std::string(), true });
		return false;
	}

	osd_print_verbose("Attempting to parse: %s\n", filename);
	return apply_document(system, file, type);
}

bool config_file_manager::apply_document(game_driver const &system, emu_file &file, config_pass type)
{
	std::string const &filename = file.filename();

	// a file that cannot be used is remembered, so that saving the settings
	// puts it aside instead of overwriting what the user may want back
	auto const reject =
			[this, &file] ()
			{
				std::string const &path = file.fullpath();
				bool const known = std::any_of(m_rejected.begin(), m_rejected.end(), [&path] (rejected_file const &rejected) { return rejected.path == path; });
				// the bytes this run read, from the file it has open: the name
				// may already hold another run's settings
				if (known || path.empty())
					return false;
				u64 const length = file.size();
				std::string contents(size_t(length), '\0');
				if (!file.seek(0, SEEK_SET) && (file.read(contents.data(), u32(length)) == length))
					m_rejected.push_back(rejected_file{ path, std::move(contents) });
				return false;
			};

	xml_parse_error parse_error;
	xml_parse_options parse_options;
	parse_options.error = &parse_error;
	document_ptr const document(xml_tree_node::load_from_file(file, &parse_options), &config_file_manager::free_document);
	if (!document)
	{
		osd_print_warning("Error parsing XML configuration file %s\n", filename);
		if (parse_error.message)
			osd_print_warning("%s: %s at line %d, column %d; the file is left as it is and its settings are not used\n", filename, parse_error.message, parse_error.line, parse_error.column);
		return reject();
	}

	xml_tree_node const *const root = document->first_child_named("vornconfig");
	if (!root)
	{
		osd_print_warning("Could not find root vornconfig element in configuration file %s\n", filename);
		return reject();
	}

	int const version = int(root->attribute_as_integer("version", 0));
	if (version != CONFIG_VERSION)
	{
		osd_print_warning("Configuration file %s has unsupported version %d\n", filename, version);
		return reject();
	}

	std::string_view const source = source_file_name(system.type.source);
	int applied = 0;
	for (xml_tree_node const *node = root->first_child_named("system"); node; node = node->next_sibling_named("system"))
	{
		char const *const name = node->attribute_text("name", "");
		config_match level;

		switch (type)
		{
		case config_pass::CONTROLLER:
			if (!std::strcmp(name, "default"))
			{
				level = config_match::DEFAULT;
				osd_print_verbose("Applying default configuration from controller configuration file %s\n", filename);
			}
			else if (!std::strcmp(name, system.name))
			{
				level = config_match::SYSTEM;
				osd_print_verbose("Applying configuration for system %s from controller configuration file %s\n", name, filename);
			}
			else if (!source.empty() && (source == name))
			{
				level = config_match::SOURCE;
				osd_print_verbose("Applying configuration for source file %s from controller configuration file %s\n", name, filename);
			}
			else
			{
				// the parent, or the parent's own parent
				game_driver const *ancestor = m_system_lookup(system.parent);
				if (ancestor && std::strcmp(name, ancestor->name))
					ancestor = m_system_lookup(ancestor->parent);
				if (!ancestor || std::strcmp(name, ancestor->name))
					continue;
				level = (ancestor->flags & MACHINE_IS_BIOS_ROOT) ? config_match::BIOS : config_match::PARENT;
				osd_print_verbose("Applying configuration for parent/BIOS %s from controller configuration file %s\n", name, filename);
			}
			break;

		case config_pass::DEFAULT:
			if (std::strcmp(name, "default"))
			{
				osd_print_verbose("Ignoring configuration for system %s in default configuration file %s\n", name, filename);
				continue;
			}
			level = config_match::DEFAULT;
			break;

		case config_pass::SYSTEM:
			if (std::strcmp(name, system.name))
			{
				osd_print_verbose("Ignoring configuration for system %s in system configuration file %s\n", name, filename);
				continue;
			}
			level = config_match::SYSTEM;
			break;

		default:
			continue;
		}

		apply_system_element(type, level, *node);
		++applied;

		if (type == config_pass::DEFAULT)
			keep_unclaimed_sections(m_kept_default, *node);
		else if (type == config_pass::SYSTEM)
			keep_unclaimed_sections(m_kept_system, *node);
	}

	return applied > 0;
}

void config_file_manager::apply_system_element(config_pass type, config_match level, xml_tree_node const &system_node)
{
	for (auto const &section : m_sections)
		section.second.load(type, level, system_node.first_child_named(section.first));
}

void config_file_manager::keep_unclaimed_sections(document_ptr &kept, xml_tree_node const &system_node)
{
	for (xml_tree_node const *child = system_node.get_first_child(); child; child = child->get_next_sibling())
	{
		if (m_sections.find(child->get_name()) != m_sections.end())
			continue;
		if (!kept)
		{
			kept.reset(xml_tree_node::create_document());
			if (!kept)
				return;
		}
		child->clone_into(*kept);
	}
}

bool config_file_manager::copy_kept_sections(xml_tree_node const *kept, xml_tree_node &system_node) const
{
	if (!kept)
		return true;
	for (xml_tree_node const *child = kept->get_first_child(); child; child = child->get_next_sibling())
		if (!child->clone_into(system_node))
			return false;
	return true;
}


//**************************************************************************
//  SAVING
//**************************************************************************

void config_file_manager::write_all_files()
{
	save_pass(config_pass::INIT);
	write_file("default.cfg", config_pass::DEFAULT);
	write_file(std::string(m_machine.system().name) + ".cfg", config_pass::SYSTEM);
	save_pass(config_pass::FINAL);
}

bool config_file_manager::write_file(std::string const &name, config_pass type)
{
	// (A machine that ends after the exit's forced bound writes no
	// settings: the file's hold gives way to the exit at once.)
	// The settings go to a file beside the real one, which is replaced only
	// once the new file is complete and reads back as a configuration
	// file: a full disk or a failure part-way never costs the settings
	// that were there.
	// A failure is said with its reason: at the exit of a run without a
	// window nothing else would tell that the settings were not kept.
	// An exit at once (a forced exit) removes the file beside the real one.
	file_replacement replacement;
	{
		std::string const path = emu_file(m_machine.config().options().cfg_directory(), SAVE_FLAGS).first_path(name);
		// a character device (a terminal, /dev/null to keep nothing) is
		// written into, as every output is: it has nothing to replace, and
		// nothing written there reads back
		std::error_code ec;
		if (std::filesystem::status(std::filesystem::path(path), ec).type() == std::filesystem::file_type::character)
			return write_into_device(name, path, type);
		emu_file file(SAVE_FLAGS);
		// (a device or a FIFO of that name is refused before anything is
		// made, and stays as it is)
		std::error_condition err = replacement.create(path, [&file] (std::string const &temporary) { return file.open(temporary); });
		if (err)
		{
			report_lost_output("Configuration file %s was not written: %s%s\n", name, osd_error_text(err), replacement.left_text());
			return false;
		}

		// removed when closed unless it was written completely, also when a
		// handler throws
		file.delete_when_closed(!replacement.writes_in_place());
		bool const built = write_document(file, type);
		util::core_file &written = file;
		err = written.text_write_error();
		if (!err)
			err = written.flush();
		if (err)
		{
			// the host's reason: a full disk is "No space left on device"
			report_lost_output("Configuration file %s was not written: %s%s\n", name, osd_error_text(err), replacement.left_text());
			return false;
		}
		if (!built)
		{
			report_lost_output("Configuration file %s was not written: its settings could not be written completely%s\n", name, replacement.left_text());
			return false;
		}
		file.delete_when_closed(false);
	}

	bool complete = false;
	std::string const temporary_path = replacement.temporary_path();
	std::string const final_path = replacement.final_path();
	{
		util::core_file::ptr check;
		if (std::error_condition const err = util::core_file::open_file(temporary_path, OPEN_FLAG_FOR_READ, check))
		{
			report_lost_output("Configuration file %s was not written: what was written could not be read back: %s%s\n", final_path, osd_error_text(err), replacement.left_text());
		}
		else if (check)
		{
			document_ptr const document(xml_tree_node::load_from_file(*check, nullptr), &config_file_manager::free_document);
			xml_tree_node const *const root = document ? document->first_child_named("vornconfig") : nullptr;
			complete = root && root->first_child_named("system");
			if (!complete)
				report_lost_output("Configuration file %s was not written: what was written does not read back as a configuration%s\n", final_path, replacement.left_text());
		}
	}

	if (complete)
	{
		auto const rejected = std::find_if(m_rejected.begin(), m_rejected.end(), [&final_path] (rejected_file const &file) { return file.path == final_path; });
		if (rejected != m_rejected.end())
		{
			complete = put_aside(*rejected);
			if (complete)
				m_rejected.erase(rejected);
		}
	}
	if (complete)
	{
		if (replacement.replace())
		{
			report_lost_output("Configuration file %s was not written: %s\n", final_path, replacement.failure_text());
			complete = false;
		}
	}
	return complete;
}

bool config_file_manager::write_into_device(std::string const &name, std::string const &path, config_pass type)
{
	// (a link to it that another user planted is refused by the open)
	emu_file file(SAVE_FLAGS);
	std::error_condition err = file.open(path);
	bool built = false;
	if (!err)
	{
		built = write_document(file, type);
		util::core_file &written = file;
		err = written.text_write_error();
		if (!err)
			err = written.flush();
	}
	if (err)
	{
		// the host's reason: /dev/full is "No space left on device"
		report_lost_output("Configuration file %s was not written: %s\n", name, osd_error_text(err));
		return false;
	}
	if (!built)
	{
		report_lost_output("Configuration file %s was not written: its settings could not be written completely\n", name);
		return false;
	}
	return true;
}

// The file that could not be used, if it is still the one there (another
// run that read it too may have replaced it with its own settings by now),
// is kept under a name of its own: "<name>.bad", or "<name>.2.bad" and on
// when that is taken, so that no file kept before, nor another run's, is
// ever overwritten.  The name is made anew with the bytes that were read
// (the host refuses it when the name exists), a file of its own: a second
// link would be the very file the new settings go into where they are
// written in place (a file with another link, another owner).  What was
// refused unread (a file too long) is kept itself, as a second link to
// it.  What the name holds then is checked against what was read, and
// anything else is taken back.  The new settings then take the original
// name only.
bool config_file_manager::put_aside(rejected_file const &rejected)
{
	// what the name holds is still the file refused, by its contents or,
	// for one refused unread, by its length, more than the program writes
	auto const still_rejected = [&rejected] (std::string const &path)
	{
		std::error_code ec;
		std::filesystem::file_status const status = std::filesystem::status(path, ec);
		if (ec || !std::filesystem::exists(status))
			return false;
		if (!rejected.unread)
		{
			// what was read was a regular file: anything else there now is
			// another (and reading it might not end)
			if (!std::filesystem::is_regular_file(status))
				return false;
			std::optional<std::string> const now = contents_of(path);
			return now && (*now == rejected.contents);
		}
		if (!std::filesystem::is_regular_file(status))
			return false;
		std::uintmax_t const length = std::filesystem::file_size(path, ec);
		return !ec && (length > MAX_FILE_LENGTH);
	};
	if (!still_rejected(rejected.path))
		return true;
	std::error_code ec;
	for (int copy = 1; copy <= MAX_KEPT_COPIES; copy++)
	{
		std::string const backup = (copy == 1) ? (rejected.path + REJECTED_SUFFIX) : (rejected.path + "." + std::to_string(copy) + REJECTED_SUFFIX);
		// already kept under this name, by this run's earlier save or by
		// another run
		if (std::filesystem::equivalent(rejected.path, backup, ec))
			return true;
		ec.clear();
		// a link to a regular file keeps that file, which the new settings
		// replace, and stays a link
		std::error_condition err;
		if (rejected.unread)
		{
			// what was refused unread is kept itself, as a second link
			std::filesystem::create_hard_link(rejected.path, backup, ec);
			err = ec.default_error_condition();
		}
		else
		{
			// the bytes that were read, as a file of their own made anew
			// (the host refuses the name when it exists): a second link
			// would be the very file the new settings are written into
			// when the file is written in place
			osd_file::ptr copy;
			err = osd_create_exclusive(backup, rejected.path, copy);
			std::uint32_t written = 0;
			if (!err)
				err = copy->write_at(rejected.contents.data(), 0, std::uint32_t(rejected.contents.size()), written);
			if (!err)
				err = copy->flush_buffers();
			copy.reset();
			if (err && (err != std::errc::file_exists))
				osd_delete_file(backup);
		}
		if (err == std::errc::file_exists)
			continue;
		if (err)
		{
			report_lost_output("Configuration file %s was not written: the one it replaces could not be kept as %s: %s\n", rejected.path, backup, osd_error_text(err));
			return false;
		}
		if (!still_rejected(backup))
		{
			// another run replaced the file meanwhile: what is linked is
			// its, and the rejected one is gone already
			std::filesystem::remove(backup, ec);
			return true;
		}
		osd_print_warning("Configuration file %s could not be used and was kept as %s\n", rejected.path, backup);
		return true;
	}
	report_lost_output("Configuration file %s was not written: the one it replaces could not be kept: %d copies are kept already\n", rejected.path, MAX_KEPT_COPIES);
	return false;
}

bool config_file_manager::write_document(emu_file &file, config_pass type)
{
	document_ptr const document(xml_tree_node::create_document(), &config_file_manager::free_document);
	if (!document)
		return false;

	xml_tree_node *const root = document->append_child("vornconfig");
	if (!root)
		return false;
	root->store_attribute_integer("version", CONFIG_VERSION);

	xml_tree_node *const system_node = root->append_child("system");
	if (!system_node)
		return false;
	system_node->store_attribute("name", (type == config_pass::DEFAULT) ? "default" : m_machine.system().name);

	for (auto const &section : m_sections)
	{
		xml_tree_node *const element = system_node->append_child(section.first.c_str());
		if (!element)
			return false;
		section.second.save(type, element);
		if (is_empty_element(*element))
			element->remove();
	}

	if (!copy_kept_sections((type == config_pass::DEFAULT) ? m_kept_default.get() : m_kept_system.get(), *system_node))
		return false;

	document->save_to_file(file);
	return true;
}
