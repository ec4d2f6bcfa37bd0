// zlib stream filters: a reader that inflates a zlib-format stream (RFC 1950
// around deflate data) from an underlying random-access stream, and a writer
// that deflates everything written to it into a zlib-format stream on an
// underlying write stream.
//
// The factories allocate nothing from zlib; the stream state and the buffer
// are set up at the first read or write.  The buffer size must be at least 1.
#pragma once

#include "ioprocs.h"

#include <cstddef>
#include <memory>

namespace util {

// Reader that owns its source; empty when the source is empty or memory
// runs out.
std::unique_ptr<read_stream> make_zlib_reader(std::unique_ptr<random_read> &&source, std::size_t buffer_size) noexcept;

// Reader over a source the caller keeps alive; the source is left just
// after the compressed data once the end of the zlib stream is reached.
std::unique_ptr<read_stream> make_zlib_reader_ref(random_read &source, std::size_t buffer_size) noexcept;

// Writer over a target the caller keeps alive.  finish() ends the zlib
// stream (it does not finish the target); a write after that starts a new,
// independent zlib stream.
std::unique_ptr<write_stream> make_zlib_writer_ref(write_stream &target, int level, std::size_t buffer_size) noexcept;

} // namespace util
