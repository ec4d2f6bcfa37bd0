// ZIP archives.

#include "unzip.h"

namespace util {

archive_file::~archive_file() = default;

namespace {

// Gives archive errors their own name and texts within the standard error_code machinery.
class archive_category_impl : public std::error_category
{
public:
	char const *name() const noexcept override { return "archive"; }
	std::string message(int condition) const override
	{
		// Indexed directly by the condition value, from 0 for "No error" to 6 for "Buffer too
		// small for data", so the order matters.
		static char const *const texts[] = {
			"No error",
			"Bad archive signature",
			"Decompression error",
			"Archive file truncated",
			"Archive file corrupt",
			"Archive file uses unsupported features",
			"Buffer too small for data" };
		// Values outside the table, such as -1 or 7, give "Unknown error".
		if ((condition >= 0) && (std::size_t(condition) < std::size(texts)))
			return texts[condition];
		return "Unknown error";
	}
};

// Categories compare by address, so one shared object has to serve every caller.
archive_category_impl const s_archive_category;

} // anonymous namespace

std::error_category const &archive_error_category() noexcept
{
	return s_archive_category;
}

void clear_7z_cache() noexcept;

std::error_condition open_zip_path(std::string_view path, archive_file::ptr &result) noexcept
{
	result.reset();
	return std::errc::no_such_file_or_directory;
}

std::error_condition open_zip_stream(std::unique_ptr<random_read> &&stream, archive_file::ptr &result) noexcept
{
	result.reset();
	return archive_error::unsupported_features;
}

void clear_zip_cache() noexcept
{
	clear_7z_cache();
}

} // namespace util
