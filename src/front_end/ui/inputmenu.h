// The input menus: the "Input Settings" hub, the assignment of host inputs
// to the system's inputs and to the input types of every system, the live
// view of the host's input devices, the analog adjustments with their
// graphs, the toggle inputs and the natural keyboard's mode.
#pragma once

#include "menu.h"

#include "input/inputcode.h"

#include <memory>
#include <string>
#include <vector>

class device_t;
class input_device;
class input_sequence_poller;
class input_type_entry;
class ioport_field;

namespace ui {

class menu_input_options : public menu
{
public:
	menu_input_options(vorn_ui_manager &ui, render_container &container);

protected:
	void menu_activated() override { clear_items(2); }
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;
};

class menu_input_groups : public menu
{
public:
	menu_input_groups(vorn_ui_manager &ui, render_container &container);

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;
};

// The assignment menus' common part: the records, the recording of a new
// sequence with a poller, the prompts and the error under the list.
class menu_input : public menu
{
public:
	menu_input(vorn_ui_manager &ui, render_container &container);
	~menu_input() override;

	// one editable sequence
	struct assignment_record
	{
		void *target = nullptr;               // the field or the type table row
		int seq_kind = 0;
		osd::input_seq seq;
		osd::input_seq const *default_seq = nullptr;
		std::string name;
		device_t *owner = nullptr;
		int group = 0;
		u8 label_kind = 0;                    // 0 digital, else seq_kind + 1
		bool optional = false;
	};

	bool recording() const { return m_recording_item != nullptr; }
	bool append_mode() const { return m_append_mode; }
	std::string const &error_text() const { return m_error_text; }

protected:
	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;
	void handle(menu_action const *action) override;
	virtual void store_sequence(assignment_record &record) = 0;

	void build_entries();
	// empties the records, and forgets every pointer into them
	void forget_records();

	std::vector<assignment_record> m_records;

private:
	void stop_recording();
	void clear_or_default(assignment_record &record, osd::input_seq const &judged);
	void select_group(bool next);

	assignment_record *m_recording_item = nullptr;
	std::unique_ptr<input_sequence_poller> m_poller;
	std::string m_set_prompt, m_append_prompt, m_clear_prompt, m_default_prompt;
	std::string m_error_text;
	assignment_record *m_error_item = nullptr;
	assignment_record *m_last_item = nullptr;
	bool m_append_mode = false;
	s64 m_first_change_ticks = 0;
	osd::input_seq m_seq_before_recording;
};

class menu_input_general : public menu_input
{
public:
	menu_input_general(vorn_ui_manager &ui, render_container &container, int group, std::string heading);

protected:
	void menu_activated() override { clear_items(1); }
	void populate(float &extra_top, float &extra_bottom) override;
	void store_sequence(assignment_record &record) override;

private:
	int const m_group;
};

class menu_input_specific : public menu_input
{
public:
	menu_input_specific(vorn_ui_manager &ui, render_container &container);

protected:
	void menu_activated() override;
	void populate(float &extra_top, float &extra_bottom) override;
	void store_sequence(assignment_record &record) override;
};

class menu_input_devices : public menu
{
public:
	menu_input_devices(vorn_ui_manager &ui, render_container &container);

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;
};

class menu_input_device : public menu
{
public:
	menu_input_device(vorn_ui_manager &ui, render_container &container, input_device &device);

protected:
	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	input_device &m_device;
};

class menu_analog : public menu
{
public:
	menu_analog(vorn_ui_manager &ui, render_container &container);

	struct item_data
	{
		ioport_field *field;
		int kind;                 // 0 speed, 1 centring speed, 2 reverse, 3 sensitivity
		s32 default_value, minimum, maximum;
		s32 current = -1;
	};
	struct field_data
	{
		ioport_field *field;
		float range, origin, neutral;
		u8 shift;
		bool has_centre;
	};

	bool hidden() const { return m_hidden; }
	int top_field() const { return m_top_field; }

protected:
	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;
	void menu_activated() override;
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	void build_records();
	static u32 arrows(item_data const &data);

	std::vector<item_data> m_item_data;
	std::vector<field_data> m_field_data;
	std::string m_prompt;
	int m_visible_fields = 0;
	int m_top_field = 0;
	bool m_hidden = false;
};

class menu_input_toggles : public menu
{
public:
	menu_input_toggles(vorn_ui_manager &ui, render_container &container);

protected:
	void menu_activated() override { clear_items(2); }
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	std::vector<ioport_field *> m_toggle_fields;
};

class menu_keyboard_mode : public menu
{
public:
	menu_keyboard_mode(vorn_ui_manager &ui, render_container &container);

protected:
	void menu_activated() override { clear_items(1); }
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;
};

// "%1$s [root%2$s]" of a device, "[root%1$s]" of the system itself
std::string device_heading(device_t &device);

} // namespace ui
