// A small WAV writer: 16-bit PCM, any rate and channel count.  The RIFF and
// data lengths are written as placeholders and patched when the file is
// completed, or by wav_write_lengths from what reached the file (what the
// process does when it ends at once); the two lengths always go in one
// write, so an end of the process never finds one written and the other
// not.  A file never grows past what a 32-bit length can describe.  A stream (a FIFO) cannot be patched: its lengths are
// the largest a WAV file can give, as a reader of a live WAV stream expects.
#pragma once

#include "osdcomm.h"

#include <memory>
#include <string_view>
#include <system_error>

namespace util {

class wav_file;

struct wav_file_deleter
{
	void operator()(wav_file *file) const noexcept;
};

using wav_file_ptr = std::unique_ptr<wav_file, wav_file_deleter>;

// creates the file and writes its headers; null, with the reason in error,
// when it cannot be created
wav_file_ptr create_wav_file(std::string_view filename, int sample_rate, int channels, std::error_condition &error);

// appends 16-bit values (interleaved by channel) and flushes so that the
// file on disk is current; refuses, with nothing written, values that would
// take a length past 32 bits (file_too_large); a failed write is reported
// and every later call fails with it
std::error_condition wav_add_samples(wav_file &file, s16 const *data, int count);

// writes the lengths of the whole sample frames that reached the file, as
// a close would, and leaves the file open (nothing for a stream): what an
// exit at once does.  Safe on another thread while wav_add_samples runs:
// an append under way ends first (within a quarter of a second), and later
// ones add nothing, so the lengths stay those of the file.  Safe beside
// wav_complete too: the two write the same lengths, each in one write, so
// whichever lands last the header is whole; not once wav_close has begun.
void wav_write_lengths(wav_file &file) noexcept;

// completes the file: no samples are added from now on, and the lengths of
// what it holds are written (after a failed write, its whole frames; a part
// of a frame is cut off).  The file stays open; the first call's result
// stands for later ones.  The owner of an exit at once's wav_write_lengths
// lets it go only after this, so that an end of the process before it
// still has the lengths written.
std::error_condition wav_complete(wav_file &file) noexcept;

// completes the file (unless done) and closes it; reports the first error
// met while writing, completing or closing (none for no file)
std::error_condition wav_close(wav_file_ptr &&file);

} // namespace util
