// Fuzzing harness for the readers of outside files the render system uses,
// run by hand.  The first byte of an input picks the reader, the rest is
// the file:
//   0  BDF font text (parsed, then every glyph decoded and the BDC written)
//   1  BDC font cache (read without the staleness check, glyphs decoded)
//   2  a picture (format detection, then the matching loader)
//   3  an SVG document (parsed, then rasterised at two scales)
// Nothing may stop the host, hang, or allocate without bound.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined)
// it is a libFuzzer target; built without, it runs the files named on its
// command line, or with -n COUNT that many pseudo-random changes of each
// seed file named.

#include "render/bdffont.h"
#include "render/rendutil.h"

#include "ioprocsfill.h"
#include "svg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string_view>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

// writes nowhere, for the cache writer
class null_writer : public util::random_write
{
public:
	std::error_condition finish() noexcept override { return { }; }
	std::error_condition flush() noexcept override { return { }; }
	std::error_condition write(void const *, std::size_t length, std::size_t &actual) noexcept override { m_pos += length; m_len = std::max(m_len, m_pos); actual = length; return { }; }
	std::error_condition write_at_offset(std::uint64_t, void const *, std::size_t length, std::size_t &actual) noexcept override { actual = length; return { }; }
	std::error_condition seek(std::int64_t offset, int whence) noexcept override { m_pos = (whence == SEEK_SET) ? offset : m_pos + offset; return { }; }
	std::error_condition tell(std::uint64_t &result) noexcept override { result = m_pos; return { }; }
	std::error_condition length(std::uint64_t &result) noexcept override { result = m_len; return { }; }
private:
	std::uint64_t m_pos = 0, m_len = 0;
};

void decode_all(font_glyph_table const &table)
{
	std::vector<std::uint8_t> box;
	for (std::uint32_t p = 0; p < font_glyph_table::PAGES; p++)
		if (font_glyph const *const page = table.page(p))
			for (int i = 0; i < 256; i++)
				table.decode_box(page[i], box);
}

void exercise(std::uint8_t const *data, std::size_t size)
{
	if (size < 1)
		return;
	std::uint8_t const mode = data[0] % 4;
	++data;
	--size;
	switch (mode)
	{
	case 0:
	{
		font_glyph_table table;
		table.raw.assign(data, data + size);
		table.raw.push_back(0);
		if (table.load_bdf())
		{
			decode_all(table);
			null_writer out;
			table.write_bdc(out, size, 0);
		}
		break;
	}
	case 1:
	{
		font_glyph_table table;
		auto reader = util::make_memory_reader(data, size);
		if (reader && table.load_cached(*reader, 0, 0))
			decode_all(table);
		break;
	}
	case 2:
	{
		auto reader = util::make_memory_reader(data, size);
		if (!reader)
			break;
		bitmap_argb32 bitmap;
		switch (detect_image_format(*reader))
		{
		case image_format::PNG:
			load_png_into_argb(bitmap, *reader);
			if (bitmap.valid())
			{
				reader->seek(0, SEEK_SET);
				load_png_into_argb(bitmap, *reader, true);
			}
			break;
		case image_format::JPEG: load_jpeg_into_argb(bitmap, *reader); break;
		case image_format::DIB: load_dib_into_argb(bitmap, *reader); break;
		default: break;
		}
		break;
	}
	default:
	{
		auto const image = util::svg_image::parse(std::string_view(reinterpret_cast<char const *>(data), size));
		if (image)
		{
			std::vector<std::uint8_t> pixels(64 * 48 * 4);
			util::svg_rasterizer rasterizer;
			rasterizer.rasterize(*image, 0.0f, 0.0f, 1.0f, pixels.data(), 64, 48, 64 * 4);
			rasterizer.rasterize(*image, -10.0f, 5.0f, 3.5f, pixels.data(), 64, 48, 64 * 4);
		}
		break;
	}
	}
}

[[maybe_unused]] bytes read_file(char const *name)
{
	std::ifstream in(name, std::ios::binary);
	return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	exercise(data, size);
	return 0;
}

#if !defined(VORN_LIBFUZZER)
int main(int argc, char **argv)
{
	// render_fuzz -n COUNT SEED_FILE... : COUNT random changes of each seed
	// render_fuzz FILE...               : each file once
	if (argc > 2 && !std::strcmp(argv[1], "-n"))
	{
		unsigned long const count = std::strtoul(argv[2], nullptr, 10);
		std::mt19937 rng(12345);
		for (int i = 3; i < argc; ++i)
		{
			bytes const seed = read_file(argv[i]);
			for (unsigned long n = 0; n < count; ++n)
			{
				bytes input = seed;
				unsigned const changes = 1 + rng() % 8;
				for (unsigned c = 0; c < changes && input.size() > 1; ++c)
				{
					std::size_t const at = 1 + rng() % (input.size() - 1);
					switch (rng() % 4)
					{
					case 0: input[at] = std::uint8_t(rng()); break;
					case 1: input[at] ^= std::uint8_t(1 << (rng() % 8)); break;
					case 2: input.resize(at); break;
					default: input[at] = (rng() & 1) ? 0xff : 0x00; break;
					}
				}
				exercise(input.data(), input.size());
			}
			std::printf("%s: %lu inputs\n", argv[i], count);
		}
		return 0;
	}
	for (int i = 1; i < argc; ++i)
	{
		bytes const input = read_file(argv[i]);
		exercise(input.data(), input.size());
	}
	return 0;
}
#endif
