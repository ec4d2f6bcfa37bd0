// Image manager: the machine-level side of the image devices.
//
// It mounts the images named by the options while the machine starts (a
// failure ends the run with exit code 4), finishes those loads once every
// device has started, remembers each image's folder in the system's
// configuration file ("image_directories"), writes the mounted images back
// into the options when the machine exits (and into the system's INI file
// when "writeconfig" is on), and gives the folder a file selector starts in.
#pragma once

#include "emufwd.h"

#include <string>

class core_options;
class xml_tree_node;
enum class config_pass : int;
enum class config_match : int;
struct game_driver;

class image_manager
{
public:
	// mounts the images the options name and registers the configuration
	// section; throws emu_fatalerror (exit code 4) when one cannot be mounted
	explicit image_manager(running_machine &machine);

	image_manager(image_manager const &) = delete;
	image_manager &operator=(image_manager const &) = delete;

	running_machine &machine() const { return m_machine; }

	// the device steps of the loads begun at construction; registers the
	// exit step
	void load_images_after_start();
	// exit: the options are written back, then every image is unloaded
	void unload_all();
	// at the end of a run that ended with an error before the images were
	// unloaded: the outputs replace no file that was there
	void keep_outputs_of_a_failed_run();
	void store_image_options();

	// the folder a file selector starts in when an image has none yet
	std::string initial_working_directory();

private:
	void config_load(config_pass kind, config_match match, xml_tree_node const *node);
	void config_save(config_pass kind, xml_tree_node *node);
	bool try_change_working_directory(std::string &directory, std::string const &subdir);

	running_machine &m_machine;
};

// Writes every option as INI text to the file ("%s.ini" of the system's
// short name when a system is given) along "inipath"; 0 when written, 1 when
// the file could not be opened.
int write_config(core_options &options, char const *filename, game_driver const *system);
