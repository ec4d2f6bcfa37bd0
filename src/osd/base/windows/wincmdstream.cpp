// Command files on Windows: read as the C++ library reads files.

#include "osdcmdstream.h"

#include <fstream>

std::unique_ptr<std::istream> osd_open_command_stream(std::string const &path)
{
	auto file = std::make_unique<std::ifstream>(path, std::ios::in);
	if (!file->is_open() || file->fail())
		return nullptr;
	return file;
}
