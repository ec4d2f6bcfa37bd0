// Render utilities: picture loading for artwork, overlays and the user
// interface.  Loaders never throw: they print on the error channel and
// leave an empty bitmap.
#pragma once

#include "bitmap.h"

namespace util { class random_read; }

// reads a PNG picture into an ARGB bitmap; empty on failure
void load_png_into_argb(util::random_read &file, bitmap_argb32 &bitmap);
