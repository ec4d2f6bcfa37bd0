// Folder decoding.  A folder is a small graph: each coder turns its input
// streams into its output streams, each output but the main one feeds one
// coder input, and the inputs fed by no coder are the folder's packed
// streams.  Decoding starts at the main output and decodes every input a
// coder needs first, so every stream is whole in memory when its coder runs;
// the size-keeping filters then work in place on their input's buffer.

#include "sevenzip_decode.h"

#include "branch_filters.h"
#include "ppmd_h.h"

#include "osdlib.h"

#include <lzma.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace util::sevenzip {

namespace {

// No compressor here gets near this ratio: LZMA's best, on endless repeats,
// is about 7,000 to 1, and PPMd's about 3,000 to 1.  A folder claiming more
// is damaged, and is refused before anything is sized by its claim.
constexpr std::uint64_t MAX_RATIO = 1 << 14;
constexpr std::uint64_t RATIO_SLACK = 1 << 12;

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) noexcept
{
	return ((a + b) < a) ? ~std::uint64_t(0) : (a + b);
}

// liblzma's dictionary, in large pages where the host has them
void *lzma_alloc_large(void *, std::size_t count, std::size_t size) noexcept
{
	if (count && (size > (std::numeric_limits<std::size_t>::max() / count)))
		return nullptr;
	void *const block = std::malloc(count * size);
	if (block)
		osd_prefer_large_pages(block, count * size);
	return block;
}

void lzma_free_large(void *, void *block) noexcept
{
	std::free(block);
}

lzma_allocator const s_lzma_allocator = { &lzma_alloc_large, &lzma_free_large, nullptr };

int lzma_result(lzma_ret ret) noexcept
{
	switch (ret)
	{
	case LZMA_MEM_ERROR: return SZ_ERROR_MEM;
	case LZMA_OPTIONS_ERROR: return SZ_ERROR_UNSUPPORTED;
	default: return SZ_ERROR_DATA;
	}
}

// LZMA as LZMA1EXT given the exact size (an end marker may follow the data),
// LZMA2 as it stands; the dictionary never needs to be larger than the data
int decode_lzma(coder_info const &coder, byte_buffer const &in, std::size_t size, byte_buffer &out) noexcept
{
	lzma_filter filters[2];
	filters[1].id = LZMA_VLI_UNKNOWN;
	filters[1].options = nullptr;
	if (coder.method == METHOD_LZMA)
	{
		if (coder.properties.size() != 5)
			return SZ_ERROR_UNSUPPORTED;
		filters[0].id = LZMA_FILTER_LZMA1;
	}
	else
	{
		if ((coder.properties.size() != 1) || (coder.properties[0] > 40))
			return SZ_ERROR_UNSUPPORTED;
		filters[0].id = LZMA_FILTER_LZMA2;
	}
	filters[0].options = nullptr;
	lzma_ret ret = lzma_properties_decode(&filters[0], nullptr, coder.properties.data(), coder.properties.size());
	if (ret != LZMA_OK)
		return lzma_result(ret);
	auto *const options = static_cast<lzma_options_lzma *>(filters[0].options);
	options->dict_size = std::clamp<std::uint64_t>(size, LZMA_DICT_SIZE_MIN, options->dict_size);
	if (coder.method == METHOD_LZMA)
	{
		filters[0].id = LZMA_FILTER_LZMA1EXT;
		options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
		options->ext_size_low = std::uint32_t(std::uint64_t(size));
		options->ext_size_high = std::uint32_t(std::uint64_t(size) >> 32);
	}

	lzma_stream stream = LZMA_STREAM_INIT;
	stream.allocator = &s_lzma_allocator;
	ret = lzma_raw_decoder(&stream, filters);
	std::free(filters[0].options);
	if (ret != LZMA_OK)
	{
		lzma_end(&stream);
		return lzma_result(ret);
	}

	out.clear();
	// the size was checked against what the input could give, so the
	// output is set aside whole
	if (!out.reserve(std::max<std::size_t>(size, 1)))
	{
		lzma_end(&stream);
		return SZ_ERROR_MEM;
	}
	stream.next_in = in.data();
	stream.avail_in = in.size();
	std::size_t produced = 0;
	int result = SZ_OK;
	while (produced < size)
	{
		stream.next_out = out.data() + produced;
		stream.avail_out = size - produced;
		ret = lzma_code(&stream, LZMA_FINISH);
		produced = stream.next_out - out.data();
		if (ret == LZMA_STREAM_END)
			break;
		if (ret != LZMA_OK)
		{
			result = lzma_result(ret);
			break;
		}
		if (!stream.avail_in && stream.avail_out)
		{
			// the input ran out with output still missing
			result = SZ_ERROR_DATA;
			break;
		}
	}
	lzma_end(&stream);
	if ((result == SZ_OK) && (produced != size))
		result = SZ_ERROR_DATA;
	out.set_size(produced);
	return result;
}

