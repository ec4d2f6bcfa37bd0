// Files: one abstract class for every kind of file the system reads and
// writes (host files, blocks of memory, archive entries), with a text layer
// on top of the byte streams.
#pragma once

#include "ioprocs.h"
#include "osdfile.h"
#include "strformat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace util {

class core_file : public virtual random_read_write
{
public:
	using ptr = std::unique_ptr<core_file>;

	// Each opening operation puts the new file into the owner pointer on
	// success, destroying what it held; on failure the pointer is left alone.

	// A host file by path (osd_file::open_path), read through a buffer.
	static std::error_condition open_file(std::string_view filename, std::uint32_t openflags, ptr &file) noexcept;

	// An already open host file, taken over with the length it has.
	static std::error_condition open_host_file(osd_file::ptr &&host, std::uint64_t length, std::uint32_t openflags, ptr &file) noexcept;

	// A read-only file over a block of memory the caller keeps alive and
	// unchanged while the file exists.
	static std::error_condition open_memory(const void *data, std::size_t length, std::uint32_t openflags, ptr &file) noexcept;

	// A read-only file over its own copy of a block of memory.
	static std::error_condition open_memory_copy(const void *data, std::size_t length, std::uint32_t openflags, ptr &file) noexcept;

	// A file that passes every operation to another file without owning it;
	// the proxy must not outlive its target.
	static std::error_condition open_forwarding(core_file &file, ptr &proxy) noexcept;

	virtual ~core_file();

	// True when no pushed-back or pending text bytes remain and the position
	// is at or past the length.
	virtual bool at_end() const noexcept = 0;

	// Next byte of the decoded text as UTF-8, as a signed byte widened to
	// int (0x80 to 0xFF come out as -128 to -1), or -1 at the end.
	virtual int read_char() noexcept = 0;

	// Pushes the low 8 bits of c back; the next read_char returns them.
	virtual int unread_char(int c) noexcept = 0;

	// Reads one line into the buffer of n bytes; the line end comes out as a
	// carriage return whatever its form in the file, a line longer than the
	// buffer comes in pieces of n - 1 bytes.  Null when nothing was read.
	virtual char *read_line(char *s, int n) noexcept = 0;

	// Writes text with every line feed as CR LF, at position 0 preceded by a
	// UTF-8 byte-order mark unless opened with OPEN_FLAG_WITHOUT_MARK.
	// Returns the bytes written to the file, or -1 when a write failed.
	virtual int write_text(std::string_view s) noexcept = 0;

	// Why the first write_text or write_formatted that failed since the file
	// was opened failed (a full disk, an I/O error); empty while none has.
	// A writer that goes on after a failed call (a document written line by
	// line) asks once at its end.
	virtual std::error_condition text_write_error() const noexcept { return std::error_condition(); }

	// Formats, then writes the result as write_text does.
	template <typename Format, typename... Params>
	int write_formatted(Format &&fmt, Params &&... args)
	{
		detail::packed_argument_list<sizeof...(Params)> const packed(args...);
		return write_formatted_packed(detail::make_format_pack(fmt, packed.data(), sizeof...(Params)));
	}

	// Makes the file this many bytes long.
	virtual std::error_condition set_length(std::uint64_t length) noexcept = 0;

	// Whether the file is a host stream (a FIFO, a device node, a socket,
	// a pipe): one without a length, whose reading may never end or wait
	// for its writer.  Blocks of memory and archive entries are not.
	virtual bool is_stream() const noexcept { return false; }

	// What was written is not to be kept, and a host file is closed: only
	// what its open made is removed (osd_file::discard); other files keep
	// what they hold.
	virtual void discard(bool keep_new = false) noexcept { }

	// The host file itself, handed to a writer of its own (a movie's):
	// nothing buffered here is lost, and this object writes no more.  Null
	// when the file is no host file.
	virtual osd_file::ptr release_host() noexcept { return nullptr; }

	// The packed form of write_formatted, one body for every argument list.
	virtual int write_formatted_packed(detail::format_pack const &pack) = 0;
};

// Reads a text file's lines, as core_file::read_line gives them, up to a
// bound on the bytes taken in all.  The option and list files read at start
// may be links to a device that never ends (/dev/zero, /dev/urandom); as a
// long line comes in pieces, a loop over the lines would never end either.
// The bound is far above any file written by hand or by the program.
class bounded_line_reader
{
public:
	static constexpr std::size_t TEXT_FILE_LIMIT = 4 * 1024 * 1024;

	explicit bounded_line_reader(core_file &file, std::size_t limit = TEXT_FILE_LIMIT) noexcept : m_file(file), m_left(limit) { }

	// The next line or piece of a line into the buffer of n bytes, NUL
	// terminated; its length, which counts the NULs the file itself holds
	// in it.  0 at the end of the file, and from the piece that reaches the
	// bound on, which is not given.
	std::size_t read_line(char *s, int n) noexcept;

	// true once the bound has ended the reading
	bool over() const noexcept { return m_over; }

	// what to tell when the bound has ended the reading of the file named
	static std::string over_message(std::string_view name);

private:
	core_file &m_file;
	std::size_t m_left;
	bool m_over = false;
};

} // namespace util
