// Render utilities.

#include "render/rendutil.h"

#include "ioprocs.h"
#include "osdcore.h"
#include "png.h"

void load_png_into_argb(util::random_read &file, bitmap_argb32 &bitmap)
{
	std::error_condition const err = read_png_into_bitmap(file, bitmap);
	if (err)
	{
		osd_print_error("Error reading PNG file (%s:%d %s)\n", err.category().name(), err.value(), err.message());
		bitmap.reset();
	}
}
