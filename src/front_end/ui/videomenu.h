// The video menus: the render targets (one per window, and the one that
// takes snapshots and movies), and for each its view, the view's visible
// elements, rotation, zoom to the screens, scaling and aspect.
#pragma once

#include "menu.h"

#include <string>

class render_target;

namespace ui {

class menu_video_targets : public menu
{
public:
	menu_video_targets(vorn_ui_manager &ui, render_container &container);

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;
};

class menu_video_options : public menu
{
public:
	menu_video_options(vorn_ui_manager &ui, render_container &container, std::string title, render_target &target, bool snapshot);

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	bool views_hidden() const;

	render_target &m_target;
	bool const m_is_snapshot_target;
};

} // namespace ui
