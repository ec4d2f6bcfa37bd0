// The input menus.

#include "inputmenu.h"

#include "poller.h"

#include "device/device.h"
#include "emucore.h"
#include "input/input.h"
#include "input/inputdev.h"
#include "input/inputtypes.h"
#include "input/ioport.h"
#include "input/natkeyboard.h"
#include "render/render.h"
#include "runtime/machine.h"

#include "osdepend.h"

#include "language.h"
#include "strformat.h"

#include <algorithm>
#include <cstring>

namespace ui {

namespace {

// Builds the input menus: the choice of submenus, the assignment of sequences, live device values,
// analog adjustments with a graph, toggles and keyboards. An entry's ref carries a small number or
// the address of a record, which handle() casts back, so the vectors behind such addresses must
// not change while entries point into them. The two assignment menus share one base that records
// through a poller, frame by frame, and hands the result to their store_sequence(). Changed values
// are shown either by clearing the items, which has them populated again, or by editing an entry
// in place and raising its revision.
constexpr u32 ERROR_BOX_COLOUR = 0xefb20000;
constexpr u32 FLAGS_PLAIN = 0x100;

// Small numbers travel in the entry's pointer. Zero would become null, which stands for an entry
// without a ref, so the numbers used with this start above it.
void *int_ref(std::uintptr_t value) { return reinterpret_cast<void *>(value); }
std::uintptr_t ref_int(void const *ref) { return reinterpret_cast<std::uintptr_t>(ref); }

bool menu_class(ioport_field const &field)
{
	// Fields of other classes are left out of both the assignment and the toggle menu.
	int const cls = field.type_class();
	return (cls == ioport_field::CLASS_KEYBOARD) || (cls == ioport_field::CLASS_CONTROLLER) || (cls == ioport_field::CLASS_MISC);
}

template <typename Visitor>
void for_each_field(running_machine &machine, Visitor &&visit)
{
	// Disabled fields are visited too, so a visitor that does not want them has to test enabled()
	// itself.
	for (auto const &port : machine.ioport().ports())
		for (auto const &field : port.second->fields())
			visit(*field);
}

// the first entry of the next group or the previous one, groups told apart
// by the key; entries of keyless records are skipped
template <typename Key>
int find_group_start(int selected, int count, bool next, Key &&key)
{
	if ((selected < 0) || (selected >= count) || !key(selected))
		return -1;
	// Groups are told apart by the address alone; two objects with equal names are still two
	// groups.
	void const *const own = key(selected);
	if (next)
	{
		for (int i = selected + 1; i < count; ++i)
			if (key(i) && (key(i) != own))
				return i;
		return -1;
	}
	// Goes back over the own group and keyless entries to the last entry of the previous group,
	// then on to that group's first. With keys A, A, none, B, B and entry 4 selected, i stops at 1
	// and start ends at 0.
	int i = selected - 1;
	while ((i >= 0) && (!key(i) || (key(i) == own)))
		--i;
	if (i < 0)
		return -1;
	void const *const previous = key(i);
	int start = i;
	for (int j = i - 1; j >= 0; --j)
	{
		// An entry without a key does not end the group, it is just passed over.
		if (!key(j))
			continue;
		if (key(j) != previous)
			break;
		start = j;
	}
	return start;
}

} // anonymous namespace

std::string device_heading(device_t &device)
{
	// A device without an owner is the root and is shown by its tag alone. For the others the tag
	// follows the name: a device "Cartridge" tagged ":cart" gives "Cartridge [root:cart]".
	if (device.owner())
		return util::string_format(lang_translate("%1$s [root%2$s]"), device.name(), device.tag());
	return util::string_format(lang_translate("[root%1$s]"), device.tag());
}


//**************************************************************************
//  INPUT SETTINGS
//**************************************************************************

namespace {

// Begins at 1, so that the first option does not become a null ref.
enum : std::uintptr_t { OPT_SPECIFIC = 1, OPT_ANALOG, OPT_KEYBOARD, OPT_TOGGLES, OPT_GENERAL, OPT_DEVICES };

char const *opts_text(char const *text) { return lang_translate_in_context("menu-inputopts", text); }

} // anonymous namespace

menu_input_options::menu_input_options(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
	set_heading(opts_text("Input Settings"));
}

void menu_input_options::populate(float &extra_top, float &extra_bottom)
{
	// One pass over the fields finds which submenus would have something to show; the others are
	// not offered.
	bool assignable = false, toggle = false, analog = false;
	for (auto const &port : machine().ioport().ports())
	{
		for (auto const &fieldptr : port.second->fields())
		{
			ioport_field const &field = *fieldptr;
			if (!field.enabled())
				continue;
			if (menu_class(field))
			{
				assignable = true;
				// Toggles count within the assignable classes alone, the same condition by which
				// menu_input_toggles gathers its fields.
				if (field.has_live() && field.live().toggle)
					toggle = true;
			}
			if (field.is_analog())
				analog = true;
			// Leaves the fields of this port. The ports after it are still looked at, but with the
			// three flags set they can change nothing.
			if (assignable && toggle && analog)
				break;
		}
	}

	bool const keyboards = machine().natkeyboard().keyboard_count() != 0;
	if (assignable)
		add_item(opts_text("Input Assignments (this system)"), int_ref(OPT_SPECIFIC));
	if (analog)
		add_item(opts_text("Analog Input Adjustments"), int_ref(OPT_ANALOG));
	if (keyboards)
		add_item(opts_text("Keyboard Selection"), int_ref(OPT_KEYBOARD));
	if (toggle)
		add_item(opts_text("Toggle Inputs"), int_ref(OPT_TOGGLES));
	// Divides the entries of this system from the general ones below, and is left out when there
	// are none above.
	if (assignable || analog || keyboards || toggle)
		add_separator();
	add_item(opts_text("Input Assignments (general)"), int_ref(OPT_GENERAL));
	add_item(opts_text("Input Devices"), int_ref(OPT_DEVICES));
	add_separator();
}

void menu_input_options::handle(menu_action const *action)
{
	if (!action || (action->key != IPT_UI_SELECT))
		return;
	switch (ref_int(action->ref))
	{
	case OPT_SPECIFIC: push_new_menu<menu_input_specific>(ui(), container()); break;
	case OPT_ANALOG: push_new_menu<menu_analog>(ui(), container()); break;
	case OPT_KEYBOARD: push_new_menu<menu_keyboard_mode>(ui(), container()); break;
	case OPT_TOGGLES: push_new_menu<menu_input_toggles>(ui(), container()); break;
	case OPT_GENERAL: push_new_menu<menu_input_groups>(ui(), container()); break;
	case OPT_DEVICES: push_new_menu<menu_input_devices>(ui(), container()); break;
	default: break;
	}
}


//**************************************************************************
//  INPUT GROUPS
//**************************************************************************

menu_input_groups::menu_input_groups(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
	set_heading(lang_translate("Input Assignments (general)"));
}

void menu_input_groups::populate(float &extra_top, float &extra_bottom)
{
	// the ref is the group plus one, so that none is null
	add_item(lang_translate("User Interface"), int_ref(IPG_UI + 1));
	// The sum relies on the ten player groups having consecutive values. Player 2 is player 1 in
	// the loop, so its ref is IPG_PLAYER1 + 2, and handle() takes the one off again.
	for (int player = 0; player < 10; ++player)
		add_item(util::string_format(lang_translate("Player %1$d Controls"), player + 1), int_ref(IPG_PLAYER1 + player + 1));
	add_item(lang_translate("Other Controls"), int_ref(IPG_OTHER + 1));
	add_separator();
}

void menu_input_groups::handle(menu_action const *action)
{
	if (!action || (action->key != IPT_UI_SELECT) || !action->ref || !action->entry)
		return;
	// Undoes the one added by populate(). The entry's text then becomes part of the new heading,
	// as in "Input Assignments (Player 2 Controls)".
	int const group = int(ref_int(action->ref)) - 1;
	push_new_menu<menu_input_general>(ui(), container(), group,
			util::string_format(lang_translate("Input Assignments (%1$s)"), action->entry->text));
}


//**************************************************************************
//  ASSIGNMENT
//**************************************************************************

menu_input::menu_input(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
	// Entries show no arrows outside a recording, yet left and right have to reach handle(), where
	// they switch between setting and appending.
	set_process_flags(PROCESS_LR_ALWAYS);
}

menu_input::~menu_input() = default;

// Turns the records into entries in their present order. A heading is added wherever the owner
// changes, so records of one device have to lie together or its heading would repeat; records
// without an owner get none.
void menu_input::build_entries()
{
	input_manager &input = machine().input();
	device_t *previous = nullptr;
	for (assignment_record &record : m_records)
	{
		if (record.owner && (record.owner != previous))
		{
			add_item(device_heading(*record.owner), std::string(), FLAG_DISABLE | FLAG_HEADING, nullptr);
			previous = record.owner;
		}

		// Indexed by label_kind: 0 is a digital input, 1 the axis of an analog one, 2 and 3 the
		// sequences that raise and lower it.
		static char const *const formats[] = { "%1$s", "%1$s Analog", "%1$s Analog Inc", "%1$s Analog Dec" };
		char const *const format = record.label_kind ? lang_translate_in_context("input-name", formats[record.label_kind]) : formats[0];
		std::string text = util::string_format(format, record.name);
		if (record.optional)
			text = '(' + text + ')';

		// The entry being recorded shows blanks between two arrows, while draw_extra() shows the
		// sequence as it grows. The others show their stored sequence, in the alternative colour
		// when it differs from the default.
		if (&record == m_recording_item)
			add_item(std::move(text), "   ", FLAG_LEFT_ARROW | FLAG_RIGHT_ARROW, &record);
		else
			add_item(std::move(text), input.seq_name(record.seq), (record.seq != *record.default_seq) ? u32(FLAG_ALT_COLOUR) : 0u, &record);
	}

	// These keys can themselves be reassigned in the general menu, so the prompts are made anew
	// with the entries.
	std::string const select = ui().general_input_setting(IPT_UI_SELECT);
	std::string const clear = ui().general_input_setting(IPT_UI_CLEAR);
	m_set_prompt = util::string_format(lang_translate("Press %1$s to set\n"), select);
	m_append_prompt = util::string_format(lang_translate("Press %1$s to append\n"), select);
	m_clear_prompt = util::string_format(lang_translate("Press %1$s to clear\n"), clear);
	m_default_prompt = util::string_format(lang_translate("Press %1$s to restore default\n"), clear);
}

void menu_input::forget_records()
{
	// The poller and the pointers into m_records go before the records do. The entries still hold
	// refs to them, so the caller has to clear the items as well, as
	// menu_input_specific::menu_activated() does.
	m_poller.reset();
	m_recording_item = m_error_item = m_last_item = nullptr;
	m_error_text.clear();
	set_process_flags(PROCESS_LR_ALWAYS);
	m_records.clear();
}

void menu_input::stop_recording()
{
	// Gives the menu its keys back. The poller is left alone, since handle() still reads its
	// result after this call.
	m_recording_item = nullptr;
	set_process_flags(PROCESS_LR_ALWAYS);
}

void menu_input::clear_or_default(assignment_record &record, osd::input_seq const &judged)
{
	// Swaps between nothing and the default: an empty sequence returns to the default, another one
	// is emptied. The judged sequence is a separate argument because a cancelled recording goes by
	// the one held before it began.
	if (judged.empty())
		record.seq.set_default();
	else
		record.seq.reset();
}

void menu_input::handle(menu_action const *action)
{
	if (m_recording_item)
	{
		// the poller runs every frame while the menu takes no keys
		input_sequence_poller &poller = *m_poller;
		// Zero means no change so far. The tick of the first change is what later tells a cancel
		// key pressed on its own from one pressed after other input.
		if (!m_first_change_ticks && poller.modified())
			m_first_change_ticks = ui().ticks_now();

		assignment_record &record = *m_recording_item;
		if (machine().ui_input().pressed(IPT_UI_CANCEL))
		{
			// If the first change came at an earlier tick, the user had begun a sequence, and
			// cancel then just drops it and leaves the record alone. Otherwise the change, if
			// there was one, is put down to the cancel key itself.
			bool const earlier = poller.modified() && m_first_change_ticks && (m_first_change_ticks < ui().ticks_now());
			stop_recording();
			if (!earlier)
			{
				// nothing recorded but the cancel key: clear, or restore
				clear_or_default(record, m_seq_before_recording);
				m_append_mode = false;
				store_sequence(record);
			}
		}
		else
		{
			// The sequence is not finished yet; the poller goes on in the next frame.
			if (!poller.poll())
				return;
			stop_recording();
			if (poller.valid())
			{
				record.seq = poller.sequence();
				// After a success the next select appends to the new sequence unless left or right
				// switches that off.
				m_append_mode = true;
				store_sequence(record);
			}
			else
			{
				// The record keeps its old sequence. The message is tied to its entry, so that it
				// does not appear under another one.
				m_error_text = lang_translate("Invalid combination entered");
				m_error_item = &record;
			}
		}
		m_poller.reset();
		// Whatever the outcome, the entry has to change from its blank recording look back to a
		// sequence.
		clear_items(1);
		return;
	}

	if (!action || !action->ref)
		return;
	assignment_record &record = *reinterpret_cast<assignment_record *>(action->ref);
	// The error and append mode belong to one record and end when an action comes from a different
	// one.
	if (&record != m_last_item)
	{
		m_error_text.clear();
		m_append_mode = false;
		m_last_item = &record;
	}

	switch (action->key)
	{
	case IPT_UI_SELECT:
		// Keeps the menu from acting on keys that are meant for the sequence; stop_recording()
		// takes this back.
		set_process_flags(PROCESS_SKIP_KEY_INPUT);
		m_error_text.clear();
		m_first_change_ticks = 0;
		m_recording_item = m_last_item = &record;
		// Kept for a cancel, which chooses between clearing and the default by what was set
		// before.
		m_seq_before_recording = record.seq;
		// The axis sequence of an analog input needs an axis. Its increment and decrement
		// sequences are made of switches, like those of digital inputs.
		if (record.label_kind == 1)
			m_poller = std::make_unique<axis_sequence_poller>(machine().input());
		else
			m_poller = std::make_unique<switch_sequence_poller>(machine().input());
		// In append mode the poller starts from the present sequence and extends it, otherwise
		// from nothing.
		if (m_append_mode)
			m_poller->start(record.seq);
		else
			m_poller->start();
		clear_items(1);
		break;

	case IPT_UI_CLEAR:
		m_error_text.clear();
		// Here the present sequence is judged, so pressing clear twice on an assigned input
		// empties it and then restores its default.
		clear_or_default(record, record.seq);
		m_append_mode = false;
		store_sequence(record);
		clear_items(1);
		break;

	case IPT_UI_LEFT:
	case IPT_UI_RIGHT:
		// With an error on display the key just dismisses it. Append mode can be left at will, but
		// entered just when there is a sequence to append to.
		if (!m_error_text.empty())
			m_error_text.clear();
		else if (m_append_mode || !record.seq.empty())
			m_append_mode = !m_append_mode;
		break;

	case IPT_UI_PREV_GROUP:
	case IPT_UI_NEXT_GROUP:
		select_group(action->key == IPT_UI_NEXT_GROUP);
		break;

	default:
		break;
	}
}

void menu_input::select_group(bool next)
{
	auto const owner_at = [this] (int index) -> void const *
	{
		void *const ref = items()[index].ref;
		return ref ? static_cast<void const *>(reinterpret_cast<assignment_record *>(ref)->owner) : nullptr;
	};
	// only records have refs; a record without owner is a group of its own
	int const found = find_group_start(selected_index(), item_count(), next, [this, &owner_at] (int index) -> void const *
	{
		void *const ref = items()[index].ref;
		if (!ref || !reinterpret_cast<assignment_record *>(ref)->owner)
			return nullptr;
		return owner_at(index);
	});
	// In the general menu no record has an owner, so nothing is found and the selection stays
	// where it is.
	if (found < 0)
		return;
	set_selected_index(found);
	// Keeps the heading above the group in view with one more line over it: a group starting at 5
	// scrolls to 3, one starting at 1 to 0.
	m_first_visible = (found < 2) ? (found - 1) : (found - 2);
	m_first_visible = std::max(m_first_visible, 0);
}

void menu_input::draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1)
{
	// One box below the menu serves four uses, in this order: the sequence being recorded, an
	// error, "Pressed" while the selected input is held, or the two prompts.
	float const tb = ui().box_tb_border();
	auto box = [&] (std::vector<std::string> const &lines, u32 bg)
	{
		draw_text_box(lines, x0, x1, y1 + tb, y1 + bottom, ui_text_flow::justify::center, ui_text_flow::wrap::never, false, ui().colors().text_color(), bg, 1.0f);
	};

	if (m_recording_item)
	{
		box({ machine().input().seq_name(m_poller->sequence()) }, ui().colors().background_color());
		return;
	}
	if (!m_error_text.empty())
	{
		if (selectedref && (selectedref == m_error_item))
		{
			box({ m_error_text }, ERROR_BOX_COLOUR);
			return;
		}
		// Another entry is selected now, so the message is dropped for good, not just hidden.
		m_error_text.clear();
	}
	if (!selectedref)
		return;
	assignment_record const &record = *reinterpret_cast<assignment_record const *>(selectedref);
	// Axis sequences are left out of this test; it is for those made of switches.
	if ((record.label_kind != 1) && machine().input().seq_pressed(record.seq))
	{
		box({ lang_translate("Pressed") }, ui().colors().background_color());
		return;
	}
	std::string first = m_append_mode ? m_append_prompt : m_set_prompt;
	// Says what clear_or_default() will do: an empty sequence goes back to its default. If the
	// default is empty too, that would change nothing, and the plain clear prompt is shown.
	std::string second = (record.seq.empty() && !record.default_seq->empty()) ? m_default_prompt : m_clear_prompt;
	// the prompts end in a line break of their own
	if (!first.empty() && first.back() == '\n')
		first.pop_back();
	if (!second.empty() && second.back() == '\n')
		second.pop_back();
	box({ first, second }, ui().colors().background_color());
}


