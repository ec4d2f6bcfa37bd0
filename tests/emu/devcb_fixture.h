// A small machine for the tests of finders, callbacks and outputs: a test
// system built from a machine configuration, a running machine over it, and
// a capture of the host output channels.
#pragma once

#include "device.h"
#include "driver.h"
#include "emuopts.h"
#include "machine.h"
#include "mconfig.h"
#include "osdcore.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace vorn_test {

// Collects what is printed on each host output channel while it lives.
class output_capture : public osd_output
{
public:
	output_capture() { osd_output::push_handler(this); }
	~output_capture() { osd_output::pop_handler(this); }

	virtual void write_channel_text(osd_output_channel channel, std::string_view text) override
	{
		m_text[channel].append(text);
	}

	std::string const &error() const { return m_text[OSD_OUTPUT_CHANNEL_ERROR]; }
	std::string const &warning() const { return m_text[OSD_OUTPUT_CHANNEL_WARNING]; }
	std::string const &verbose() const { return m_text[OSD_OUTPUT_CHANNEL_VERBOSE]; }
	std::string all() const
	{
		std::string result;
		for (std::string const &text : m_text)
			result += text;
		return result;
	}
	void clear()
	{
		for (std::string &text : m_text)
			text.clear();
	}

private:
	std::array<std::string, OSD_OUTPUT_CHANNEL_COUNT> m_text;
};

// The configuration of a system and, once made, a running machine with
// every device bound to it.
class test_machine
{
public:
	explicit test_machine(game_driver const &driver) : m_config(std::make_unique<machine_config>(driver, m_options)) { }
	~test_machine()
	{
		m_machine.reset();
		m_config.reset();
	}

	machine_config &config() { return *m_config; }
	device_t &root() { return m_config->root_device(); }
	running_machine &machine() { return *m_machine; }

	running_machine &make_machine()
	{
		m_machine = std::make_unique<running_machine>(*m_config);
		bind(root());
		return *m_machine;
	}

private:
	void bind(device_t &device)
	{
		device.bind_machine(*m_machine);
		for (device_t *child = device.first_child(); child; child = child->next())
			bind(*child);
	}

	emu_options m_options;
	std::unique_ptr<machine_config> m_config;
	std::unique_ptr<running_machine> m_machine;
};

} // namespace vorn_test
