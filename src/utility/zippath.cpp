// Opening files by paths that may run through archives.

#include "zippath.h"

std::error_condition zippath_open_file(std::string_view path, std::uint32_t openflags, util::core_file::ptr &file, std::string &revised_path)
{
	util::core_file::ptr opened;
	std::error_condition const err = util::core_file::open_file(path, openflags, opened);
	if (err)
		return err;
	file = std::move(opened);
	revised_path.assign(path);
	return std::error_condition();
}
