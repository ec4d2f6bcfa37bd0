// The image control flow, with its floppy variant.

#include "imgcntrl.h"

#include "filecreate.h"
#include "filesel.h"
#include "swlist.h"

#include "info/audit.h"

#include "emucore.h"
#include "media/diimage.h"
#include "media/image.h"
#include "runtime/drivenum.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "softlist_dev.h"

#include "osdfile.h"

#include "flopimg.h"
#include "language.h"
#include "strformat.h"
#include "zippath.h"

namespace ui {

//**************************************************************************
//  ANY IMAGE
//**************************************************************************

menu_control_device_image::menu_control_device_image(vorn_ui_manager &ui, render_container &container, device_image_interface &image)
	: menu(ui, container)
	, m_image(image)
{
	// The list is looked up by its name. Without one m_chosen_list stays null, and a part chosen
	// later cannot be loaded: load_software_part() then goes to SOFTWARE_LIST_CHOSEN, which pops
	// the menu.
	if (!image.software_list_name().empty())
		m_chosen_list = software_list_device::lookup_list(machine().config(), image.software_list_name());
	m_chosen_item = image.loaded_software_item();
	m_chosen_part = image.part_entry();

	// The device's own folder has precedence. When it has none, the initial one is used and also
	// stored in the device, which then has a folder from here on.
	auto const working_directory = [this] ()
	{
		m_browse_directory = m_image.working_directory();
		if (m_browse_directory.empty())
		{
			m_browse_directory = machine().image().initial_working_directory();
			m_image.set_working_directory(m_browse_directory);
		}
	};

	// A mounted software item starts the flow at the choice among its parts; otherwise it starts
	// at the file selector, in the folder of the mounted file if there is one.
	if (m_chosen_item)
	{
		m_flow_state = CHOOSE_OTHER_PART;
		working_directory();
	}
	else
	{
		m_flow_state = CHOOSE_FILE;
		if (image.exists() && !image.filename().empty())
		{
			m_chosen_file = image.filename();
			m_browse_directory = zippath_parent_directory(m_chosen_file);
		}
		else
		{
			working_directory();
		}
		// Opening the folder is a test that it still exists and can be read. On failure browsing
		// starts in the current directory, or keeps the folder as it was when even that has no
		// absolute path.
		util::zippath_directory::ptr listing;
		if (util::zippath_directory::open_path(m_browse_directory, listing) || !listing)
		{
			std::string current;
			if (!osd_absolute_path(current, "."))
				m_browse_directory = current;
		}
	}
}

void menu_control_device_image::populate(float &extra_top, float &extra_bottom)
{
	// The steps end in a push or a pop, so this menu should not stay on top long enough to be
	// filled or to take keys; arriving here means the flow is broken.
	throw emu_fatalerror("menu_control_device_image::populate: Shouldn't get here!");
}

void menu_control_device_image::handle(menu_action const *action)
{
	throw emu_fatalerror("menu_control_device_image::handle: Shouldn't get here!");
}

// Runs one step whenever this menu is on top again. A step that asks something sets the state that
// will read the answer before it pushes the child; reactivate() runs straight on into another
// step, with nothing shown in between.
void menu_control_device_image::menu_activated()
{
	switch (m_flow_state)
	{
	case CHOOSE_FILE:
		// The child gets references to members of this menu, which stays below it on the stack,
		// and answers through them. The -1 set beforehand remains if it closes without a choice,
		// and FILE_CHOSEN then pops.
		m_sub_result = -1;
		m_flow_state = FILE_CHOSEN;
		stack_push(std::make_unique<menu_file_selector>(ui(), container(), m_browse_directory, m_chosen_file,
				true, m_image.softlist_interface_name() != nullptr, m_image.is_creatable(), m_sub_result));
		break;

	case CHOOSE_OTHER_PART:
		m_sub_result = -1;
		m_flow_state = OTHER_PART_CHOSEN;
		stack_push(std::make_unique<menu_software_parts>(ui(), container(), m_chosen_item,
				m_chosen_part ? m_chosen_part->interface_name().c_str() : nullptr, m_chosen_part, true, m_sub_result));
		break;

	case CHOOSE_SOFTWARE_LIST:
		// Cleared so that closing the list menu without a choice can be told apart:
		// SOFTWARE_LIST_CHOSEN pops on null.
		m_chosen_list = nullptr;
		m_flow_state = SOFTWARE_LIST_CHOSEN;
		stack_push(std::make_unique<menu_software>(ui(), container(), m_image.softlist_interface_name(), m_chosen_list));
		break;

	case ITEM_CHOSEN:
		// The software menu leaves a name, not an item, so it is looked up here; a name that finds
		// nothing leads back to the choice of list.
		m_chosen_item = m_chosen_list ? m_chosen_list->find_item(m_chosen_item_name) : nullptr;
		if (!m_chosen_item)
		{
			reactivate(CHOOSE_SOFTWARE_LIST);
		}
		else if (m_chosen_item->has_multiple_parts(m_image.softlist_interface_name()))
		{
			m_sub_result = -1;
			m_chosen_part = nullptr;
			m_flow_state = PART_CHOSEN;
			stack_push(std::make_unique<menu_software_parts>(ui(), container(), m_chosen_item, m_image.softlist_interface_name(),
					m_chosen_part, false, m_sub_result));
		}
		else
		{
			// With a single part for this interface there is nothing to ask, so it is looked up by
			// the interface with an empty part name.
			m_chosen_part = m_chosen_item->find_part(std::string_view(), m_image.softlist_interface_name());
			load_software_part();
		}
		break;

	case PART_CHOSEN:
		// Any other result returns to the items of the same list, as m_chosen_list is still set.
		if (m_sub_result == SOFTWARE_PARTS_PART)
			load_software_part();
		else
			reactivate(SOFTWARE_LIST_CHOSEN);
		break;

	case OTHER_PART_CHOSEN:
		// This choice opened the flow, so leaving it without an answer ends the flow instead of
		// going back a step.
		switch (m_sub_result)
		{
		case SOFTWARE_PARTS_EMPTY_SLOT:
			m_image.unload();
			stack_pop();
			break;
		case SOFTWARE_PARTS_FILE_MANAGER:
			reactivate(CHOOSE_FILE);
			break;
		case SOFTWARE_PARTS_SOFTWARE_LIST:
			reactivate(CHOOSE_SOFTWARE_LIST);
			break;
		case SOFTWARE_PARTS_PART:
			load_software_part();
			break;
		case -1:
			stack_pop();
			break;
		default:
			break;
		}
		break;

	case FILE_CHOSEN:
		switch (m_sub_result)
		{
		case FILE_SELECTOR_EMPTY_SLOT:
			m_image.unload();
			stack_pop();
			break;
		case FILE_SELECTOR_SOFTWARE_LIST:
			reactivate(CHOOSE_SOFTWARE_LIST);
			break;
		case FILE_SELECTOR_CREATE:
			// The name menu writes to m_chosen_file and m_name_accepted; an accepted name goes on
			// to CHECK_TARGET, a refused one back to the file selector.
			m_flow_state = NAME_ENTERED;
			stack_push(std::make_unique<menu_file_create>(ui(), container(), m_browse_directory, m_chosen_file, m_name_accepted));
			break;
		case FILE_SELECTOR_FILE:
			load_image_file(m_chosen_file);
			break;
		default:
			stack_pop();
			break;
		}
		break;

	case CHECK_TARGET:
		{
			// What already lies at the target decides: nothing there creates the image at once, a
			// file asks before it is overwritten, and a directory is refused with a return to the
			// selector.
			std::string const path = zippath_join_paths(m_browse_directory, m_chosen_file);
			std::unique_ptr<osd::directory::entry> const info = osd_path_info(path);
			osd::directory::entry::entry_type const type = info ? info->type : osd::directory::entry::entry_type::NONE;
			switch (type)
			{
			case osd::directory::entry::entry_type::NONE:
				reactivate(CREATE_IMAGE);
				break;
			case osd::directory::entry::entry_type::FILE:
				m_flow_state = OVERWRITE_ANSWERED;
				stack_push(std::make_unique<menu_confirm_save_as>(ui(), container(), m_overwrite_accepted));
				break;
			case osd::directory::entry::entry_type::DIR:
				ui().show_timed_popup(5, lang_translate("Cannot save over directory"));
				reactivate(CHOOSE_FILE);
				break;
			default:
				throw emu_fatalerror("Unexpected\n");
			}
		}
		break;

	case OVERWRITE_ANSWERED:
		reactivate(m_overwrite_accepted ? CREATE_IMAGE : CHOOSE_FILE);
		break;

	case NAME_ENTERED:
		reactivate(m_name_accepted ? CHECK_TARGET : CHOOSE_FILE);
		break;

	case CREATE_IMAGE:
		{
			std::string const path = zippath_join_paths(m_browse_directory, m_chosen_file);
			if (m_image.create(path, 0, nullptr) != IMAGE_INIT_PASS)
				machine().show_popup_message(lang_translate("Error: %s"), std::string(m_image.error_text()));
			// The flow ends whether or not the image was created; a failure is told by the message
			// alone.
			stack_pop();
		}
		break;

	case SOFTWARE_LIST_CHOSEN:
		if (!m_chosen_list)
		{
			stack_pop();
		}
		else
		{
			// Emptied so that a list closed without a choice does not bring up the item picked
			// before it.
			m_chosen_item_name.clear();
			m_flow_state = ITEM_CHOSEN;
			stack_push(std::make_unique<menu_software_list>(ui(), container(), m_chosen_list, m_image.softlist_interface_name(), m_chosen_item_name));
		}
		break;

	default:
		break;
	}
}

void menu_control_device_image::load_image_file(std::string const &path)
{
	// a failed load is told like a failed creation, not passed over
	if (m_image.load(path) != IMAGE_INIT_PASS)
		machine().show_popup_message(lang_translate("Error: %s"), std::string(m_image.error_text()));
	stack_pop();
}

void menu_control_device_image::load_software_part()
{
	if (!m_chosen_list || !m_chosen_item || !m_chosen_part)
	{
		reactivate(SOFTWARE_LIST_CHOSEN);
		return;
	}
	// The three names are joined by colons, as in "list:item:part", which names one part without
	// doubt even when lists share item names.
	std::string const name = util::string_format("%s:%s:%s", m_chosen_list->list_name(), m_chosen_item->short_name(), m_chosen_part->name());

	// the files of the item are checked by CRC-32 before anything mounts
	system_enumerator systems(machine().options(), machine().system());
	// The enumerator is stepped once, to the system it was made for, before the auditor uses it.
	systems.advance();
	media_audit_engine auditor(systems, machine().options());
	media_audit_engine::summary const summary = auditor.check_software_media(*m_chosen_list, *m_chosen_item, "R");
	// The summaries are compared by their order: those up to best_available mount, while later
	// ones show the message and return to the items of the list.
	if (summary <= media_audit_engine::best_available)
	{
		m_image.load_software(name);
		stack_pop();
	}
	else
	{
		machine().show_popup_message(lang_translate("The software selected is missing one or more required ROM or CHD images.\nPlease acquire the correct files or select a different one."));
		reactivate(SOFTWARE_LIST_CHOSEN);
	}
}


//**************************************************************************
//  FLOPPY
//**************************************************************************

menu_control_floppy_image::menu_control_floppy_image(vorn_ui_manager &ui, render_container &container, device_image_interface &image)
	: menu_control_device_image(ui, container, image)
	, m_floppy(dynamic_cast<floppy_image_device &>(image.device()))
{
}

std::vector<floppy_image_device::fs_choice const *> menu_control_floppy_image::creation_choices() const
{
	// every file system of the build can write a blank one, so every choice
	// the drive offers is kept
	std::vector<floppy_image_device::fs_choice const *> choices;
	// CONTENT_CHOSEN calls this again and indexes the result with the menu's answer, so both calls
	// have to give the same choices in the same order.
	for (floppy_image_device::fs_choice const &choice : m_floppy.get_fs_choices())
		choices.push_back(&choice);
	return choices;
}

// Takes over the steps where a floppy needs more questions and leaves the others to the base
// class. Creating goes on to a format and then to the content; loading goes through
// load_image_file() to the access mode.
void menu_control_floppy_image::menu_activated()
{
	switch (m_flow_state)
	{
	case CHOOSE_FILE:
		// back at the file selector nothing chosen before is mounted or
		// written to
		m_source_path.clear();
		// The paths also steer load_or_create_floppy(): an empty source means a new image, an
		// empty target means no second file.
		m_target_path.clear();
		menu_control_device_image::menu_activated();
		break;

	case CREATE_IMAGE:
		{
			std::vector<floppy_image_format_t const *> formats;
			for (floppy_image_format_t const *format : m_floppy.get_formats())
				if (format->supports_save() && format->has_extension(m_chosen_file.c_str()))
					formats.push_back(format);
			// Counted between the loops, so it tells how many formats at the front of the list
			// match the extension. If 2 of 5 saving formats match, they come first and this is 2.
			int const matching = int(formats.size());
			for (floppy_image_format_t const *format : m_floppy.get_formats())
				if (format->supports_save() && !format->has_extension(m_chosen_file.c_str()))
					formats.push_back(format);
			m_save_format = nullptr;
			m_flow_state = FORMAT_CHOSEN;
			stack_push(std::make_unique<menu_select_format>(ui(), container(), std::move(formats), matching, m_save_format));
		}
		break;

	case FORMAT_CHOSEN:
		if (!m_save_format)
		{
			reactivate(CHOOSE_FILE);
		}
		else
		{
			std::vector<floppy_image_device::fs_choice const *> choices = creation_choices();
			// This step serves a new image as well as a loaded one that is to be written
			// elsewhere; in the second case m_source_path is still set.
			m_target_path = zippath_join_paths(m_browse_directory, m_chosen_file);
			if (choices.size() == 1)
			{
				m_initial_content = choices.front();
				load_or_create_floppy();
				stack_pop();
			}
			else
			{
				m_sub_result = -1;
				m_flow_state = CONTENT_CHOSEN;
				stack_push(std::make_unique<menu_select_floppy_init>(ui(), container(), std::move(choices), m_sub_result));
			}
		}
		break;

	case CONTENT_CHOSEN:
		{
			// Dropped first, so that content picked in an earlier round does not outlast a choice
			// that is now given up.
			m_initial_content = nullptr;
			std::vector<floppy_image_device::fs_choice const *> const choices = creation_choices();
			if ((m_sub_result >= 0) && (std::size_t(m_sub_result) < choices.size()))
			{
				m_initial_content = choices[m_sub_result];
				load_or_create_floppy();
				stack_pop();
			}
			else
			{
				reactivate(CHOOSE_FILE);
			}
		}
		break;

	case ACCESS_MODE_CHOSEN:
		switch (m_sub_result)
		{
		case ACCESS_READ_ONLY:
			load_or_create_floppy();
			// Set after the load, so that it also replaces an output format that
			// load_or_create_floppy() may have set from an m_save_format left by an earlier round.
			m_floppy.setup_output_format(nullptr);
			stack_pop();
			break;
		case ACCESS_READ_WRITE:
			// Written back in the format the file was identified as. The target path is empty
			// here, so the loaded file itself stays open.
			m_save_format = m_identified_format;
			load_or_create_floppy();
			stack_pop();
			break;
		case ACCESS_WRITE_OTHER:
			// From here the steps run as for a new image, but with m_source_path kept: once a
			// format is chosen, the old file is loaded and then reopened on the new path.
			m_flow_state = NAME_ENTERED;
			stack_push(std::make_unique<menu_file_create>(ui(), container(), m_browse_directory, m_chosen_file, m_name_accepted));
			break;
		case ACCESS_WRITE_DIFF:
			machine().show_popup_message(lang_translate("Sorry, diffs are not supported yet\n"));
			stack_pop();
			break;
		case -1:
			reactivate(CHOOSE_FILE);
			break;
		default:
			break;
		}
		break;

	default:
		menu_control_device_image::menu_activated();
		break;
	}
}

void menu_control_floppy_image::load_image_file(std::string const &path)
{
	// Nothing is mounted yet; the path is kept until the access mode has been chosen.
	m_source_path = path;
	m_identified_format = m_floppy.identify(path);
	if (!m_identified_format)
	{
		// a file that opens but that no format recognises records no error:
		// its reason is the one loading it gives
		std::string reason(m_image.error_text());
		if (reason.empty())
			reason = "Unable to identify the image format";
		machine().show_popup_message(lang_translate("Error: %s\n"), reason);
		stack_pop();
		return;
	}

	// written in place only when the format can save and the file opens
	// for writing
	bool can_in_place = m_identified_format->supports_save();
	if (can_in_place)
	{
		util::core_file::ptr file;
		std::string revised;
		// The file is opened on trial: the pointer releases it at the end of this block, and just
		// the success is kept.
		can_in_place = !zippath_open_file(path, OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE, file, revised);
	}
	m_sub_result = -1;
	m_flow_state = ACCESS_MODE_CHOSEN;
	stack_push(std::make_unique<menu_select_rw>(ui(), container(), can_in_place, m_sub_result));
}

void menu_control_floppy_image::load_or_create_floppy()
{
	// A source path means loading, even when a target is set too; the target is then opened after
	// the load succeeded.
	if (!m_source_path.empty())
	{
		bool failed = m_image.load(m_source_path) != IMAGE_INIT_PASS;
		if (!failed && !m_target_path.empty())
			failed = bool(m_image.reopen_read_write(m_target_path));
		if (failed)
		{
			machine().show_popup_message(lang_translate("Error: %s"), std::string(m_image.error_text()));
			return;
		}
	}
	else
	{
		if (m_image.create(m_target_path, 0, nullptr) != IMAGE_INIT_PASS)
		{
			machine().show_popup_message(lang_translate("Error: %s"), std::string(m_image.error_text()));
			return;
		}
		// The blank file system is written once the new image has completed its load without an
		// error.
		if (m_initial_content && !m_image.complete_load())
			m_floppy.format_with_filesystem(*m_initial_content);
	}
	// Reached after success alone, as the failures above return and leave the output format as it
	// was.
	if (m_save_format)
		m_floppy.setup_output_format(m_save_format);
}

} // namespace ui