//**************************************************************************
//  GENERAL ASSIGNMENTS
//**************************************************************************

menu_input_general::menu_input_general(vorn_ui_manager &ui, render_container &container, int group, std::string heading)
	: menu_input(ui, container)
	, m_group(group)
{
	set_heading(std::move(heading));
}

void menu_input_general::populate(float &extra_top, float &extra_bottom)
{
	ioport_manager &ports = machine().ioport();
	// The records are built once. Later fills renew just their sequences, since the refs and the
	// recording and error pointers hold addresses inside the vector.
	if (m_records.empty())
	{
		for (input_type_entry const &entry : ports.types())
		{
			if ((entry.group() != m_group) || entry.name().empty())
				continue;
			bool const analog = (entry.type() >= int(IPT_ANALOG_FIRST)) && (entry.type() <= int(IPT_ANALOG_LAST));
			// An analog type yields one record for each kind of sequence, another type a single
			// one of kind 0.
			for (int kind = 0; kind < (analog ? SEQ_TYPE_TOTAL : 1); ++kind)
			{
				assignment_record record;
				// The target is untyped, as the other assignment menu keeps a field in it; this
				// class casts it back to a const entry.
				record.target = const_cast<input_type_entry *>(&entry);
				record.seq_kind = kind;
				record.seq = ports.type_seq(entry.type(), entry.player(), kind);
				record.default_seq = &entry.defseq(kind);
				record.group = entry.group();
				record.label_kind = analog ? u8(kind + 1) : 0;
				record.name = entry.name();
				m_records.push_back(std::move(record));
			}
		}
	}
	else
	{
		for (assignment_record &record : m_records)
		{
			input_type_entry const &entry = *reinterpret_cast<input_type_entry const *>(record.target);
			record.seq = ports.type_seq(entry.type(), entry.player(), record.seq_kind);
		}
	}
	build_entries();
	add_separator();
	// Room for two lines of prompt and three borders: the gap above the box and the margins inside
	// it at top and bottom.
	extra_bottom = 2.0f * ui().line_height() + 3.0f * ui().box_tb_border();
}

