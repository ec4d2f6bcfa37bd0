// The configuration menus of the filters.  Until the selection menus bring
// their own menus, configuring a filter keeps its settings and hands it
// straight back.

#include "filters.h"

namespace ui {

void open_choice_menu(vorn_ui_manager &ui, render_container &container, std::string title, std::vector<std::string> const &choices,
		u32 selection, std::function<void (u32)> &&picked, std::function<void ()> &&unchanged)
{
	unchanged();
}

void open_custom_filter_menu(vorn_ui_manager &ui, render_container &container, composite_filter<machine_filter> &filter, machine_filter::handler &&done)
{
	done(filter);
}

void open_custom_filter_menu(vorn_ui_manager &ui, render_container &container, composite_filter<software_filter> &filter, software_filter::handler &&done)
{
	done(filter);
}

void open_category_menu(vorn_ui_manager &ui, render_container &container, category_machine_filter &filter, machine_filter::handler &&done)
{
	done(filter);
}

} // namespace ui
