// JPEG pictures through libjpeg: a data source over our streams and an
// error manager that jumps back into the loader.
//
// The library reports errors by calling the error exit, which here
// long-jumps back to the step that armed it.  Each step is a plain function
// that holds no object with a destructor between its setjmp and the library
// calls, so that the jump skips nothing that needs cleaning up; everything
// with a destructor lives in the callers, outside the jump's reach.

#include "render/rendutil.h"

#include "ioprocs.h"
#include "osdprint.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

bool jpeg_read_header_ok(util::random_read &file);

namespace {

constexpr std::size_t SOURCE_BUFFER_SIZE = 4096;
constexpr long WORKING_MEMORY_LIMIT = 0x8000000;    // 128 MiB

// pictures larger than this in one direction, or in all, are refused
constexpr u32 MAX_DIMENSION = 1u << 20;
constexpr u64 MAX_PIXELS = u64(1) << 28;

struct jump_error_manager
{
	jpeg_error_mgr pub;
	std::jmp_buf jump;
};

struct stream_source
{
	jpeg_source_mgr pub;
	util::random_read *stream;
	JOCTET *buffer;
	boolean start_of_file;
};

void error_exit(j_common_ptr cinfo)
{
	std::longjmp(reinterpret_cast<jump_error_manager *>(cinfo->err)->jump, 1);
}

void source_init(j_decompress_ptr cinfo)
{
	reinterpret_cast<stream_source *>(cinfo->src)->start_of_file = TRUE;
}

boolean source_fill(j_decompress_ptr cinfo)
{
	stream_source *const src = reinterpret_cast<stream_source *>(cinfo->src);
	std::size_t actual = 0;
	if (src->stream->read(src->buffer, SOURCE_BUFFER_SIZE, actual))
		actual = 0;

	if (actual == 0)
	{
		if (src->start_of_file)
			ERREXIT(cinfo, JERR_INPUT_EMPTY);
		// a file cut short ends as if an end-of-image marker followed
		WARNMS(cinfo, JWRN_JPEG_EOF);
		src->buffer[0] = JOCTET(0xff);
		src->buffer[1] = JOCTET(JPEG_EOI);
		actual = 2;
	}

	src->pub.next_input_byte = src->buffer;
	src->pub.bytes_in_buffer = actual;
	src->start_of_file = FALSE;
	return TRUE;
}

void source_skip(j_decompress_ptr cinfo, long count)
{
	stream_source *const src = reinterpret_cast<stream_source *>(cinfo->src);
	if (count <= 0)
		return;
	while (std::size_t(count) > src->pub.bytes_in_buffer)
	{
		count -= long(src->pub.bytes_in_buffer);
		source_fill(cinfo);
	}
	src->pub.next_input_byte += count;
	src->pub.bytes_in_buffer -= std::size_t(count);
}

void source_term(j_decompress_ptr cinfo)
{
}

void install_source(j_decompress_ptr cinfo, util::random_read &stream)
{
	if (!cinfo->src)
	{
		stream_source *const src = static_cast<stream_source *>((*cinfo->mem->alloc_small)(j_common_ptr(cinfo), JPOOL_PERMANENT, sizeof(stream_source)));
		src->buffer = static_cast<JOCTET *>((*cinfo->mem->alloc_small)(j_common_ptr(cinfo), JPOOL_PERMANENT, SOURCE_BUFFER_SIZE));
		cinfo->src = &src->pub;
	}
	stream_source *const src = reinterpret_cast<stream_source *>(cinfo->src);
	src->stream = &stream;
	src->pub.init_source = &source_init;
	src->pub.fill_input_buffer = &source_fill;
	src->pub.skip_input_data = &source_skip;
	src->pub.resync_to_restart = &jpeg_resync_to_restart;
	src->pub.term_source = &source_term;
	src->pub.bytes_in_buffer = 0;
	src->pub.next_input_byte = nullptr;
}

// the decompressor over the stream, its header read; 0 or 1 after an error
int step_open(jpeg_decompress_struct *cinfo, jump_error_manager *err, util::random_read *stream, bool start)
{
	cinfo->err = jpeg_std_error(&err->pub);
	err->pub.error_exit = &error_exit;
	if (setjmp(err->jump))
		return 1;
	jpeg_create_decompress(cinfo);
	cinfo->mem->max_memory_to_use = WORKING_MEMORY_LIMIT;
	install_source(cinfo, *stream);
	jpeg_read_header(cinfo, TRUE);
	if (start)
		jpeg_start_decompress(cinfo);
	return 0;
}

// every row into the pixels; 0, 1 after an error, 2 for an unusable layout
int step_rows(jpeg_decompress_struct *cinfo, jump_error_manager *err, u32 *base, s32 rowpixels)
{
	if (setjmp(err->jump))
		return 1;
	int const components = cinfo->output_components;
	JSAMPARRAY const buffer = (*cinfo->mem->alloc_sarray)(j_common_ptr(cinfo), JPOOL_IMAGE, cinfo->output_width * components, 1);
	while (cinfo->output_scanline < cinfo->output_height)
	{
		u32 const row = cinfo->output_scanline;
		jpeg_read_scanlines(cinfo, buffer, 1);
		u32 *const dest = base + std::ptrdiff_t(row) * rowpixels;
		JSAMPLE const *const src = buffer[0];
		if (components == 1)
		{
			for (u32 x = 0; x < cinfo->output_width; x++)
				dest[x] = 0xff000000 | (u32(src[x]) * 0x010101);
		}
		else if (components == 3)
		{
			for (u32 x = 0; x < cinfo->output_width; x++)
				dest[x] = 0xff000000 | (u32(src[x * 3]) << 16) | (u32(src[x * 3 + 1]) << 8) | u32(src[x * 3 + 2]);
		}
		else
		{
			return 2;
		}
	}
	return 0;
}

int step_finish(jpeg_decompress_struct *cinfo, jump_error_manager *err)
{
	if (setjmp(err->jump))
		return 1;
	jpeg_finish_decompress(cinfo);
	return 0;
}

void report(jpeg_decompress_struct *cinfo)
{
	char message[JMSG_LENGTH_MAX];
	message[0] = '\0';
	(*cinfo->err->format_message)(j_common_ptr(cinfo), message);
	osd_print_error("JPEG error reading data from file: %s\n", message);
}

} // anonymous namespace

