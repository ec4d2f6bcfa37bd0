// Per-system configuration files: the settings a user changes while a system
// runs, kept between runs in small XML files.
//
// Each service with settings registers a named section with a load handler
// and a save handler; the manager reads and writes the files, finds each
// section's element and hands it to the handlers.  A file looks like
//
//   <vornconfig version="10">
//       <system name="nabupc">
//           <counters> ... </counters>
//       </system>
//   </vornconfig>
#pragma once

#include "emufwd.h"
#include "delegate.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class emu_file;
class xml_tree_node;


// which file or pass a load or save call is about
enum class config_pass : int
{
	INIT = 0,       // first pass, before any file, no element
	CONTROLLER,     // the controller file named by the "ctrlr" option
	DEFAULT,        // default.cfg
	SYSTEM,         // the system's own file
	FINAL           // last pass, after every file, no element
};

// how specific the applied "system" element is
enum class config_match : int
{
	DEFAULT = 0,    // "default"
	SOURCE,         // the system's source file
	BIOS,           // the BIOS set the system belongs to
	PARENT,         // the system's parent or grandparent
	SYSTEM          // the system itself
};

using config_section_loader = delegate<void (config_pass, config_match, xml_tree_node const *)>;
using config_section_saver = delegate<void (config_pass, xml_tree_node *)>;


class config_file_manager
{
public:
	// the only version of the file format this manager reads and writes
	static constexpr int CONFIG_VERSION = 10;

	// finds a system record by short name; none when there is no such system
	using system_lookup = std::function<game_driver const *(char const *name)>;

	explicit config_file_manager(running_machine &machine);
	~config_file_manager();

	config_file_manager(config_file_manager const &) = delete;
	config_file_manager &operator=(config_file_manager const &) = delete;

	running_machine &machine() const { return m_machine; }

	// adds a section; a name may be registered more than once, and every
	// handler pair of it is called, in order of registration
	void register_section(std::string_view name, config_section_loader load, config_section_saver save);

	// the controller file, default.cfg and the system's file, framed by the
	// init and final passes; true when the system's own file applied
	bool read_all_files();
	// default.cfg and the system's file, framed by the init and final passes
	void write_all_files();

	// one file, opened by name through the file object; false when it is
	// missing, unreadable, not a configuration file or applies nothing
	bool load_file(game_driver const &system, emu_file &file, std::string_view name, config_pass type);
	// the open file: every "system" element that applies to the system
	bool apply_document(game_driver const &system, emu_file &file, config_pass type);
	// one document with one "system" element; false, writing nothing, when
	// the document cannot be built
	bool write_document(emu_file &file, config_pass type);

	// elements of an applied "system" element that no section claims are
	// kept and written back after the registered sections
	void keep_unclaimed_sections(std::unique_ptr<xml_tree_node, void (*)(xml_tree_node *)> &kept, xml_tree_node const &system_node);
	bool copy_kept_sections(xml_tree_node const *kept, xml_tree_node &system_node) const;

	// the lookup of a parent or BIOS by name (by default the built-in
	// system list); tools and tests with their own systems replace it
	void set_system_lookup(system_lookup lookup) { m_system_lookup = std::move(lookup); }

	// what was kept, for inspection
	xml_tree_node const *kept_default() const { return m_kept_default.get(); }
	xml_tree_node const *kept_system() const { return m_kept_system.get(); }

private:
	using document_ptr = std::unique_ptr<xml_tree_node, void (*)(xml_tree_node *)>;
	struct section_handlers
	{
		config_section_loader load;
		config_section_saver save;
	};

	static void free_document(xml_tree_node *document);

	void load_pass(config_pass type);
	void save_pass(config_pass type);
	void apply_system_element(config_pass type, config_match level, xml_tree_node const &system_node);
	bool write_file(std::string const &name, config_pass type);
	// the settings written straight into a character device of the name
	bool write_into_device(std::string const &name, std::string const &path, config_pass type);

	running_machine &m_machine;
	std::multimap<std::string, section_handlers, std::less<>> m_sections;
	document_ptr m_kept_default;
	document_ptr m_kept_system;
	system_lookup m_system_lookup;

	// files that were found but could not be used, by full path with what
	// they held: such a file is put aside under a name of its own rather
	// than overwritten when the settings are saved, if it is still there.
	// One that was not read at all for being far too long is known by
	// that instead: no run writes such a file.  (One that is not a regular
	// file is not put aside: it stays; a character device is written
	// into, and nothing else is written over it.)
	struct rejected_file
	{
		std::string path;
		std::string contents;
		bool unread = false;
	};
	std::vector<rejected_file> m_rejected;

	bool put_aside(rejected_file const &rejected);
};
