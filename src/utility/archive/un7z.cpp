// 7-Zip archives: not read by this build; every open reports a missing
// archive, so searches go on as if there were none.

#include "unzip.h"

namespace util {

std::error_condition open_7z_path(std::string_view path, archive_file::ptr &result) noexcept
{
	result.reset();
	return std::errc::no_such_file_or_directory;
}

void clear_7z_cache() noexcept
{
}

} // namespace util
