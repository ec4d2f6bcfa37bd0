// A scratch folder for fixtures made by Debian's disk tools (mtools,
// libdsk's dsktrans) at run time, and a catcher of the messages formats
// print on the host's output channels.

#pragma once

#include "osd/scratch_folder.h"
#include "osdcore.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace vorn_test {

class disk_tools_folder : public scratch_folder
{
public:
	// an empty result when every named tool is installed, otherwise what is
	// missing
	static std::string missing_tools(std::string const &tools)
	{
		std::istringstream names(tools);
		for (std::string tool; names >> tool; )
			if (std::system(("command -v '" + tool + "' >/dev/null").c_str()) != 0)
				return tool + " is not installed (scripts/setup.sh installs it)";
		return std::string();
	}

	// runs a command in the folder; its exit status, and its output
	// (standard output and error together) where asked
	int run(std::string const &command, std::string *output = nullptr) const
	{
		std::string const line = "cd '" + path() + "' && " + command + " 2>&1";
		FILE *const pipe = popen(line.c_str(), "r");
		if (!pipe)
			return -1;
		std::string text;
		char buf[256];
		while (std::size_t n = std::fread(buf, 1, sizeof(buf), pipe))
			text.append(buf, n);
		int const status = pclose(pipe);
		if (output)
			*output = text;
		return status;
	}

	std::vector<std::uint8_t> bytes(std::string const &name) const
	{
		std::string const s = read(name);
		return std::vector<std::uint8_t>(s.begin(), s.end());
	}

	void write_bytes(std::string const &name, std::vector<std::uint8_t> const &data) const
	{
		write(name, std::string(data.begin(), data.end()));
	}

	// a raw disk of pseudo-random bytes converted by dsktrans into another
	// type of image (dsktrans -types lists them) of a libdsk format such as
	// ibm360; the raw bytes come back, the image is written as `name`
	std::vector<std::uint8_t> libdsk_image(std::string const &name, std::string const &type, std::string const &format, std::size_t raw_size, std::string *error) const
	{
		std::vector<std::uint8_t> raw(raw_size);
		std::uint32_t x = 0x12345678u ^ std::uint32_t(raw_size);
		for (std::uint8_t &b : raw)
		{
			x = x * 1664525u + 1013904223u;
			b = std::uint8_t(x >> 24);
		}
		write_bytes("source.raw", raw);
		std::string out;
		if (run("dsktrans -itype raw -format " + format + " -otype " + type + " source.raw " + name, &out) != 0 && error)
			*error = out;
		return raw;
	}
};

// collects what is printed on the error and warning channels while it lives
class message_capture : public osd_output
{
public:
	message_capture() { osd_output::push_handler(this); }
	~message_capture() override { osd_output::pop_handler(this); }

	void write_channel_text(osd_output_channel channel, std::string_view text) override
	{
		if (channel == OSD_OUTPUT_CHANNEL_ERROR)
			errors.append(text);
		else if (channel == OSD_OUTPUT_CHANNEL_WARNING)
			warnings.append(text);
	}

	std::string errors;
	std::string warnings;
};

} // namespace vorn_test
