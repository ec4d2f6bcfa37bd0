// HuffYUV, the lossless codec a movie being read may hold: the three code
// tables of a stream's header and the decoding of 4:2:2 frames with the
// left, gradient and median predictors.
#pragma once

#include "aviio.h"

namespace avi_detail {

// One table of a HuffYUV stream: 256 code lengths from the stream header;
// the codes of one length are consecutive values, longer codes taking the
// lower values, assigned in symbol order.
struct huffyuv_table
{
	u32 first_code[33] = { };   // first code of each length
	u16 count[33] = { };        // codes of each length
	u16 first_symbol[33] = { }; // position in symbols[] of each length's first code
	u8 symbols[256] = { };

	// false for lengths that do not form a complete prefix code
	bool build(u8 const *lengths);
};

struct huffyuv_data
{
	enum { PREDICT_LEFT = 0, PREDICT_GRADIENT = 1, PREDICT_MEDIAN = 2 };

	int predictor = PREDICT_LEFT;
	int bitstream_bpp = 0;
	bool interlaced = false;
	huffyuv_table table[3];     // luma, blue chroma, red chroma
};

// reads the header bytes of a HuffYUV stream that follow its bitmap
// information header; false for a header this decoder cannot use
bool parse_huffyuv_header(u8 const *extra, u32 length, u32 height, huffyuv_data &result);

// Decodes a 4:2:2 HuffYUV frame into a YUY16 bitmap (Y high, U on even and V
// on odd pixels low).
avi_file::error decode_huffyuv_frame(huffyuv_data const &huff, u8 const *data, u32 length, u32 width, u32 height, bitmap_yuy16 &bitmap);

} // namespace avi_detail
