// The image control: a menu that shows nothing of its own and runs, each
// time it becomes the top menu, one step of mounting, creating or emptying
// one image device: it pushes the file selector, the software list menus,
// the name entry, the overwrite question or the floppy format, content and
// access-mode choices, reads what they left behind, acts, and pops itself.
#pragma once

#include "menu.h"

#include "imagedev/floppy.h"

#include <string>

class device_image_interface;
class software_item;
class software_list_device;
class software_part_info;

namespace ui {

class menu_control_device_image : public menu
{
public:
	// the steps of the flow; 13 is not used
	enum flow_state : s32
	{
		CHOOSE_FILE = 0, CHOOSE_OTHER_PART, CHOOSE_SOFTWARE_LIST, ITEM_CHOSEN, PART_CHOSEN, OTHER_PART_CHOSEN,
		FILE_CHOSEN, CHECK_TARGET, OVERWRITE_ANSWERED, NAME_ENTERED, CREATE_IMAGE, SOFTWARE_LIST_CHOSEN,
		FORMAT_CHOSEN, CONTENT_CHOSEN = 14, ACCESS_MODE_CHOSEN
	};

	menu_control_device_image(vorn_ui_manager &ui, render_container &container, device_image_interface &image);

	s32 state() const { return m_flow_state; }
	std::string const &browse_directory() const { return m_browse_directory; }
	std::string const &chosen_file() const { return m_chosen_file; }

protected:
	void menu_activated() override;
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

	virtual void load_image_file(std::string const &path);
	void load_software_part();
	void reactivate(s32 state) { m_flow_state = state; menu_activated(); }

	s32 m_sub_result = -1;
	s32 m_flow_state = CHOOSE_FILE;
	device_image_interface &m_image;
	std::string m_browse_directory;
	std::string m_chosen_file;
	bool m_name_accepted = false;
	bool m_overwrite_accepted = false;
	software_item const *m_chosen_item = nullptr;
	software_part_info const *m_chosen_part = nullptr;
	software_list_device *m_chosen_list = nullptr;
	std::string m_chosen_item_name;
};

class menu_control_floppy_image : public menu_control_device_image
{
public:
	menu_control_floppy_image(vorn_ui_manager &ui, render_container &container, device_image_interface &image);

	std::string const &source_path() const { return m_source_path; }
	std::string const &target_path() const { return m_target_path; }

protected:
	void menu_activated() override;
	void load_image_file(std::string const &path) override;

private:
	std::vector<floppy_image_device::fs_choice const *> creation_choices() const;
	void load_or_create_floppy();

	floppy_image_device &m_floppy;
	floppy_image_format_t const *m_identified_format = nullptr;
	floppy_image_format_t const *m_save_format = nullptr;
	floppy_image_device::fs_choice const *m_initial_content = nullptr;
	std::string m_source_path;
	std::string m_target_path;
};

} // namespace ui