struct folder_decoder
{
	folder_info const &folder;
	std::vector<byte_buffer> &packed;

	int decode_out(std::uint32_t out_stream, byte_buffer &out, unsigned depth) noexcept;
	std::uint64_t output_bound(std::uint32_t out_stream, unsigned depth) const noexcept;
	coder_info const *coder_of(std::uint32_t out_stream) const noexcept;
};

coder_info const *folder_decoder::coder_of(std::uint32_t out_stream) const noexcept
{
	for (coder_info const &c : folder.coders)
		if ((out_stream >= c.first_out_stream) && (out_stream < (c.first_out_stream + c.num_out_streams)))
			return &c;
	return nullptr;
}

// the most an out stream could hold, given the packed bytes behind it; 0
// for a graph that cannot be decoded
std::uint64_t folder_decoder::output_bound(std::uint32_t out_stream, unsigned depth) const noexcept
{
	// every coder here has one output, so each is reached once and the walk
	// is a tree; a path longer than the coder count goes round a cycle
	coder_info const *const coder = coder_of(out_stream);
	if (!coder || (coder->num_out_streams != 1) || (depth > folder.coders.size()))
		return 0;
	std::uint64_t total = 0;
	for (std::uint32_t i = 0; i < coder->num_in_streams; ++i)
	{
		std::uint32_t const in_stream = coder->first_in_stream + i;
		std::uint32_t const bound = folder.in_binding[in_stream];
		if (bound != folder_info::UNBOUND)
		{
			total = saturating_add(total, output_bound(bound, depth + 1));
		}
		else
		{
			auto const found = std::find(folder.packed_streams.begin(), folder.packed_streams.end(), in_stream);
			if (found != folder.packed_streams.end())
				total = saturating_add(total, packed[found - folder.packed_streams.begin()].size());
		}
	}
	switch (coder->method)
	{
	case METHOD_COPY:
	case METHOD_BCJ2:
	case METHOD_DELTA:
	case METHOD_X86:
	case METHOD_PPC:
	case METHOD_IA64:
	case METHOD_ARM:
	case METHOD_ARMT:
	case METHOD_SPARC:
	case METHOD_ARM64:
	case METHOD_RISCV:
	case METHOD_BCJ:
	case METHOD_PPC_OLD:
	case METHOD_IA64_OLD:
	case METHOD_ARM_OLD:
	case METHOD_ARMT_OLD:
	case METHOD_SPARC_OLD:
		return total;
	default:
		return (total > (~std::uint64_t(0) / MAX_RATIO)) ? ~std::uint64_t(0) : saturating_add(total * MAX_RATIO, RATIO_SLACK);
	}
}