void menu_input_general::store_sequence(assignment_record &record)
{
	input_type_entry const &entry = *reinterpret_cast<input_type_entry const *>(record.target);
	machine().ioport().set_type_seq(entry.type(), entry.player(), record.seq_kind, record.seq);
	// Read back, so that the record shows the sequence now in force and not the one that was
	// passed in, which may just say "default".
	record.seq = machine().ioport().type_seq(entry.type(), entry.player(), record.seq_kind);
}


//**************************************************************************
//  THIS SYSTEM'S ASSIGNMENTS
//**************************************************************************

menu_input_specific::menu_input_specific(vorn_ui_manager &ui, render_container &container)
	: menu_input(ui, container)
{
	set_heading(lang_translate("Input Assignments (this system)"));
}

void menu_input_specific::menu_activated()
{
	// The records are built anew each time the menu comes to the top, so enabled() is tested
	// afresh. Both calls are needed: entries left over would point to records that are gone.
	forget_records();
	clear_items(1);
}

void menu_input_specific::populate(float &extra_top, float &extra_bottom)
{
	if (m_records.empty())
	{
		ioport_manager &ports = machine().ioport();
		for_each_field(machine(), [this, &ports] (ioport_field &field)
		{
			if (!field.enabled() || !menu_class(field))
				return;
			bool const analog = field.is_analog();
			for (int kind = 0; kind < (analog ? SEQ_TYPE_TOTAL : 1); ++kind)
			{
				assignment_record record;
				record.target = &field;
				record.seq_kind = kind;
				record.seq = field.input_seq(kind);
				record.default_seq = &field.default_input_seq(kind);
				// The group of the field's type and player; the sort below uses it to keep the
				// inputs of one player together.
				record.group = ports.type_group(field.type(), field.player());
				record.label_kind = analog ? u8(kind + 1) : 0;
				record.optional = field.optional();
				record.name = field.name();
				record.owner = &field.device();
				m_records.push_back(std::move(record));
			}
		});

		// The device tag is compared first, which keeps a device's records together as the
		// headings and group keys need. Group, type, keyboard code, name and label kind follow,
		// and a full tie keeps the order of the ports.
		std::stable_sort(m_records.begin(), m_records.end(), [] (assignment_record const &a, assignment_record const &b)
		{
			if (a.owner != b.owner)
			{
				int const order = std::strcmp(a.owner->tag(), b.owner->tag());
				if (order)
					return order < 0;
			}
			if (a.group != b.group)
				return a.group < b.group;
			ioport_field const &fa = *reinterpret_cast<ioport_field const *>(a.target);
			ioport_field const &fb = *reinterpret_cast<ioport_field const *>(b.target);
			if (fa.type() != fb.type())
				return fa.type() < fb.type();
			std::vector<char32_t> const ca = fa.keyboard_codes(0);
			std::vector<char32_t> const cb = fb.keyboard_codes(0);
			// Fields that have a keyboard code come before those without, so that the codes are
			// compared just when both sides have one.
			if (ca.empty() != cb.empty())
				return !ca.empty();
			if (!ca.empty() && (ca[0] != cb[0]))
				return ca[0] < cb[0];
			if (a.name != b.name)
				return a.name < b.name;
			// Records of one analog field are equal up to here, so this puts the axis first, then
			// increment, then decrement.
			return a.label_kind < b.label_kind;
		});
	}
	else
	{
		for (assignment_record &record : m_records)
			record.seq = reinterpret_cast<ioport_field *>(record.target)->input_seq(record.seq_kind);
	}

	if (m_records.empty())
		add_item(lang_translate("[no assignable inputs are enabled]"), std::string(), FLAG_DISABLE, nullptr);
	else
		build_entries();
	add_separator();
	extra_bottom = 2.0f * ui().line_height() + 3.0f * ui().box_tb_border();
}

