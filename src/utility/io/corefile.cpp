// Files: the text layer shared by every concrete file, files over blocks of
// memory, buffered host files and the forwarding file.

#include "corefile.h"

#include "strconv.h"
#include "unicode.h"
#include "vecstream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <new>
#include <optional>

namespace util {

namespace {

constexpr char32_t REPLACEMENT_CHAR = 0xfffd;

// The next line or piece of a line, as core_file::read_line gives it, and
// its length, which counts the NULs the file itself holds in it: 0 at the
// end of the file.  The length is counted as the bytes come, so that a
// reader of many short lines pays for the bytes read, never for the
// buffer's size.
std::size_t read_counted_line(core_file &file, char *s, int n) noexcept
{
	if (n <= 0)
		return 0;

	int cursor = 0;
	while (cursor < n - 1)
	{
		int const c = file.read_char();
		if (c == -1)
			break;

		if (c == 0x0d)
		{
			// CR LF and a lone CR both end the line; an end of text is pushed
			// back as 0xff, which read_char gives back as -1
			int const next = file.read_char();
			if (next != 0x0a)
				file.unread_char(next);
			s[cursor++] = 0x0d;
			break;
		}
		else if (c == 0x0a)
		{
			s[cursor++] = 0x0d;
			break;
		}
		s[cursor++] = char(c);
	}

	if (cursor)
		s[cursor] = '\0';
	return std::size_t(cursor);
}

//-------------------------------------------------
//  text layer
//-------------------------------------------------

// Decodes the file's bytes by the byte-order mark found at its start and
// hands them out as UTF-8, and writes text with CR LF line ends after a
// UTF-8 byte-order mark.  The byte transfers are the derived classes'.
class core_text_file : public core_file
{
public:
	int read_char() noexcept override;
	int unread_char(int c) noexcept override;
	char *read_line(char *s, int n) noexcept override;
	int write_text(std::string_view s) noexcept override;
	int write_formatted_packed(detail::format_pack const &pack) override;
	std::error_condition text_write_error() const noexcept override { return m_text_write_error; }

protected:
	explicit core_text_file(std::uint32_t openflags) noexcept : m_openflags(openflags) { }

	std::uint32_t openflags() const noexcept { return m_openflags; }
	bool pushback_empty() const noexcept { return m_back_read == m_back_write; }
	void discard_pushback() noexcept { m_back_read = m_back_write = 0; }

private:
	enum class text_encoding : std::uint32_t
	{
		HOST = 0,
		UTF8,
		UTF16BE,
		UTF16LE,
		UTF32BE,
		UTF32LE
	};

	// the ring holds the UTF-8 bytes of the character being handed out
	// (at most four) plus one byte pushed back
	static constexpr unsigned RING_SIZE = 6;

	void detect_encoding() noexcept;
	std::optional<char32_t> decode_char() noexcept;

