#include "ppmd_h.h"

namespace util::sevenzip {

int ppmd_h_decode(std::uint8_t const *in, std::size_t in_size, unsigned order, std::uint32_t memory, std::size_t size, byte_buffer &out) noexcept
{
	return SZ_ERROR_UNSUPPORTED;
}

} // namespace util::sevenzip