void menu_input_specific::store_sequence(assignment_record &record)
{
	ioport_field &field = *reinterpret_cast<ioport_field *>(record.target);
	input_manager &input = machine().input();
	ioport_field_user_settings settings;
	// The present settings are read first and written back as a whole, so that the field's other
	// sequences and values survive the change of one.
	field.get_user_settings(settings);
	settings.seq[record.seq_kind] = record.seq;
	// The text form keeps three cases apart: empty for the default, "NONE" for a sequence emptied
	// on purpose, and tokens for the rest. Without "NONE" an emptied input would look like one
	// left at its default.
	if (record.seq.is_default())
		settings.cfg[record.seq_kind].clear();
	else if (!record.seq.empty())
		settings.cfg[record.seq_kind] = input.seq_to_tokens(record.seq);
	else
		settings.cfg[record.seq_kind] = "NONE";
	field.set_user_settings(settings);
	record.seq = field.input_seq(record.seq_kind);
}


//**************************************************************************
//  INPUT DEVICES
//**************************************************************************

namespace {

char const *dev_text(char const *text) { return lang_translate_in_context("menu-inputdev", text); }

constexpr input_device_class CLASS_ORDER[] = { DEVICE_CLASS_KEYBOARD, DEVICE_CLASS_MOUSE, DEVICE_CLASS_LIGHTGUN, DEVICE_CLASS_JOYSTICK };

// The plain value without modifiers, read as the item's own class requires; an item of another
// class shows 0.
s32 item_value(input_device_item &item)
{
	switch (item.itemclass())
	{
	case ITEM_CLASS_SWITCH: return item.value_as_switch(ITEM_MODIFIER_NONE);
	case ITEM_CLASS_ABSOLUTE: return item.value_as_absolute(ITEM_MODIFIER_NONE);
	case ITEM_CLASS_RELATIVE: return item.value_as_relative(ITEM_MODIFIER_NONE);
	default: return 0;
	}
}

} // anonymous namespace

menu_input_devices::menu_input_devices(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
	set_heading(dev_text("Input Devices"));
}

void menu_input_devices::populate(float &extra_top, float &extra_bottom)
{
	bool any = false;
	for (input_device_class devclass : CLASS_ORDER)
	{
		input_class &cls = machine().input().device_class(devclass);
		if (!cls.enabled())
			continue;
		bool first = true;
		// The highest index is itself in use, hence the "<=", and indices below it may be vacant.
		for (int index = 0; index <= cls.highest_index(); ++index)
		{
			input_device *const device = cls.device(index);
			if (!device)
				continue;
			// The heading waits for the first device found, so an enabled class without devices
			// leaves no trace in the list.
			if (first)
				add_item(cls.name(), std::string(), FLAG_DISABLE | FLAG_HEADING, nullptr);
			first = false;
			any = true;
			// Shown counting from 1, while the ref holds the device itself.
			add_item(std::to_string(index + 1), device->name(), 0, device);
		}
	}
	if (!any)
		add_item(dev_text("[no input devices are enabled]"), std::string(), FLAG_DISABLE, nullptr);
	add_separator();
}

