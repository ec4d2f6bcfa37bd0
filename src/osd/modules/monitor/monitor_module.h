// Monitor providers: the host's displays, the monitor chosen for each
// emulation window from the "screen" and "aspect" options, and the monitor
// showing a rectangle or a window.
#pragma once

#include "modules/osdmodule.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class monitor_module;
class osd_window;

struct osd_rect
{
	s32 x = 0;
	s32 y = 0;
	s32 width = 0;
	s32 height = 0;

	s32 left() const { return x; }
	s32 top() const { return y; }
	s32 right() const { return x + width; }
	s32 bottom() const { return y + height; }
};

// One display, shared between the provider and the windows on it.
class osd_monitor_info
{
public:
	osd_monitor_info(monitor_module &module, u64 handle, std::string const &name, float aspect)
		: m_name(name), m_module(module), m_handle(handle), m_aspect(aspect)
	{
	}
	virtual ~osd_monitor_info() = default;

	// reads the host's data of the display again
	virtual void refresh() { }

	osd_rect const &position() const { return m_position; }
	osd_rect const &work_area() const { return m_work_area; }
	bool is_primary() const { return m_is_primary; }
	// the name, or "UNKNOWN" when the host gives none
	std::string devicename() const { return m_name.empty() ? std::string("UNKNOWN") : m_name; }
	monitor_module &module() const { return m_module; }
	u64 oshandle() const { return m_handle; }
	float aspect() const { return m_aspect; }
	void set_aspect(float aspect) { m_aspect = aspect; }
	// the monitor's pixel aspect: its aspect over its width / height
	float pixel_aspect() const
	{
		return (m_position.width > 0 && m_position.height > 0) ? m_aspect / (float(m_position.width) / float(m_position.height)) : 1.0f;
	}

	osd_rect m_position;
	osd_rect m_work_area;
	bool m_is_primary = false;
	std::string m_name;

protected:
	monitor_module &m_module;
	u64 const m_handle;
	float m_aspect;
};

class monitor_module : public osd_module
{
public:
	using monitor_ptr = std::shared_ptr<osd_monitor_info>;

	virtual monitor_ptr find_by_handle(u64 handle) = 0;
	virtual monitor_ptr find_by_rect(osd_rect const &rect) = 0;
	virtual monitor_ptr find_for_window(osd_window const &window) = 0;
	virtual monitor_ptr choose_monitor(osd_options const &options, int index) = 0;
	virtual int enumerate_monitors() = 0;

protected:
	using osd_module::osd_module;
};

// The monitor list and the choosing shared by the providers.
class monitor_module_base : public monitor_module
{
public:
	int start(osd_options const &options) override;
	void stop() override;

	monitor_ptr find_by_handle(u64 handle) override;
	monitor_ptr choose_monitor(osd_options const &options, int index) override;

	std::vector<monitor_ptr> const &list() const { return m_list; }
	bool initialized() const { return m_initialized; }

protected:
	using monitor_module::monitor_module;

	void add_monitor(monitor_ptr monitor);
	// a host display as the list holds it, its aspect the display's shape
	// (4:3 for one without height)
	void add_monitor(u64 handle, std::string const &name, osd_rect const &position, osd_rect const &work_area, bool primary);
	// ends an enumeration: one primary 1024 x 768 monitor with an empty
	// name stands in for none, then the verbose listing
	void finish_list();
	monitor_ptr pick_monitor(osd_options const &options, int index);
	// the verbose listing of the monitors found
	void print_monitors() const;

	std::vector<monitor_ptr> m_list;
	std::map<u64, monitor_ptr> m_index;
	bool m_initialized = false;
};