	std::uint32_t const m_openflags;
	text_encoding m_text_type = text_encoding::HOST;
	char m_back_chars[RING_SIZE] = { };
	unsigned m_back_read = 0;
	unsigned m_back_write = 0;
	std::unique_ptr<ovectorstream> m_printf_buffer;
	std::error_condition m_text_write_error;
};


// Looks for a byte-order mark when a read starts at the beginning of the
// file, and leaves the position just after the mark (or at 0 without one).
// A mark is found whole even in a file shorter than four bytes: a file that
// holds a mark alone (what the text writer puts in a file it writes nothing
// else to) is empty text, not the mark read as a character.  With fewer than
// four bytes and no mark the encoding stays as it was.
void core_text_file::detect_encoding() noexcept
{
	std::uint64_t pos;
	if (tell(pos) || pos != 0)
		return;

	unsigned char bom[4];
	std::size_t got = 0;
	std::size_t skip = 0;
	read(bom, sizeof(bom), got);
	auto const starts = [&bom, got] (std::initializer_list<unsigned char> mark)
	{
		return (got >= mark.size()) && std::equal(mark.begin(), mark.end(), bom);
	};
	if (starts({ 0xef, 0xbb, 0xbf }))
	{
		m_text_type = text_encoding::UTF8;
		skip = 3;
	}
	else if (starts({ 0x00, 0x00, 0xfe, 0xff }))
	{
		m_text_type = text_encoding::UTF32BE;
		skip = 4;
	}
	else if (starts({ 0xff, 0xfe, 0x00, 0x00 }))
	{
		m_text_type = text_encoding::UTF32LE;
		skip = 4;
	}
	else if (starts({ 0xff, 0xfe }))
	{
		m_text_type = text_encoding::UTF16LE;
		skip = 2;
	}
	else if (starts({ 0xfe, 0xff }))
	{
		m_text_type = text_encoding::UTF16BE;
		skip = 2;
	}
	else if (got == 4)
	{
		m_text_type = text_encoding::HOST;
	}
	seek(std::int64_t(skip), SEEK_SET);
}


// Decodes one character at the position and leaves the position just after
// it.  Bytes that do not form a character are used up as one U+FFFD each, so
// that reading always moves on and reaches the end of the file.  Nothing
// when no bytes remain.
std::optional<char32_t> core_text_file::decode_char() noexcept
{
	char buf[16];
	std::size_t got = 0;
	std::size_t used = 0;
	char32_t uchar = REPLACEMENT_CHAR;

	// a byte below 0x80 is a character of its own in UTF-8 (the host's
	// text as much as a marked file's): text, nearly all of it such bytes,
	// is read a byte at a time without reading ahead and going back
	if ((m_text_type == text_encoding::HOST) || (m_text_type == text_encoding::UTF8))
	{
		read(buf, 1, got);
		if (!got)
			return std::nullopt;
		if (std::uint8_t(buf[0]) < 0x80)
			return char32_t(std::uint8_t(buf[0]));
		seek(-1, SEEK_CUR);
		got = 0;
	}

	switch (m_text_type)
	{
	case text_encoding::HOST:
		read(buf, 16, got);
		if (got)
		{
			int const res = decode_local_codepage_char(&uchar, buf, got);
			used = (res > 0) ? std::size_t(res) : 1;
			if (!uchar && buf[0])
				uchar = REPLACEMENT_CHAR; // not a character of the code page
		}
		break;

	case text_encoding::UTF8:
		read(buf, 6, got);
		if (got)
		{
			int const res = utf8_decode_char(&uchar, buf, got);
			if (res > 0)
			{
				used = std::size_t(res);
			}
			else
			{
				uchar = REPLACEMENT_CHAR;
				used = 1;
			}
		}
		break;

	case text_encoding::UTF16BE:
	case text_encoding::UTF16LE:
		read(buf, 4, got);
		if (got)
		{
			bool const be = m_text_type == text_encoding::UTF16BE;
			char16_t units[2];
			std::size_t const count = got / 2;
			for (std::size_t i = 0; i < count; i++)
			{
				auto const b0 = std::uint8_t(buf[i * 2]), b1 = std::uint8_t(buf[i * 2 + 1]);
				units[i] = be ? char16_t((b0 << 8) | b1) : char16_t((b1 << 8) | b0);
			}
			int const res = count ? utf16_decode_char(&uchar, units, count) : -1;
			if (res > 0)
			{
				used = std::size_t(res) * 2;
			}
			else
			{
				// an unpaired surrogate, or a final odd byte
				uchar = REPLACEMENT_CHAR;
				used = count ? 2 : got;
			}
		}
		break;

	case text_encoding::UTF32BE:
	case text_encoding::UTF32LE:
		read(buf, 4, got);
		used = got;
		if (got == 4)
		{
			auto const b = [&buf] (int i) { return char32_t(std::uint8_t(buf[i])); };
			if (m_text_type == text_encoding::UTF32BE)
				uchar = (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
			else
				uchar = (b(3) << 24) | (b(2) << 16) | (b(1) << 8) | b(0);
		}
		break;
	}

	if (!got)
		return std::nullopt;
	if (got > used)
		seek(-std::int64_t(got - used), SEEK_CUR);
	return uchar;
}


int core_text_file::read_char() noexcept
{
	if (pushback_empty())
	{
		detect_encoding();
		std::optional<char32_t> const uchar = decode_char();
		if (uchar)
		{
			int len = utf8_encode_char(m_back_chars, RING_SIZE, *uchar);
			if (len <= 0)
				len = utf8_encode_char(m_back_chars, RING_SIZE, REPLACEMENT_CHAR); // a surrogate or beyond U+10FFFF
			m_back_read = 0;
			m_back_write = unsigned(len);
		}
	}

	if (pushback_empty())
		return -1;
	int const result = std::int8_t(m_back_chars[m_back_read]);
	m_back_read = (m_back_read + 1) % RING_SIZE;
	return result;
}


int core_text_file::unread_char(int c) noexcept
{
	// goes in front of any bytes still pending from the current character
	m_back_read = (m_back_read + RING_SIZE - 1) % RING_SIZE;
	m_back_chars[m_back_read] = char(c);
	return c;
}


char *core_text_file::read_line(char *s, int n) noexcept
{
	return read_counted_line(*this, s, n) ? s : nullptr;
}


int core_text_file::write_text(std::string_view s) noexcept
{
	// a failed or short write makes the whole call fail: a caller must not
	// take text that never reached the file for written
	char convbuf[1024];
	std::size_t pos = 0;
	std::uint64_t total = 0;
	// a short write is taken up again, so that a full disk is told by its
	// own condition rather than by a count that fell short
	auto const flush_buf = [this, &convbuf, &pos, &total] () noexcept
	{
		std::size_t done = 0;
		std::error_condition err;
		while (!err && (done < pos))
		{
			std::size_t written = 0;
			err = write(convbuf + done, pos - done, written);
			if (!err && !written)
				err = std::errc::io_error;
			done += written;
		}
		total += done;
		pos = 0;
		if (err && !m_text_write_error)
			m_text_write_error = err;
		return !err;
	};

	if (!(m_openflags & OPEN_FLAG_WITHOUT_MARK))
	{
		std::uint64_t filepos;
		if (!tell(filepos) && !filepos)
		{
			convbuf[pos++] = char(0xef);
			convbuf[pos++] = char(0xbb);
			convbuf[pos++] = char(0xbf);
		}
	}

	for (char const ch : s)
	{
		if (ch == '\n')
		{
			convbuf[pos++] = 0x0d;
			convbuf[pos++] = 0x0a;
		}
		else
		{
			convbuf[pos++] = ch;
		}

		if (pos >= sizeof(convbuf) - 10)
		{
			if (!flush_buf())
				return -1;
		}
	}

	if (pos && !flush_buf())
		return -1;
	return int(std::min<std::uint64_t>(total, std::numeric_limits<int>::max()));
}


int core_text_file::write_formatted_packed(detail::format_pack const &pack)
{
	// one buffer kept for the life of the file, so that formatting reuses
	// its storage from call to call
	if (!m_printf_buffer)
		m_printf_buffer = std::make_unique<ovectorstream>();
	ovectorstream &buf = *m_printf_buffer;
	buf.clear();
	buf.seekp(0, std::ios_base::beg);
	detail::format_engine<std::ostream>(buf, pack);
	std::streamoff const end = buf.tellp();
	if (end <= 0)
		return write_text(std::string_view());
	return write_text(std::string_view(buf.contents().data(), std::size_t(end)));
}


//-------------------------------------------------
//  position and length, shared by memory and
//  host files
//-------------------------------------------------

class core_basic_file : public core_text_file
{
public:
	bool at_end() const noexcept override { return pushback_empty() && (m_position >= m_length); }

	std::error_condition seek(std::int64_t offset, int whence) noexcept override;
	std::error_condition tell(std::uint64_t &result) noexcept override { result = m_position; return std::error_condition(); }
	std::error_condition length(std::uint64_t &result) noexcept override { result = m_length; return std::error_condition(); }

protected:
	core_basic_file(std::uint32_t openflags, std::uint64_t length) noexcept : core_text_file(openflags), m_length(length) { }

	std::uint64_t position() const noexcept { return m_position; }
	std::uint64_t file_length() const noexcept { return m_length; }
	void add_position(std::uint64_t count) noexcept { m_position += count; }
	void set_file_length(std::uint64_t length) noexcept { m_length = length; }
	void grow_length(std::uint64_t end) noexcept { m_length = std::max(m_length, end); }

private:
	std::uint64_t m_position = 0;
	std::uint64_t m_length;
};


std::error_condition core_basic_file::seek(std::int64_t offset, int whence) noexcept
{
	discard_pushback();

	std::uint64_t base;
	switch (whence)
	{
	case SEEK_SET:
		if (offset < 0)
			return std::errc::invalid_argument;
		m_position = std::uint64_t(offset);
		return std::error_condition();

	case SEEK_CUR:
		base = m_position;
		break;

	case SEEK_END:
		base = m_length;
		break;

	default:
		return std::errc::invalid_argument;
	}

	if (offset < 0)
	{
		std::uint64_t const back = std::uint64_t(0) - std::uint64_t(offset); // also right for the most negative value
		if (back > base)
			return std::errc::invalid_argument;
		m_position = base - back;
	}
	else
	{
		if (std::uint64_t(offset) > (std::numeric_limits<std::uint64_t>::max() - base))
			return std::errc::invalid_argument;
		m_position = base + std::uint64_t(offset);
	}
	return std::error_condition();
}


//-------------------------------------------------
//  files over blocks of memory
//-------------------------------------------------

// Read-only: writes are refused with bad file descriptor, and the length only
// ever shrinks, so no read reaches outside the block.
class core_in_memory_file final : public core_basic_file
{
public:
	core_in_memory_file(std::uint32_t openflags, const void *data, std::size_t length) noexcept
		: core_basic_file(openflags, length)
		, m_data_allocated(false)
		, m_data(data)
	{
	}

	~core_in_memory_file() override
	{
		if (m_data_allocated)
			delete [] static_cast<const std::uint8_t *>(m_data);
	}

	// takes a copy of the block; false when it cannot be allocated
	bool copy_data() noexcept
	{
		std::size_t const len = std::size_t(file_length());
		auto *const copy = new (std::nothrow) std::uint8_t[len ? len : 1];
		if (!copy)
			return false;
		if (len)
			std::memcpy(copy, m_data, len);
		m_data = copy;
		m_data_allocated = true;
		return true;
	}

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = safe_buffer_copy(position(), buffer, length);
		add_position(actual);
		return std::error_condition();
	}

	std::error_condition read_at_offset(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = safe_buffer_copy(offset, buffer, length);
		return std::error_condition();
	}

	std::error_condition finish() noexcept override { return std::error_condition(); }
	std::error_condition flush() noexcept override { discard_pushback(); return std::error_condition(); }

	std::error_condition write(const void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = 0;
		return std::errc::bad_file_descriptor;
	}

	std::error_condition write_at_offset(std::uint64_t offset, const void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = 0;
		return std::errc::bad_file_descriptor;
	}

	std::error_condition set_length(std::uint64_t length) noexcept override
	{
		if (length > file_length())
			return std::errc::io_error;
		set_file_length(length);
		return std::error_condition();
	}

private:
	std::size_t safe_buffer_copy(std::uint64_t offset, void *buffer, std::size_t length) noexcept
	{
		discard_pushback();
		std::uint64_t const end = file_length();
		if (offset >= end)
			return 0;
		std::size_t const count = std::size_t(std::min<std::uint64_t>(length, end - offset));
		std::memcpy(buffer, static_cast<const std::uint8_t *>(m_data) + offset, count);
		return count;
	}

	bool m_data_allocated;
	const void *m_data;
};


//-------------------------------------------------
//  buffered host files
//-------------------------------------------------

// Small reads are served from a 512-byte buffer, so reading text byte by
// byte does not reach the host for every byte; reads with 256 or more bytes
// still missing go straight to the caller's memory.
class core_osd_file final : public core_basic_file
{
public:
	core_osd_file(std::uint32_t openflags, osd_file::ptr &&file, std::uint64_t length) noexcept
		: core_basic_file(openflags, length)
		, m_file(std::move(file))
	{
	}

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		std::error_condition const err = read_at_offset(position(), buffer, length, actual);
		add_position(actual);
		grow_length(position());
		return err;
	}