void menu_input_devices::handle(menu_action const *action)
{
	if (!action || !action->ref)
		return;
	auto const class_at = [this] (int index) -> void const *
	{
		void *const ref = items()[index].ref;
		// The class object serves as the key, so the devices of one class form a group; headings
		// have no ref and are passed over.
		return ref ? &reinterpret_cast<input_device *>(ref)->manager().device_class(reinterpret_cast<input_device *>(ref)->device_class()) : nullptr;
	};
	switch (action->key)
	{
	case IPT_UI_SELECT:
		push_new_menu<menu_input_device>(ui(), container(), *reinterpret_cast<input_device *>(action->ref));
		break;
	case IPT_UI_PREV_GROUP:
	case IPT_UI_NEXT_GROUP:
		{
			int const found = find_group_start(selected_index(), item_count(), action->key == IPT_UI_NEXT_GROUP, class_at);
			if (found >= 0)
				set_selected_index(found);
		}
		break;
	default:
		break;
	}
}

menu_input_device::menu_input_device(vorn_ui_manager &ui, render_container &container, input_device &device)
	: menu(ui, container)
	, m_device(device)
{
	set_heading(util::string_format(dev_text("%1$s (%2$s %3$d)"), device.name(), device.manager().device_class(device.device_class()).name(), device.devindex() + 1));
}

void menu_input_device::populate(float &extra_top, float &extra_bottom)
{
	// This entry has no ref and handle() knows it by index 0, so it has to be added before the
	// others.
	add_item(dev_text("Copy Device ID"), std::string(), 0, nullptr);
	add_separator();
	bool axis = false;
	// Item numbers start at 1 here, and vacant ones are skipped.
	for (int id = 1; id <= m_device.highest_item_id(); ++id)
	{
		input_device_item *const item = m_device.item(id);
		if (!item)
			continue;
		if ((item->itemclass() == ITEM_CLASS_ABSOLUTE) || (item->itemclass() == ITEM_CLASS_RELATIVE))
			axis = true;
		add_item(item->name(), std::to_string(item_value(*item)), 0, item);
	}
	add_separator();
	// The room for the bar is reserved if the device has an axis at all; draw_extra() leaves it
	// empty while a switch is selected.
	if (axis)
		extra_bottom = ui().line_height() + 3.0f * ui().box_tb_border();
}

void menu_input_device::handle(menu_action const *action)
{
	if (action && (action->key == IPT_UI_SELECT) && (selected_index() == 0))
	{
		osd_interface *const osd = machine().osd_layer();
		// The clipboard call returns an error, hence the negation; a missing OSD layer counts as a
		// failure too.
		bool const copied = osd && !osd->put_clipboard_text(m_device.id());
		ui().show_timed_popup(2, copied ? dev_text("Copied device ID to clipboard") : dev_text("Error copying device ID to clipboard"));
	}
	// Runs with or without an action, which keeps the values live. The texts are replaced in place
	// and the revision raised, so neither the selection nor the scroll position is disturbed.
	for (menu_entry &entry : items())
	{
		if (!entry.ref || (entry.type == MENU_SEPARATOR_ITEM))
			continue;
		entry.subtext = std::to_string(item_value(*reinterpret_cast<input_device_item *>(entry.ref)));
		++entry.revision;
	}
}

void menu_input_device::draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1)
{
	if (!selectedref)
		return;
	input_device_item &item = *reinterpret_cast<input_device_item *>(selectedref);
	if ((item.itemclass() != ITEM_CLASS_ABSOLUTE) && (item.itemclass() != ITEM_CLASS_RELATIVE))
		return;

	float const tb = ui().box_tb_border();
	float const lr = tb * machine().render().container_aspect(&container());
	float const line = ui().line_height();
	ui().draw_bordered_box(container(), x0, y1 + tb, x1, y1 + bottom, ui().colors().background_color());

	float const left = x0 + lr, right = x1 - lr;
	// The bar takes the middle 0.6 of the line, below the gap over the box and the margin inside
	// it.
	float const bar_top = y1 + 2.0f * tb + 0.2f * line, bar_bottom = y1 + 2.0f * tb + 0.8f * line;
	float const c = (left + right) * 0.5f;
	s32 const v = (item.itemclass() == ITEM_CLASS_ABSOLUTE) ? item.value_as_absolute(ITEM_MODIFIER_NONE) : item.value_as_relative(ITEM_MODIFIER_NONE);
	rgb_t const fg(ui().colors().text_color());
	// The bar grows from the centre, with 65536 as full scale: 32768 fills half of the right side,
	// and values beyond the scale stop at the edge. The negative side negates in double, where the
	// lowest s32 does not overflow.
	if (v > 0)
		container().draw_quad(c, bar_top, std::min(right, c + (right - c) * float(v) / 65536.0f), bar_bottom, fg, nullptr, FLAGS_PLAIN);
	else if (v < 0)
		container().draw_quad(std::max(left, c - (c - left) * float(-double(v)) / 65536.0f), bar_top, c, bar_bottom, fg, nullptr, FLAGS_PLAIN);
	container().draw_line(left, bar_top, right, bar_top, 0.002f, fg, FLAGS_PLAIN);
	container().draw_line(right, bar_top, right, bar_bottom, 0.002f, fg, FLAGS_PLAIN);
	container().draw_line(left, bar_bottom, right, bar_bottom, 0.002f, fg, FLAGS_PLAIN);
	container().draw_line(left, bar_top, left, bar_bottom, 0.002f, fg, FLAGS_PLAIN);
	container().draw_line(c, bar_top, c, bar_bottom, 0.002f, fg, FLAGS_PLAIN);
}


//**************************************************************************
//  ANALOG ADJUSTMENTS
//**************************************************************************

namespace {

bool has_autocentre(ioport_field const &field)
{
	// The first test relies on the order of the type values, from IPT_AD_STICK_X through
	// IPT_PEDAL3. Positional controls lie outside that range and count just when they do not wrap
	// around.
	int const type = field.type();
	if ((type >= int(IPT_AD_STICK_X)) && (type <= int(IPT_PEDAL3)))
		return true;
	if ((type == int(IPT_POSITIONAL)) || (type == int(IPT_POSITIONAL_V)))
		return !field.analog_wraps();
	return false;
}

} // anonymous namespace

menu_analog::menu_analog(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
	// Lets a held left or right key go on changing the value.
	set_process_flags(PROCESS_LR_REPEAT);
	set_heading(lang_translate("Analog Input Adjustments"));
}

void menu_analog::menu_activated()
{
	// The entries point into m_item_data and are cleared along with it; populate() finds it empty
	// and builds the records again.
	m_item_data.clear();
	m_field_data.clear();
	clear_items(1);
}