int folder_decoder::decode_out(std::uint32_t out_stream, byte_buffer &out, unsigned depth) noexcept
{
	// a path longer than the coder count goes round a cycle
	if (depth > folder.coders.size())
		return SZ_ERROR_UNSUPPORTED;

	coder_info const *const coder = coder_of(out_stream);
	if (!coder || (coder->num_out_streams != 1))
		return SZ_ERROR_UNSUPPORTED;
	unsigned const expected_inputs = (coder->method == METHOD_BCJ2) ? 4 : 1;
	if (coder->num_in_streams != expected_inputs)
		return SZ_ERROR_UNSUPPORTED;

	std::uint64_t const claimed = folder.unpack_sizes[out_stream];
	if (claimed > output_bound(out_stream, depth))
		return SZ_ERROR_DATA;
	if (claimed > std::numeric_limits<std::size_t>::max())
		return SZ_ERROR_MEM;
	std::size_t const size = std::size_t(claimed);

	byte_buffer inputs[4];
	for (unsigned i = 0; i < expected_inputs; ++i)
	{
		std::uint32_t const in_stream = coder->first_in_stream + i;
		std::uint32_t const bound = folder.in_binding[in_stream];
		if (bound != folder_info::UNBOUND)
		{
			if (int const res = decode_out(bound, inputs[i], depth + 1))
				return res;
		}
		else
		{
			auto const found = std::find(folder.packed_streams.begin(), folder.packed_streams.end(), in_stream);
			if (found == folder.packed_streams.end())
				return SZ_ERROR_UNSUPPORTED;
			inputs[i] = std::move(packed[found - folder.packed_streams.begin()]);
		}
	}
	byte_buffer &in = inputs[0];

	std::uint32_t start = 0;
	switch (coder->method)
	{
	case METHOD_COPY:
		if (in.size() < size)
			return SZ_ERROR_DATA;
		out = std::move(in);
		out.set_size(size);
		return SZ_OK;

	case METHOD_LZMA:
	case METHOD_LZMA2:
		return decode_lzma(*coder, in, size, out);

	case METHOD_PPMD:
		{
			if (coder->properties.size() != 5)
				return SZ_ERROR_UNSUPPORTED;
			unsigned const order = coder->properties[0];
			std::uint32_t const memory = std::uint32_t(coder->properties[1]) | (std::uint32_t(coder->properties[2]) << 8) | (std::uint32_t(coder->properties[3]) << 16) | (std::uint32_t(coder->properties[4]) << 24);
			return ppmd_h_decode(in.data(), in.size(), order, memory, size, out);
		}

	case METHOD_BCJ2:
		if (size > (inputs[0].size() + inputs[1].size() + inputs[2].size()))
			return SZ_ERROR_DATA;
		out.clear();
		if (!out.reserve(std::max<std::size_t>(size, 1)))
			return SZ_ERROR_MEM;
		if (!bcj2_decode(inputs[0].data(), inputs[0].size(), inputs[1].data(), inputs[1].size(), inputs[2].data(), inputs[2].size(), inputs[3].data(), inputs[3].size(), out.data(), size))
			return SZ_ERROR_DATA;
		out.set_size(size);
		return SZ_OK;

	case METHOD_DELTA:
		if (coder->properties.size() != 1)
			return SZ_ERROR_UNSUPPORTED;
		if (in.size() != size)
			return SZ_ERROR_DATA;
		delta_decode(in.data(), size, coder->properties[0] + 1U);
		out = std::move(in);
		return SZ_OK;

	default:
		break;
	}

	// the branch converters, with an optional 32-bit start position
	if (coder->properties.size() == 4)
		start = std::uint32_t(coder->properties[0]) | (std::uint32_t(coder->properties[1]) << 8) | (std::uint32_t(coder->properties[2]) << 16) | (std::uint32_t(coder->properties[3]) << 24);
	else if (!coder->properties.empty())
		return SZ_ERROR_UNSUPPORTED;
	if (in.size() != size)
		return SZ_ERROR_DATA;
	switch (coder->method)
	{
	case METHOD_X86:
	case METHOD_BCJ: x86_convert_decode(in.data(), size, start); break;
	case METHOD_PPC:
	case METHOD_PPC_OLD: ppc_convert_decode(in.data(), size, start); break;
	case METHOD_IA64:
	case METHOD_IA64_OLD: ia64_convert_decode(in.data(), size, start); break;
	case METHOD_ARM:
	case METHOD_ARM_OLD: arm_convert_decode(in.data(), size, start); break;
	case METHOD_ARMT:
	case METHOD_ARMT_OLD: armt_convert_decode(in.data(), size, start); break;
	case METHOD_SPARC:
	case METHOD_SPARC_OLD: sparc_convert_decode(in.data(), size, start); break;
	case METHOD_ARM64: arm64_convert_decode(in.data(), size, start); break;
	case METHOD_RISCV: riscv_convert_decode(in.data(), size, start); break;
	default: return SZ_ERROR_UNSUPPORTED;
	}
	out = std::move(in);
	return SZ_OK;
}

} // anonymous namespace


bool method_supported(std::uint64_t method) noexcept
{
	switch (method)
	{
	case METHOD_COPY:
	case METHOD_DELTA:
	case METHOD_X86:
	case METHOD_PPC:
	case METHOD_IA64:
	case METHOD_ARM:
	case METHOD_ARMT:
	case METHOD_SPARC:
	case METHOD_ARM64:
	case METHOD_RISCV:
	case METHOD_LZMA2:
	case METHOD_LZMA:
	case METHOD_BCJ:
	case METHOD_BCJ2:
	case METHOD_PPC_OLD:
	case METHOD_IA64_OLD:
	case METHOD_ARM_OLD:
	case METHOD_ARMT_OLD:
	case METHOD_SPARC_OLD:
	case METHOD_PPMD:
		return true;
	default:
		return false;
	}
}

int decode_folder_streams(folder_info const &folder, std::vector<byte_buffer> &packed, byte_buffer &out) noexcept
{
	folder_decoder decoder{ folder, packed };
	return decoder.decode_out(folder.main_out_stream, out, 0);
}

} // namespace util::sevenzip
