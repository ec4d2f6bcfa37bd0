// Readers over memory, and wrappers that make reads past the end of the data
// come back padded with a fill byte and writes past the end extend the data
// with that byte first.  Image devices read their files through these, so
// that a short image reads as if padded and a write beyond its end pads the
// file up to the write position.
#pragma once

#include "ioprocs.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class osd_file;

namespace util {

// a read-only view of a caller's memory block (borrowed, never freed); none
// when the pointer is null and the size is not 0
std::unique_ptr<random_read> make_memory_reader(void const *data, std::size_t size) noexcept;

// A reader over a host file, which it then owns; its length is unknown
// (length fails with "not supported", seeking from the end is refused).
// None when the file is empty.
std::unique_ptr<random_read> make_osd_file_reader(std::unique_ptr<osd_file> &&file) noexcept;

// the same, with reads past the end padded with the fill byte
std::unique_ptr<random_read> make_memory_reader_filled(void const *data, std::size_t size, std::uint8_t filler) noexcept;

// a padding reader that owns its target; none when the target is empty
std::unique_ptr<random_read> make_filling_reader(std::unique_ptr<random_read> &&target, std::uint8_t filler) noexcept;

// a padding reader that borrows its target
std::unique_ptr<random_read> make_filling_reader_ref(random_read &target, std::uint8_t filler) noexcept;

// a padding reader and writer that borrows its target: writes past the end
// first fill the gap with the fill byte, in blocks of 1024 bytes
std::unique_ptr<random_read_write> make_filling_read_writer_ref(random_read_write &target, std::uint8_t filler) noexcept;

// a reader and writer over a caller's growable byte vector (borrowed): writes
// past the end grow it, zero-filling any gap
std::unique_ptr<random_read_write> make_vector_read_writer(std::vector<std::uint8_t> &data) noexcept;

} // namespace util