void menu_analog::build_records()
{
	for_each_field(machine(), [this] (ioport_field &field)
	{
		if (!field.is_analog() || !field.enabled())
			return;
		// The upper limit is four times the field's own value but at least 255: a speed of 100 may
		// rise to 400, one of 10 to 255.
		auto limit = [] (s32 value) { return std::max(4 * value, s32(255)); };
		m_item_data.push_back({ &field, 0, field.delta(), 0, limit(field.delta()) });
		if (has_autocentre(field))
			m_item_data.push_back({ &field, 1, field.centerdelta(), 0, limit(field.centerdelta()) });
		m_item_data.push_back({ &field, 2, field.analog_reverse() ? 1 : 0, 0, 1 });
		// Sensitivity has a minimum of 1, whereas the speeds may go down to 0.
		m_item_data.push_back({ &field, 3, field.sensitivity(), 1, limit(field.sensitivity()) });

		s32 const minimum = s32(field.minval()), maximum = s32(field.maxval()), defval = s32(field.defvalue());
		float const range = float(maximum - minimum);
		bool const centre = (defval > minimum) && (defval < maximum);
		// Where the default lies along the graph, from 0 to 1. With a range of 0 to 255 and a
		// default of 128 it is 128/255, about 0.502, and reversed 127/255, about 0.498. An empty
		// range gives 0 instead of a division by zero.
		float const origin = (range != 0.0f) ? (field.analog_reverse() ? float(maximum - defval) : float(defval - minimum)) / range : 0.0f;
		u8 shift = 0;
		// Counts the zero bits below the mask, so that a masked value can be moved down to bit 0:
		// a mask of 0xff00 gives 8. A mask of zero ends the loop at once.
		for (ioport_value mask = field.mask(); mask && !(mask & 1); mask >>= 1)
			++shift;
		// The neutral point is where the bar starts: the default's position, but the left edge for
		// a control that wraps and has its default inside the range.
		m_field_data.push_back({ &field, range, origin, (field.analog_wraps() && centre) ? 0.0f : origin, shift, centre });
	});

	float const line = ui().line_height();
	m_visible_fields = int(m_field_data.size());
	// The graphs may take up to 0.4 of the height. With 20 fields and a line of 0.03 they would
	// need 0.6, so 13 rows are shown and the rest is reached by scrolling.
	if (float(m_visible_fields) * line > 0.4f)
		m_visible_fields = int(0.4f / line);
}

// Needs data.current to be up to date; the arrow towards a limit already reached is left out.
u32 menu_analog::arrows(item_data const &data)
{
	if (data.current <= data.minimum)
		return FLAG_RIGHT_ARROW;
	if (data.current >= data.maximum)
		return FLAG_LEFT_ARROW;
	return FLAG_LEFT_ARROW | FLAG_RIGHT_ARROW;
}

void menu_analog::populate(float &extra_top, float &extra_bottom)
{
	if (m_item_data.empty())
		build_records();

	ioport_field *previous = nullptr;
	ioport_field_user_settings settings;
	for (item_data &data : m_item_data)
	{
		// The records of one field lie together, so its settings are read once for all of them,
		// and a heading appears just where the device changes.
		if (data.field != previous)
		{
			if (!previous || (&previous->device() != &data.field->device()))
				add_item(device_heading(data.field->device()), std::string(), FLAG_DISABLE | FLAG_HEADING, nullptr);
			data.field->get_user_settings(settings);
			previous = data.field;
		}
		static char const *const formats[] = { "%1$s Increment/Decrement Speed", "%1$s Auto-centering Speed", "%1$s Reverse", "%1$s Sensitivity" };
		s32 value = 0;
		switch (data.kind)
		{
		case 0: value = settings.delta; break;
		case 1: value = settings.centerdelta; break;
		case 2: value = settings.reverse ? 1 : 0; break;
		default: value = settings.sensitivity; break;
		}
		// Stored before arrows() is called further down, as that goes by the current value.
		data.current = value;
		std::string const subtext = (data.kind == 2) ? std::string(lang_translate(value ? "On" : "Off")) : std::to_string(value);
		add_item(util::string_format(lang_translate(formats[data.kind]), data.field->name()), subtext, arrows(data), &data);
	}
	if (m_item_data.empty())
		add_item(lang_translate("[no analog inputs are enabled]"), std::string(), FLAG_DISABLE, nullptr);
	add_separator();
	extra_bottom = float(m_visible_fields) * ui().line_height() + 3.0f * ui().box_tb_border();
}

void menu_analog::handle(menu_action const *action)
{
	if (!action)
		return;
	if (action->key == IPT_UI_ON_SCREEN_DISPLAY)
	{
		m_hidden = !m_hidden;
		// While the menu is hidden the graphs alone are drawn, and navigation keys are reported as
		// actions so that they can scroll them.
		set_process_flags(m_hidden ? (PROCESS_LR_REPEAT | PROCESS_REPORT_NAVIGATION | PROCESS_EXTRA_ONLY) : PROCESS_LR_REPEAT);
		return;
	}
	if (m_hidden)
	{
		switch (action->key)
		{
		// No bounds are needed here, as draw_extra() clamps the position; that is why END can
		// simply set the number of fields.
		case IPT_UI_UP: --m_top_field; break;
		case IPT_UI_DOWN: ++m_top_field; break;
		case IPT_UI_HOME: m_top_field = 0; break;
		case IPT_UI_END: m_top_field = int(m_field_data.size()); break;
		default: break;
		}
		return;
	}
	if (!action->ref || !action->entry)
		return;

	item_data &data = *reinterpret_cast<item_data *>(action->ref);
	bool const shift = machine().input().code_pressed(keycode(ITEM_ID_LSHIFT));
	s32 value = data.current;
	switch (action->key)
	{
	case IPT_UI_LEFT: value -= shift ? 10 : 1; break;
	case IPT_UI_RIGHT: value += shift ? 10 : 1; break;
	case IPT_UI_SELECT:
	case IPT_UI_CLEAR: value = data.default_value; break;
	case IPT_UI_PREV_GROUP:
	case IPT_UI_NEXT_GROUP:
		{
			// The device is the key, so the group keys move between devices; this case returns at
			// once, as no value changes.
			auto const device_at = [this] (int index) -> void const *
			{
				void *const ref = items()[index].ref;
				return ref ? &reinterpret_cast<item_data *>(ref)->field->device() : nullptr;
			};
			int const found = find_group_start(selected_index(), item_count(), action->key == IPT_UI_NEXT_GROUP, device_at);
			if (found >= 0)
			{
				set_selected_index(found);
				m_first_visible = std::max((found < 2) ? (found - 1) : (found - 2), 0);
			}
		}
		return;
	default:
		return;
	}
	// A step of 10 stops at the limit: 250 goes to 255 if that is the maximum. When nothing is
	// left to change, the settings are not written.
	value = std::clamp(value, data.minimum, data.maximum);
	if (value == data.current)
		return;

	ioport_field_user_settings settings;
	// The settings are read afresh before one of them is changed, so that the field's sequences
	// and other adjustments are written back as they are.
	data.field->get_user_settings(settings);
	switch (data.kind)
	{
	case 0: settings.delta = value; break;
	case 1: settings.centerdelta = value; break;
	case 2: settings.reverse = value != 0; break;
	default: settings.sensitivity = value; break;
	}
	data.field->set_user_settings(settings);
	data.current = value;
	menu_entry &entry = *action->entry;
	// The entry is edited in place, text and arrows both, so the menu keeps its selection and
	// scroll position.
	entry.subtext = (data.kind == 2) ? std::string(lang_translate(value ? "On" : "Off")) : std::to_string(value);
	++entry.revision;
	entry.flags = arrows(data);
	++entry.revision;
}

