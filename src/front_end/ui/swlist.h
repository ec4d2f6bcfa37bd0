// The software list menus of an image control: the choice of one of the
// system's software lists, of an item of that list (by description or by
// short name, with type-ahead), and of a part of an item.
#pragma once

#include "menu.h"

#include <list>
#include <string>

class software_item;
class software_list_device;
class software_part_info;

namespace ui {

// what the part menu reports through its caller's result
enum software_parts_result : s32
{
	SOFTWARE_PARTS_EMPTY_SLOT = 0x2000,
	SOFTWARE_PARTS_FILE_MANAGER = 0x2001,
	SOFTWARE_PARTS_SOFTWARE_LIST = 0x2002,
	SOFTWARE_PARTS_PART = 0x2003
};

// whether some part of some item of the list fits the interface list
bool software_list_fits(software_list_device &list, char const *interface_list);

class menu_software : public menu
{
public:
	menu_software(vorn_ui_manager &ui, render_container &container, char const *interface_list, software_list_device *&result);

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	char const *m_interface_list;
	software_list_device *&m_result;
};

struct software_list_entry
{
	std::string short_name;
	std::string long_name;
	std::u16string long_key;   // the description as UTF-16, the order's key
};

class menu_software_list : public menu
{
public:
	menu_software_list(vorn_ui_manager &ui, render_container &container, software_list_device *list, char const *interface_list, std::string &result);

	std::list<software_list_entry> const &entries() const { return m_entries; }
	bool by_short_name() const { return m_by_short_name; }
	std::string const &typed_text() const { return m_typed_text; }

	bool handle_cancel() override { return !m_typed_text.empty(); }

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	void append_software_entry(software_item const &item);
	bool accepts(char32_t ch) const;
	void update_type_ahead(void *ref);

	software_list_device *m_list;
	char const *m_interface_list;
	std::string &m_result_name;
	std::list<software_list_entry> m_entries;
	std::string m_typed_text;
	bool m_by_short_name = false;
};

struct software_part_entry
{
	s32 result;
	software_part_info const *part;
};

class menu_software_parts : public menu
{
public:
	menu_software_parts(vorn_ui_manager &ui, render_container &container, software_item const *item, char const *interface_list,
			software_part_info const *&result_part, bool extra_choices, s32 &result);

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	std::list<software_part_entry> m_entries;
	software_item const *m_item;
	char const *m_interface_list;
	software_part_info const *&m_result_part;
	bool m_extra_choices;
	s32 &m_result;
};

} // namespace ui
