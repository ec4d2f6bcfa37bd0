// The new image's name, the overwrite question, and the floppy format and
// initial-content choices.

#include "filecreate.h"

#include "filesel.h"

#include "osdfile.h"

#include "flopimg.h"
#include "language.h"
#include "path.h"
#include "unicode.h"

namespace ui {

namespace {

// Item references here are small numbers carried in a pointer; they are converted back and
// compared, never dereferenced.
void *ref_of(std::uintptr_t value)
{
	return reinterpret_cast<void *>(value);
}

// These values are nonzero so that they differ from the null reference of rows that cannot be
// chosen, which menu_confirm_save_as::handle() ignores.
constexpr std::uintptr_t NAME_REF = 1;
constexpr std::uintptr_t CREATE_REF = 2;
constexpr std::uintptr_t NO_REF = 4;
constexpr std::uintptr_t YES_REF = 5;

} // anonymous namespace

bool new_image_name_valid(std::string_view name)
{
	// The first dot decides: ".d" and "a.b." pass because something follows it, while "disk" and
	// "disk." are refused.
	std::size_t const dot = name.find('.');
	return !name.empty() && (dot != std::string_view::npos) && (dot + 1 < name.size());
}


//**************************************************************************
//  NEW IMAGE NAME
//**************************************************************************

menu_file_create::menu_file_create(vorn_ui_manager &ui, render_container &container, std::string &directory, std::string &file, bool &accepted)
	: menu(ui, container)
	, m_accepted(accepted)
	, m_shown_directory(directory)
	, m_file_text(file)
	, m_name_text(path_file_name_part(file))
{
	// Acceptance is assumed from the start and only a cancel withdraws it, so the flag means
	// something to the code that pushed the menu only after the menu has closed.
	m_accepted = true;
}

void menu_file_create::populate(float &extra_top, float &extra_bottom)
{
	// the list is rebuilt with the selection at its first entry, so the
	// name entry never shows a text cursor here
	add_item(lang_translate("New Image Name:"), m_name_text, 0, ref_of(NAME_REF));
	add_separator();
	add_item(lang_translate("Create"), std::string(), 0, ref_of(CREATE_REF));
	extra_top = ui().line_height() + ui().target_font_height() * 0.75f;
}

void menu_file_create::draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1)
{
	draw_text_boxes_above_below(top, 0.0f, x0, y0, x1, y1, m_shown_directory, std::string_view());
}

bool menu_file_create::append_name_char(char32_t ch)
{
	// only what the host accepts in a file name: no path separators or
	// wildcards
	if ((ch < 32) || !osd_filename_char_allowed(ch))
		return false;
	m_name_text += utf8_from_codepoint(ch);
	return true;
}

void menu_file_create::handle(menu_action const *action)
{
	if (!action)
		return;
	std::uintptr_t const ref = reinterpret_cast<std::uintptr_t>(action->ref);
	switch (action->key)
	{
	case IPT_UI_SELECT:
		if ((ref == NAME_REF) || (ref == CREATE_REF))
		{
			if (new_image_name_valid(m_name_text))
			{
				// The caller's text is written only here, for a valid name, so a cancel leaves it
				// as it was. It receives the name alone, without the directory shown above the
				// menu.
				m_file_text = m_name_text;
				stack_pop();
			}
			else
			{
				ui().show_timed_popup(1, lang_translate("Please enter a file extension too"));
			}
		}
		break;

	case IPT_UI_CANCEL:
		m_accepted = false;
		break;

	case IPT_SPECIAL:
		if (ref == NAME_REF)
		{
			bool changed;
			// Codes 8 and 127 are backspace and delete; both remove the last whole character. On
			// an empty name nothing changes, and the list is not rebuilt.
			if ((action->character == 8) || (action->character == 127))
				changed = erase_last_utf8_char(m_name_text);
			else
				changed = append_name_char(action->character);
			if (changed)
				clear_items(1);
		}
		break;

	case IPT_UI_PASTE:
		if (ref == NAME_REF)
		{
			bool changed = false;
			// The call stands to the left of || so that it runs for every character; with changed
			// first, appending would stop after the first accepted one. Refused characters are
			// left out and the rest still goes in, so "a/b.d" becomes "ab.d" when the host refuses
			// the slash.
			for (char32_t ch : clipboard_characters(machine()))
				changed = append_name_char(ch) || changed;
			if (changed)
				clear_items(1);
		}
		break;

	default:
		break;
	}
}