void menu_analog::draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1)
{
	float const aspect = machine().render().container_aspect(&container());
	float const font = ui().target_font_height();
	float const border = font * 0.25f;
	float const line = ui().line_height();
	// The graph's share of the width is its bar of 0.4, a gap of one line and the two borders.
	// Heights are multiplied by the aspect ratio to serve as widths.
	float const graph = (line + 2.0f * border) * aspect + 0.4f;
	float names = 0.0f;
	for (field_data const &data : m_field_data)
		names = std::max(names, ui().string_width(data.field->name()));
	// The name column is as wide as the widest name, but gives way so that the graph and the
	// borders still fit on the screen.
	names = std::min(names, 1.0f - 2.0f * border * aspect - graph);
	float const xl = (1.0f - names - graph) * 0.5f;
	float const xr = xl + names + graph;
	int const count = int(m_field_data.size());

	float box_top, rows_top, box_bottom;
	int rows;
	if (!m_hidden)
	{
		box_top = y1 + border;
		box_bottom = y1 + bottom;
		rows_top = y1 + 2.0f * border;
		rows = m_visible_fields;
	}
	else
	{
		if (m_prompt.empty())
			m_prompt = util::string_format(lang_translate("Press %s to show menu"), ui().general_input_setting(IPT_UI_ON_SCREEN_DISPLAY));
		draw_text_box({ m_prompt }, xl, xr, y0 - top, y0 - top + line + 2.0f * border, ui_text_flow::justify::center, ui_text_flow::wrap::truncate, false,
				ui().colors().text_color(), ui().colors().background_color(), 1.0f);
		box_top = y0 - top + line + 3.0f * border;
		rows_top = y0 - top + line + 4.0f * border;
		// As many rows as fit above the lower border, at most one for each field; a space too
		// small for a row gives 0, not a negative count.
		rows = std::min(int((y1 + bottom - border - rows_top) / line), count);
		rows = std::max(rows, 0);
		box_bottom = rows_top + float(rows) * line + border;
	}
	ui().draw_bordered_box(container(), xl, box_top, xr, box_bottom, ui().colors().background_color());

	ioport_field const *selected_field = nullptr;
	if (!m_hidden && selectedref)
	{
		// Scrolls just as far as is needed to show the selected field. With 5 rows, the top at 0
		// and field 7 selected, the top becomes 3 and the field takes the last row.
		selected_field = reinterpret_cast<item_data const *>(selectedref)->field;
		for (int i = 0; i < count; ++i)
			if (m_field_data[i].field == selected_field)
			{
				if (i < m_top_field)
					m_top_field = i;
				else if (i >= m_top_field + rows)
					m_top_field = i - rows + 1;
			}
	}
	// The outer max() comes last, since count - rows is negative when there are more rows than
	// fields, and the top then has to be 0.
	m_top_field = std::max(std::min(m_top_field, count - rows), 0);

	float const text_x = xl + border * aspect;
	float const gx = text_x + names + line * aspect;
	rgb_t const fg(ui().colors().text_color());
	for (int r = 0; r < rows; ++r)
	{
		float const y = rows_top + float(r) * line;
		int const index = m_top_field + r;
		// While the menu is hidden, an arrow takes the place of the first row when there are
		// fields above it, and below of the last row when more follow. The field of such a row is
		// not drawn until the list is scrolled.
		if (m_hidden && (r == 0) && (m_top_field != 0))
		{
			float const mid = (text_x + gx + 0.4f) * 0.5f;
			draw_arrow(mid - line * aspect * 0.5f, y + line * 0.25f, mid + line * aspect * 0.5f, y + line * 0.75f, ui().colors().text_color(), 0);
			continue;
		}
		if (m_hidden && (r == rows - 1) && (index < count - 1))
		{
			float const mid = (text_x + gx + 0.4f) * 0.5f;
			draw_arrow(mid - line * aspect * 0.5f, y + line * 0.25f, mid + line * aspect * 0.5f, y + line * 0.75f, ui().colors().text_color(), 2);
			continue;
		}
		if (index >= count)
			break;
		field_data const &data = m_field_data[index];
		u32 const colour = (data.field == selected_field) ? ui().colors().selected_color() : ui().colors().text_color();
		ui().draw_text_block(container(), data.field->name(), text_x, y, names + line * aspect, ui_text_flow::justify::left, ui_text_flow::wrap::never,
				vorn_ui_manager::draw_mode::normal, colour, ui().colors().text_bg_color());

		// Stays at 0 for a field without live analog state or with an empty range, which also
		// avoids dividing by zero below.
		float position = 0.0f;
		if (data.field->has_live() && data.field->live().analog && (data.range != 0.0f))
		{
			ioport_value value = 0;
			data.field->live().analog->read(value);
			// Masked, moved down to bit 0 and then scaled: with a mask of 0xff00 and a range of 0
			// to 255, a reading of 0x8000 becomes 128 and lands at about 0.502.
			value &= data.field->mask();
			position = (float(s32(value >> data.shift)) - float(s32(data.field->minval()))) / data.range;
			if (data.field->analog_reverse())
				position = 1.0f - position;
		}
		float const gy0 = y + 0.2f * line, gy1 = y + 0.8f * line;
		// The position may lie on either side of the neutral point, so the ends are put in order
		// for the quad to run from left to right.
		container().draw_quad(gx + 0.4f * std::min(position, data.neutral), gy0, gx + 0.4f * std::max(position, data.neutral), gy1, fg, nullptr, FLAGS_PLAIN);
		container().draw_line(gx, gy0, gx + 0.4f, gy0, 0.002f, fg, FLAGS_PLAIN);
		container().draw_line(gx + 0.4f, gy0, gx + 0.4f, gy1, 0.002f, fg, FLAGS_PLAIN);
		container().draw_line(gx, gy1, gx + 0.4f, gy1, 0.002f, fg, FLAGS_PLAIN);
		container().draw_line(gx, gy0, gx, gy1, 0.002f, fg, FLAGS_PLAIN);
		// Marks the default, and just for fields whose default lies strictly inside the range.
		if (data.has_centre)
			container().draw_line(gx + 0.4f * data.origin, gy0, gx + 0.4f * data.origin, gy1, 0.002f, fg, FLAGS_PLAIN);
	}
}


//**************************************************************************
//  TOGGLE INPUTS
//**************************************************************************

namespace {

char const *toggle_text(char const *text) { return lang_translate_in_context("menu-inputtoggle", text); }

} // anonymous namespace

menu_input_toggles::menu_input_toggles(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
	set_heading(toggle_text("Toggle Inputs"));
}

