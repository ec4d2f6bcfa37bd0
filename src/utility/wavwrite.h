// A small WAV writer: 16-bit PCM, any rate and channel count.  The RIFF and
// data lengths are written as placeholders and patched when the file is
// closed; a file never grows past what a 32-bit length can describe.
#pragma once

#include "osdcomm.h"

#include <memory>
#include <string_view>

namespace util {

class wav_file;

struct wav_file_deleter
{
	void operator()(wav_file *file) const noexcept;
};

using wav_file_ptr = std::unique_ptr<wav_file, wav_file_deleter>;

// creates the file and writes its headers; null when it cannot be created
wav_file_ptr create_wav_file(std::string_view filename, int sample_rate, int channels);

// appends 16-bit values (interleaved by channel) and flushes; false, with
// nothing written, when the values would take the file to 4 GiB or the
// write fails
bool wav_add_samples(wav_file &file, s16 const *data, int count);

// patches the lengths from the final size and closes the file
void wav_close(wav_file_ptr &&file);

} // namespace util
