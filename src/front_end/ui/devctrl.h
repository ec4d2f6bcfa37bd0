// Menus that operate one media device while the system runs: the tape
// transport of a cassette recorder and the code entry of a barcode reader.
// Both step through every device of their class when there is more than one.
#pragma once

#include "menu.h"

#include "device/devenum.h"
#include "runtime/machine.h"

#include "strformat.h"

#include <string>

class barcode_reader_device;
class cassette_image_device;

namespace ui {

template <class DeviceType>
class menu_device_control : public menu
{
public:
	menu_device_control(vorn_ui_manager &ui, render_container &container, DeviceType *device)
		: menu(ui, container)
	{
		m_device_count = device_type_enumerator<DeviceType>::count(machine().root_device());
		m_device = device ? device : device_at(0);
	}

	DeviceType *current_device() const { return m_device; }
	int device_count() const { return m_device_count; }

	// the type's full name, numbered when there are several
	std::string device_display_name() const
	{
		std::string name = m_device->name();
		if (m_device_count > 1)
			name += util::string_format(" %d", device_index(m_device) + 1);
		return name;
	}

	int device_index(DeviceType *device) const
	{
		for (int i = 0; i < m_device_count; ++i)
			if (device_at(i) == device)
				return i;
		return -1;
	}

	DeviceType *device_at(int index) const
	{
		return (index >= 0) ? device_type_enumerator<DeviceType>::by_index(machine().root_device(), 255, index) : nullptr;
	}

protected:
	// the arrows of the device line
	u32 device_arrow_flags() const
	{
		if (m_device_count < 2)
			return 0;
		int const index = device_index(m_device);
		return ((index > 0) ? u32(FLAG_LEFT_ARROW) : 0U) | ((index < m_device_count - 1) ? u32(FLAG_RIGHT_ARROW) : 0U);
	}

	// the previous or next device, round from one end to the other
	void step_device(int delta)
	{
		if (!m_device || (m_device_count < 2))
			return;
		int const index = (device_index(m_device) + delta + m_device_count) % m_device_count;
		m_device = device_at(index);
	}

	DeviceType *m_device = nullptr;
	int m_device_count = 0;

};

class menu_tape_control : public menu_device_control<cassette_image_device>
{
public:
	menu_tape_control(vorn_ui_manager &ui, render_container &container, cassette_image_device *device);

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;
};

class menu_barcode_reader : public menu_device_control<barcode_reader_device>
{
public:
	menu_barcode_reader(vorn_ui_manager &ui, render_container &container, barcode_reader_device *device);

	std::string const &code_text() const { return m_code_text; }

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	void show_code_in_place();

	std::string m_code_text;
};

} // namespace ui