bool jpeg_read_header_ok(util::random_read &file)
{
	jpeg_decompress_struct cinfo;
	jump_error_manager err;
	std::memset(&cinfo, 0, sizeof(cinfo));
	int const result = step_open(&cinfo, &err, &file, false);
	jpeg_destroy_decompress(&cinfo);
	return result == 0;
}

void load_jpeg_into_argb(bitmap_argb32 &bitmap, util::random_read &file)
{
	bitmap.reset();

	jpeg_decompress_struct cinfo;
	jump_error_manager err;
	std::memset(&cinfo, 0, sizeof(cinfo));

	if (step_open(&cinfo, &err, &file, true))
	{
		report(&cinfo);
		bitmap.reset();
		jpeg_destroy_decompress(&cinfo);
		return;
	}

	u32 const width = cinfo.output_width;
	u32 const height = cinfo.output_height;
	bool sized = width < MAX_DIMENSION && height < MAX_DIMENSION && u64(width) * height <= MAX_PIXELS;
	if (sized)
	{
		try
		{
			bitmap.allocate(s32(width), s32(height));
		}
		catch (std::bad_alloc const &)
		{
			sized = false;
		}
	}
	if (!sized)
	{
		osd_print_error("JPEG error reading data from file: %s\n", "picture too large");
		bitmap.reset();
		jpeg_destroy_decompress(&cinfo);
		return;
	}

	int const rows = step_rows(&cinfo, &err, &bitmap.pix(0), bitmap.rowpixels());
	if (rows == 2)
	{
		osd_print_error("Cannot read JPEG data from file.\n");
		bitmap.reset();
	}
	if (rows == 1 || step_finish(&cinfo, &err))
	{
		report(&cinfo);
		bitmap.reset();
	}
	jpeg_destroy_decompress(&cinfo);
}
