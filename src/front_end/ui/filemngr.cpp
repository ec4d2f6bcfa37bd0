// The file manager.

#include "filemngr.h"

#include "imgcntrl.h"

#include "imagedev/floppy.h"

#include "device/device.h"
#include "media/diimage.h"
#include "media/softlist.h"
#include "runtime/machine.h"

#include "language.h"
#include "strformat.h"

#include <unordered_set>

namespace ui {

namespace {

// Shares the reference field with pointers to images; no image object can lie at address 1, so
// handle() can tell them apart.
constexpr std::uintptr_t RESET_REF = 1;

} // anonymous namespace

menu_file_manager::menu_file_manager(vorn_ui_manager &ui, render_container &container, char const *warning)
	: menu(ui, container)
	, m_warning_text(warning ? warning : "")
{
	set_heading(lang_translate("File Manager"));
}

void menu_file_manager::open_with_warning(vorn_ui_manager &ui, render_container &container, char const *warning)
{
	auto newmenu = std::make_unique<menu_file_manager>(ui, container, warning);
	newmenu->set_root_menu(true);
	get_global_state(ui).push_menu(std::move(newmenu));
}

void menu_file_manager::force_open(vorn_ui_manager &ui, render_container &container, char const *warning)
{
	get_global_state(ui).clear_stack();
	open_with_warning(ui, container, warning);
	ui.activate_menu_ui();
	ui.machine().enter_pause();
}

// For an image with base name "game", part "flop1" and part_id "Disk 1", the subtext is "game
// (flop1: Disk 1)". Without a part_id it is "game (flop1)", and an empty drive shows "---".
std::pair<std::string, std::string> menu_file_manager::describe_image(device_image_interface &image)
{
	std::string text = util::string_format("%s (%s)", image.instance_name(), image.brief_instance_name());
	std::string subtext;
	if (!image.basename().empty())
	{
		subtext = image.basename();
		software_part_info const *const part = image.part_entry();
		if (part && !part->name().empty())
		{
			subtext.append(" (").append(part->name());
			if (char const *const id = part->feature_value("part_id"))
				subtext.append(": ").append(id);
			subtext.append(")");
		}
	}
	else
	{
		subtext = "---";
	}
	return { std::move(text), std::move(subtext) };
}

void menu_file_manager::populate(float &extra_top, float &extra_bottom)
{
	if (!m_warning_text.empty())
		add_item(m_warning_text, std::string(), FLAG_DISABLE, nullptr);

	// each loadable image once, under the device it hangs from directly
	std::unordered_set<std::string> handled;
	bool missing = false;
	visit_devices(machine().root_device(), [this, &handled, &missing] (device_t &owner)
	{
		// Owners and listed images share this set of tags, so an image already listed under its
		// owner is skipped when the outer visit comes to it.
		if (!handled.insert(owner.tag()).second)
			return;
		bool first = true;
		visit_devices(owner, [this, &owner, &handled, &missing, &first] (device_t &device)
		{
			device_image_interface *image = nullptr;
			if (!device.interface(image) || !image->user_loadable())
				return;
			// The visit below an owner can also reach images deeper in the tree; comparing the
			// direct owner leaves those to their own owner's turn.
			if (!device.owner() || (std::string_view(device.owner()->tag()) != owner.tag()))
				return;
			if (!handled.insert(device.tag()).second)
				return;
			// One empty image that must be loaded is enough to withhold "Start System" below.
			if (image->basename().empty() && image->must_be_loaded())
				missing = true;
			// The heading waits for the first image, so a device without loadable images gets
			// none.
			if (first)
			{
				add_item(util::string_format(lang_translate("[root%1$s]"), owner.tag()), std::string(), FLAG_DISABLE | FLAG_HEADING, nullptr);
				first = false;
			}
			auto [text, subtext] = describe_image(*image);
			// The reference is stored as a device_image_interface pointer and handle() must cast
			// it back to exactly that type, since the device_t of the same object may have another
			// address.
			add_item(std::move(text), std::move(subtext), 0, image);
		});
	});

	add_separator();
	// Without a warning the reset is offered whatever is mounted. With one, the line appears only
	// when no required image is empty. Both labels carry RESET_REF, because starting the system is
	// a hard reset with the media in place.
	if (m_warning_text.empty())
		add_item(lang_translate("Reset System"), std::string(), 0, reinterpret_cast<void *>(RESET_REF));
	else if (!missing)
		add_item(lang_translate("Start System"), std::string(), 0, reinterpret_cast<void *>(RESET_REF));

	extra_bottom = ui().line_height() + ui().target_font_height() * 0.75f;
}

void menu_file_manager::handle(menu_action const *action)
{
	if (!action || (action->key != IPT_UI_SELECT) || !action->ref)
		return;
	if (reinterpret_cast<std::uintptr_t>(action->ref) == RESET_REF)
	{
		machine().request_hard_reset();
		return;
	}
	device_image_interface &image = *static_cast<device_image_interface *>(action->ref);
	m_last_chosen_image = &image;
	// Floppy drives get their own control menu, so this test has to come before the general one,
	// which would accept them too.
	if (dynamic_cast<floppy_image_device *>(&image.device()))
		stack_push(std::make_unique<menu_control_floppy_image>(ui(), container(), image));
	else
		stack_push(std::make_unique<menu_control_device_image>(ui(), container(), image));
	// rebuilt with the same line selected when the image control closes
	clear_items(1);
}

// The box below the list shows the file of the image chosen last, and nothing until one has been
// chosen or while it holds no file.
void menu_file_manager::draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1)
{
	if (m_last_chosen_image && m_last_chosen_image->exists() && !m_last_chosen_image->filename().empty())
		draw_text_boxes_above_below(0.0f, bottom, x0, y0, x1, y1, std::string_view(), m_last_chosen_image->filename());
}

} // namespace ui
