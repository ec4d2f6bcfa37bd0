// CHD codecs: the codec base and the codec list.

#include "chdcodec.h"

#include "chd.h"

#include <system_error>

chd_codec::chd_codec(chd_file &chd, std::uint32_t hunkbytes, bool lossy) noexcept
	: m_chd(chd)
	, m_hunkbytes(hunkbytes)
	, m_lossy(lossy)
{
}

chd_codec::~chd_codec()
{
}

void chd_codec::apply_parameter(int param, void *value)
{
	throw std::error_condition(std::errc::invalid_argument);
}


std::span<chd_codec_entry const> chd_codec_list() noexcept
{
	// no codec is built yet
	return std::span<chd_codec_entry const>();
}

bool chd_codec_exists(std::uint32_t tag) noexcept
{
	for (chd_codec_entry const &entry : chd_codec_list())
		if (entry.tag == tag)
			return true;
	return false;
}

std::unique_ptr<chd_decompressor> chd_make_decompressor(std::uint32_t tag, chd_file &chd)
{
	for (chd_codec_entry const &entry : chd_codec_list())
		if (entry.tag == tag)
			return entry.make_decompressor(chd, chd.hunk_bytes(), entry.lossy);
	return nullptr;
}