	std::error_condition read_at_offset(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override;

	std::error_condition write(const void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		std::error_condition const err = write_at_offset(position(), buffer, length, actual);
		add_position(actual);
		grow_length(position());
		return err;
	}

	std::error_condition write_at_offset(std::uint64_t offset, const void *buffer, std::size_t length, std::size_t &actual) noexcept override;

	std::error_condition finish() noexcept override { return std::error_condition(); }

	std::error_condition flush() noexcept override
	{
		discard_pushback();
		m_bufferbytes = 0;
		return m_file ? m_file->flush_buffers() : std::error_condition(std::errc::bad_file_descriptor);
	}

	std::error_condition set_length(std::uint64_t length) noexcept override
	{
		if (!m_file)
			return std::errc::bad_file_descriptor;
		std::error_condition const err = m_file->set_length(length);
		if (!err)
		{
			// the buffer may hold bytes that are no longer in the file
			m_bufferbytes = 0;
			set_file_length(length);
		}
		return err;
	}

	bool is_stream() const noexcept override { return m_file && m_file->is_stream(); }

	void discard(bool keep_new) noexcept override
	{
		discard_pushback();
		m_bufferbytes = 0;
		if (m_file)
			m_file->discard(keep_new);
		m_file.reset();
	}

	osd_file::ptr release_host() noexcept override
	{
		// writes go to the host at once: the buffer holds only what was read
		discard_pushback();
		m_bufferbytes = 0;
		return std::move(m_file);
	}

private:
	static constexpr std::size_t FILE_BUFFER_SIZE = 512;
	static constexpr std::size_t MAX_HOST_CHUNK = 0xffffffffU;

	osd_file::ptr m_file;
	std::uint64_t m_bufferbase = 0;
	std::uint32_t m_bufferbytes = 0;
	std::uint8_t m_buffer[FILE_BUFFER_SIZE];
};


std::error_condition core_osd_file::read_at_offset(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept
{
	actual = 0;
	if (!m_file)
		return std::errc::bad_file_descriptor;

	discard_pushback();
	auto *const dest = static_cast<std::uint8_t *>(buffer);

	// what the buffer already holds
	if ((offset >= m_bufferbase) && (offset < (m_bufferbase + m_bufferbytes)))
	{
		std::size_t const start = std::size_t(offset - m_bufferbase);
		std::size_t const count = std::min<std::size_t>(length, m_bufferbytes - start);
		std::memcpy(dest, &m_buffer[start], count);
		actual = count;
	}

	if ((length - actual) >= (FILE_BUFFER_SIZE / 2))
	{
		// large reads bypass the buffer and leave it as it was
		while (actual < length)
		{
			std::uint32_t const chunk = std::uint32_t(std::min<std::size_t>(length - actual, MAX_HOST_CHUNK));
			std::uint32_t got = 0;
			std::error_condition const err = m_file->read_at(dest + actual, offset + actual, chunk, got);
			actual += got;
			if (err)
				return err;
			if (!got)
				break;
		}
	}
	else if (actual < length)
	{
		// small reads refill the buffer from where they need data
		m_bufferbase = offset + actual;
		std::uint32_t got = 0;
		std::error_condition const err = m_file->read_at(m_buffer, m_bufferbase, std::uint32_t(FILE_BUFFER_SIZE), got);
		if (err)
		{
			m_bufferbytes = 0;
			return err;
		}
		m_bufferbytes = got;
		std::size_t const count = std::min<std::size_t>(length - actual, got);
		std::memcpy(dest + actual, m_buffer, count);
		actual += count;
	}
	return std::error_condition();
}


std::error_condition core_osd_file::write_at_offset(std::uint64_t offset, const void *buffer, std::size_t length, std::size_t &actual) noexcept
{
	actual = 0;
	if (!m_file)
		return std::errc::bad_file_descriptor;

	discard_pushback();
	m_bufferbytes = 0;

	auto const *const src = static_cast<const std::uint8_t *>(buffer);
	while (actual < length)
	{
		std::uint32_t const chunk = std::uint32_t(std::min<std::size_t>(length - actual, MAX_HOST_CHUNK));
		std::uint32_t written = 0;
		std::error_condition const err = m_file->write_at(src + actual, offset, chunk, written);
		offset += written;
		actual += written;
		grow_length(offset);
		if (err)
			return err;
		if (!written)
			return std::errc::io_error; // the host took nothing: the rest is not written
	}
	return std::error_condition();
}


//-------------------------------------------------
//  forwarding file
//-------------------------------------------------

// Passes every operation to a file it does not own; position, text encoding
// and pushed-back bytes are the target's, shared with its other users.
class core_proxy_file final : public core_file
{
public:
	explicit core_proxy_file(core_file &file) noexcept : m_file(file) { }

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override { return m_file.read(buffer, length, actual); }
	std::error_condition read_at_offset(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override { return m_file.read_at_offset(offset, buffer, length, actual); }

	std::error_condition finish() noexcept override { return m_file.finish(); }
	std::error_condition flush() noexcept override { return m_file.flush(); }
	std::error_condition write(const void *buffer, std::size_t length, std::size_t &actual) noexcept override { return m_file.write(buffer, length, actual); }
	std::error_condition write_at_offset(std::uint64_t offset, const void *buffer, std::size_t length, std::size_t &actual) noexcept override { return m_file.write_at_offset(offset, buffer, length, actual); }

	std::error_condition seek(std::int64_t offset, int whence) noexcept override { return m_file.seek(offset, whence); }
	std::error_condition tell(std::uint64_t &result) noexcept override { return m_file.tell(result); }
	std::error_condition length(std::uint64_t &result) noexcept override { return m_file.length(result); }

	bool at_end() const noexcept override { return m_file.at_end(); }
	int read_char() noexcept override { return m_file.read_char(); }
	int unread_char(int c) noexcept override { return m_file.unread_char(c); }
	char *read_line(char *s, int n) noexcept override { return m_file.read_line(s, n); }
	int write_text(std::string_view s) noexcept override { return m_file.write_text(s); }
	int write_formatted_packed(detail::format_pack const &pack) override { return m_file.write_formatted_packed(pack); }
	std::error_condition text_write_error() const noexcept override { return m_file.text_write_error(); }
	void discard(bool keep_new) noexcept override { m_file.discard(keep_new); }
	std::error_condition set_length(std::uint64_t length) noexcept override { return m_file.set_length(length); }
	bool is_stream() const noexcept override { return m_file.is_stream(); }

private:
	core_file &m_file;
};


std::error_condition check_memory_open(const void *data, std::size_t length, std::uint32_t openflags) noexcept
{
	if (openflags & (OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE))
		return std::errc::invalid_argument; // memory files are read-only
	if (length && !data)
		return std::errc::invalid_argument;
	return std::error_condition();
}

} // anonymous namespace


//-------------------------------------------------
//  opening operations
//-------------------------------------------------

core_file::~core_file() = default;


std::error_condition core_file::open_file(std::string_view filename, std::uint32_t openflags, ptr &file) noexcept
{
	osd_file::ptr host;
	std::uint64_t length = 0;
	std::error_condition const err = osd_file::open_path(filename, openflags, host, length);
	if (err)
		return err;
	return open_host_file(std::move(host), length, openflags, file);
}


std::error_condition core_file::open_host_file(osd_file::ptr &&host, std::uint64_t length, std::uint32_t openflags, ptr &file) noexcept
{
	if (!host)
		return std::errc::bad_file_descriptor;
	ptr result(new (std::nothrow) core_osd_file(openflags, std::move(host), length));
	if (!result)
		return std::errc::not_enough_memory;
	file = std::move(result);
	return std::error_condition();
}


std::error_condition core_file::open_memory(const void *data, std::size_t length, std::uint32_t openflags, ptr &file) noexcept
{
	std::error_condition const err = check_memory_open(data, length, openflags);
	if (err)
		return err;
	ptr result(new (std::nothrow) core_in_memory_file(openflags, data, length));
	if (!result)
		return std::errc::not_enough_memory;
	file = std::move(result);
	return std::error_condition();
}


std::error_condition core_file::open_memory_copy(const void *data, std::size_t length, std::uint32_t openflags, ptr &file) noexcept
{
	std::error_condition const err = check_memory_open(data, length, openflags);
	if (err)
		return err;
	std::unique_ptr<core_in_memory_file> result(new (std::nothrow) core_in_memory_file(openflags, data, length));
	if (!result || !result->copy_data())
		return std::errc::not_enough_memory; // a half-built file goes with result
	file = std::move(result);
	return std::error_condition();
}


std::error_condition core_file::open_forwarding(core_file &file, ptr &proxy) noexcept
{
	ptr result(new (std::nothrow) core_proxy_file(file));
	if (!result)
		return std::errc::not_enough_memory;
	proxy = std::move(result);
	return std::error_condition();
}


std::string bounded_line_reader::over_message(std::string_view name)
{
	return util::string_format("Error: %s is longer than %u bytes: the rest of it is not read\n", name, unsigned(TEXT_FILE_LIMIT));
}

std::size_t bounded_line_reader::read_line(char *s, int n) noexcept
{
	if (m_over || (n < 2))
		return 0;
	std::size_t const length = read_counted_line(m_file, s, n);
	// a file of exactly the bound is read whole; a byte past it ends the reading
	if (length > m_left)
	{
		m_over = true;
		m_left = 0;
		s[0] = 0;
		return 0;
	}
	m_left -= length;
	return length;
}

} // namespace util