//**************************************************************************
//  OVERWRITE QUESTION
//**************************************************************************

menu_confirm_save_as::menu_confirm_save_as(vorn_ui_manager &ui, render_container &container, bool &accepted)
	: menu(ui, container)
	, m_accepted(accepted)
{
	// The answer is no until "Yes" is chosen, so leaving the menu in any other way never permits
	// the overwrite.
	m_accepted = false;
}

void menu_confirm_save_as::populate(float &extra_top, float &extra_bottom)
{
	add_item(lang_translate("File Already Exists - Override?"), std::string(), FLAG_DISABLE, nullptr);
	add_separator();
	add_item(lang_translate("No"), std::string(), 0, ref_of(NO_REF));
	add_item(lang_translate("Yes"), std::string(), 0, ref_of(YES_REF));
}

void menu_confirm_save_as::handle(menu_action const *action)
{
	if (!action || (action->key != IPT_UI_SELECT) || !action->ref)
		return;
	// Both answers close the menu, but only "Yes" touches the flag.
	if (reinterpret_cast<std::uintptr_t>(action->ref) == YES_REF)
		m_accepted = true;
	stack_pop();
}


//**************************************************************************
//  FLOPPY FORMAT AND CONTENT
//**************************************************************************

menu_select_format::menu_select_format(vorn_ui_manager &ui, render_container &container, std::vector<floppy_image_format_t const *> formats, int matching_count, floppy_image_format_t const *&result)
	: menu(ui, container)
	, m_formats(std::move(formats))
	, m_matching_count(matching_count)
	, m_result(result)
{
}

void menu_select_format::populate(float &extra_top, float &extra_bottom)
{
	add_item(lang_translate("Select image format"), std::string(), FLAG_DISABLE, nullptr);
	// With two matching formats out of five, the separator comes before index 2. With none
	// matching, or all five, there is no separator, because index 0 is excluded and index 5 is
	// never reached.
	for (std::size_t i = 0; i < m_formats.size(); ++i)
	{
		// the formats that match the name's extension come first
		if (i && (int(i) == m_matching_count))
			add_separator();
		// The reference is the format object itself, so the formats must outlive the menu and the
		// use of its result. The const_cast only fits the untyped reference; handle() restores the
		// const.
		floppy_image_format_t const &format = *m_formats[i];
		add_item(format.description(), format.name(), 0, const_cast<floppy_image_format_t *>(&format));
	}
}

void menu_select_format::handle(menu_action const *action)
{
	if (action && (action->key == IPT_UI_SELECT) && action->ref)
	{
		m_result = static_cast<floppy_image_format_t const *>(action->ref);
		stack_pop();
	}
}

menu_select_floppy_init::menu_select_floppy_init(vorn_ui_manager &ui, render_container &container, std::vector<floppy_image_device::fs_choice const *> choices, s32 &result)
	: menu(ui, container)
	, m_choices(std::move(choices))
	, m_result(result)
{
}

void menu_select_floppy_init::populate(float &extra_top, float &extra_bottom)
{
	add_item(lang_translate("Select initial contents"), std::string(), FLAG_DISABLE, nullptr);
	// the index is the reference: the first choice's is 0, told apart from
	// a cancel by the action itself
	for (std::size_t i = 0; i < m_choices.size(); ++i)
		add_item(m_choices[i]->description ? m_choices[i]->description : "", m_choices[i]->name ? m_choices[i]->name : "", 0, ref_of(i));
}

void menu_select_floppy_init::handle(menu_action const *action)
{
	// The heading and the first choice both have a null reference, so testing the reference as the
	// other menus do would lose that choice. The item itself is tested instead: it must be
	// selectable and must not be the last in the list.
	if (action && (action->key == IPT_UI_SELECT) && action->entry && is_selectable(*action->entry) && (action->entry != &items().back()))
	{
		// The answer is an index into the choices as they were passed in, so the caller must keep
		// them in the same order.
		m_result = s32(reinterpret_cast<std::uintptr_t>(action->ref));
		stack_pop();
	}
}

} // namespace ui
