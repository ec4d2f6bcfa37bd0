// Catches what is printed on the host output channels while it lives: the
// whole text of each channel, and every message in order with its channel.
#pragma once

#include "osdcore.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn_test {

class output_capture : public osd_output
{
public:
	output_capture() { osd_output::push_handler(this); }
	~output_capture() override { osd_output::pop_handler(this); }

	void write_channel_text(osd_output_channel channel, std::string_view text) override
	{
		m_text[channel].append(text);
		m_messages.emplace_back(channel, std::string(text));
	}

	// everything one channel received
	std::string const &text(osd_output_channel channel) const { return m_text[channel]; }
	std::string const &error() const { return m_text[OSD_OUTPUT_CHANNEL_ERROR]; }
	std::string const &warning() const { return m_text[OSD_OUTPUT_CHANNEL_WARNING]; }
	std::string const &verbose() const { return m_text[OSD_OUTPUT_CHANNEL_VERBOSE]; }

	// the text of every channel, one channel after the other
	std::string all() const
	{
		std::string result;
		for (std::string const &text : m_text)
			result += text;
		return result;
	}

	// the messages of one channel, in order
	std::vector<std::string> messages(osd_output_channel channel) const
	{
		std::vector<std::string> result;
		for (auto const &message : m_messages)
			if (message.first == channel)
				result.push_back(message.second);
		return result;
	}

	// how many messages arrived on all channels
	std::size_t count() const { return m_messages.size(); }

	void clear()
	{
		for (std::string &text : m_text)
			text.clear();
		m_messages.clear();
	}

private:
	std::array<std::string, OSD_OUTPUT_CHANNEL_COUNT> m_text;
	std::vector<std::pair<osd_output_channel, std::string>> m_messages;
};

} // namespace vorn_test