void menu_input_toggles::populate(float &extra_top, float &extra_bottom)
{
	// Gathered once, without testing enabled(), which is tested again at each fill. The entries
	// point to elements of this vector and not to the fields, so it must not change afterwards.
	if (m_toggle_fields.empty())
	{
		for_each_field(machine(), [this] (ioport_field &field)
		{
			if (menu_class(field) && field.has_live() && field.live().toggle)
				m_toggle_fields.push_back(&field);
		});
	}

	device_t *previous = nullptr;
	bool any = false;
	for (ioport_field *&element : m_toggle_fields)
	{
		ioport_field &field = *element;
		if (!field.enabled())
			continue;
		if (&field.device() != previous)
		{
			add_item(device_heading(field.device()), std::string(), FLAG_DISABLE | FLAG_HEADING, nullptr);
			previous = &field.device();
		}
		any = true;
		// A field without named settings has two states: its default value reads as "Off", another
		// value as "On".
		if (field.settings().empty())
		{
			bool const off = field.live().value == field.defvalue();
			add_item(field.name(), lang_translate(off ? "Off" : "On"), off ? FLAG_RIGHT_ARROW : FLAG_LEFT_ARROW, &element);
		}
		else
		{
			u32 flags = 0;
			if (field.can_step_setting_backward())
				flags |= FLAG_LEFT_ARROW;
			if (field.can_step_setting_forward())
				flags |= FLAG_RIGHT_ARROW;
			char const *const setting = field.current_setting_name();
			add_item(field.name(), setting ? setting : "", flags, &element);
		}
	}
	if (!any)
		add_item(toggle_text("[no toggle inputs are enabled]"), std::string(), FLAG_DISABLE, nullptr);
	add_separator();
}

void menu_input_toggles::handle(menu_action const *action)
{
	if (!action || !action->ref)
		return;
	ioport_field &field = **reinterpret_cast<ioport_field **>(action->ref);
	bool const has_settings = !field.settings().empty();
	// Flips the bits under the mask, so a second call brings back the value before the first.
	auto toggle = [&field] () { field.live().value ^= field.mask(); };
	switch (action->key)
	{
	case IPT_UI_LEFT:
		if (has_settings)
			field.step_setting_backward();
		else
			toggle();
		// Text and arrows both follow from the value, so the entries are built again instead of
		// being patched.
		clear_items(2);
		break;
	case IPT_UI_RIGHT:
		if (has_settings)
			field.step_setting_forward();
		else
			toggle();
		clear_items(2);
		break;
	case IPT_UI_SELECT:
	case IPT_UI_CLEAR:
		// Select flips a field of two states. For a field with named settings it does the same as
		// clear and returns to the default, and nothing is rebuilt if the value is there already.
		if ((action->key == IPT_UI_SELECT) && !has_settings)
		{
			toggle();
			clear_items(2);
		}
		else if (field.live().value != field.defvalue())
		{
			field.live().value = field.defvalue();
			clear_items(2);
		}
		break;
	case IPT_UI_PREV_GROUP:
	case IPT_UI_NEXT_GROUP:
		{
			auto const device_at = [this] (int index) -> void const *
			{
				void *const ref = items()[index].ref;
				return ref ? &(*reinterpret_cast<ioport_field **>(ref))->device() : nullptr;
			};
			int const found = find_group_start(selected_index(), item_count(), action->key == IPT_UI_NEXT_GROUP, device_at);
			if (found >= 0)
			{
				set_selected_index(found);
				// Shows the device heading above the group as well: a group found at 6 scrolls to
				// 4.
				m_first_visible = std::max((found < 2) ? (found - 1) : (found - 2), 0);
			}
		}
		break;
	default:
		break;
	}
}


//**************************************************************************
//  KEYBOARD MODE
//**************************************************************************

namespace {

char const *kbd_text(char const *text) { return lang_translate_in_context("menu-keyboard", text); }

// One ref stands for the mode and a range from 512 up for the keyboards, so handle() can tell them
// apart: keyboard 3 has ref 515.
constexpr std::uintptr_t REF_MODE = 256;
constexpr std::uintptr_t REF_KEYBOARD = 512;

} // anonymous namespace

menu_keyboard_mode::menu_keyboard_mode(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
	set_heading(kbd_text("Keyboard Selection"));
}

void menu_keyboard_mode::populate(float &extra_top, float &extra_bottom)
{
	natural_keyboard &natkbd = machine().natkeyboard();
	// The mode is offered just when the natural keyboard is able to post characters; the keyboards
	// are listed in either case.
	if (natkbd.can_post())
	{
		bool const natural = natkbd.in_use();
		add_item(kbd_text("Keyboard Mode"), kbd_text(natural ? "Natural" : "Emulated"), natural ? FLAG_LEFT_ARROW : FLAG_RIGHT_ARROW, int_ref(REF_MODE));
		add_separator();
	}
	for (std::size_t i = 0; i < natkbd.keyboard_count(); ++i)
	{
		bool const enabled = natkbd.keyboard_enabled(i);
		add_item(device_heading(natkbd.keyboard_device(i)), lang_translate(enabled ? "Enabled" : "Disabled"),
				enabled ? FLAG_LEFT_ARROW : FLAG_RIGHT_ARROW, int_ref(REF_KEYBOARD + i));
	}
	add_separator();
}

void menu_keyboard_mode::handle(menu_action const *action)
{
	if (!action || !action->ref || !action->entry)
		return;
	natural_keyboard &natkbd = machine().natkeyboard();
	std::uintptr_t const ref = ref_int(action->ref);
	bool current;
	// The present state is fetched from the keyboard object and not from the entry, and a ref
	// outside both ranges ends here.
	if (ref == REF_MODE)
		current = natkbd.in_use();
	else if ((ref >= REF_KEYBOARD) && (ref - REF_KEYBOARD < natkbd.keyboard_count()))
		current = natkbd.keyboard_enabled(ref - REF_KEYBOARD);
	else
		return;

	bool wanted;
	switch (action->key)
	{
	// Left means emulated or disabled and right natural or enabled, in line with the arrow
	// populate() gives the entry; select takes whichever is not set.
	case IPT_UI_LEFT: wanted = false; break;
	case IPT_UI_RIGHT: wanted = true; break;
	case IPT_UI_SELECT: wanted = !current; break;
	default: return;
	}
	// A key towards the state already set ends here, without a call to the keyboard object.
	if (wanted == current)
		return;

	menu_entry &entry = *action->entry;
	if (ref == REF_MODE)
	{
		natkbd.change_in_use(wanted);
		entry.subtext = kbd_text(wanted ? "Natural" : "Emulated");
	}
	else
	{
		natkbd.set_keyboard_enabled(ref - REF_KEYBOARD, wanted);
		entry.subtext = lang_translate(wanted ? "Enabled" : "Disabled");
	}
	++entry.revision;
	// The single arrow now points back to the other state; the entry is patched in place, so the
	// menu is not filled again.
	entry.flags = wanted ? FLAG_LEFT_ARROW : FLAG_RIGHT_ARROW;
	++entry.revision;
}

} // namespace ui
