// The state format: writing and reading states in files, caller buffers,
// byte streams and in-memory snapshots.
//
// Loads never apply half a state: the item data is taken in completely (and
// for files decompressed completely) before the first byte reaches an item.
// When load checks are registered, the machine's previous item data is kept
// until they accept the loaded values, and put back when one refuses them.

#include "runtime/save.h"

#include "runtime/driver.h"
#include "runtime/filereplace.h"
#include "runtime/machine.h"

#include "corefile.h"
#include "strformat.h"
#include "zlibfilter.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <istream>
#include <string>

namespace {

constexpr char STATE_MAGIC[8] = { 'V', 'O', 'R', 'N', 'S', 'A', 'V', 'E' };
constexpr std::size_t SYSTEM_NAME_OFFSET = 10;
constexpr std::size_t SYSTEM_NAME_LENGTH = 18;
constexpr std::size_t SIGNATURE_OFFSET = 28;

// the compressor's and decompressor's buffer
constexpr std::size_t ZLIB_BUFFER_SIZE = 16384;
constexpr int ZLIB_LEVEL = 6;

bool write_all(util::write_stream &stream, void const *data, std::size_t length)
{
	std::size_t actual = 0;
	std::error_condition const err = stream.write(data, length, actual);
	return !err && (actual == length);
}

// reads until the length is complete, the data ends or an error comes
bool read_all(util::read_stream &stream, void *data, std::size_t length)
{
	u8 *dest = static_cast<u8 *>(data);
	while (length)
	{
		std::size_t actual = 0;
		std::error_condition const err = stream.read(dest, length, actual);
		if (err || !actual)
			return false;
		dest += actual;
		length -= actual;
	}
	return true;
}

} // anonymous namespace


//-------------------------------------------------
//  fill_header - the 32 bytes in front of the
//  item data
//-------------------------------------------------

void save_state_registry::fill_header(u8 *header) const
{
	std::memset(header, 0, HEADER_SIZE);
	std::memcpy(header, STATE_MAGIC, sizeof(STATE_MAGIC));
	header[8] = STATE_VERSION;
	header[9] = 0;
	std::strncpy(reinterpret_cast<char *>(header + SYSTEM_NAME_OFFSET), m_machine.system().name, SYSTEM_NAME_LENGTH);
	u32 const signature = layout_crc(m_writing_generations);
	for (int byte = 0; byte < 4; ++byte)
		header[SIGNATURE_OFFSET + byte] = u8(signature >> (8 * byte));
}


//-------------------------------------------------
//  check_header - the common check of every
//  reader; also gives the byte order of the data
//  and whether it holds the optional items
//-------------------------------------------------

state_result save_state_registry::check_header(u8 const *header, bool &swap, int &generations) const
{
	if (std::memcmp(header, STATE_MAGIC, sizeof(STATE_MAGIC)) || (header[8] != STATE_VERSION))
		return state_result::header_mismatch;
	if (std::strncmp(reinterpret_cast<char const *>(header + SYSTEM_NAME_OFFSET), m_machine.system().name, SYSTEM_NAME_LENGTH))
		return state_result::header_mismatch;

	u32 const signature = layout_crc();
	u32 stored = 0;
	for (int byte = 0; byte < 4; ++byte)
		stored |= u32(header[SIGNATURE_OFFSET + byte]) << (8 * byte);
	generations = ALL_GENERATIONS;
	if (signature && (signature != stored))
	{
		// a state written before the optional items of the later
		// generations were added
		generations = m_generations - 1;
		while (generations >= 0 && stored != layout_crc(generations))
			generations--;
		if (generations < 0)
		{
			// a state of this machine in a layout this build has given up
			u32 const retired = retired_layout_crc();
			return (retired && stored == retired) ? state_result::old_layout : state_result::header_mismatch;
		}
	}

	swap = (header[9] & FLAG_BIG_ENDIAN) != 0;
	return state_result::ok;
}


//-------------------------------------------------
//  apply_state - copy complete item data into
//  the items, let the load checks look at it,
//  then tell the machine it was loaded
//-------------------------------------------------

namespace {

// one element of incoming data as a number, in the host's byte order
s64 element_value(u8 const *data, u8 size, bool swap, bool is_signed)
{
	u8 bytes[8];
	std::memcpy(bytes, data, size);
	if (swap)
		std::reverse(bytes, bytes + size);
	switch (size)
	{
	case 1: { u8 v; std::memcpy(&v, bytes, 1); return is_signed ? s64(s8(v)) : s64(v); }
	case 2: { u16 v; std::memcpy(&v, bytes, 2); return is_signed ? s64(s16(v)) : s64(v); }
	case 4: { u32 v; std::memcpy(&v, bytes, 4); return is_signed ? s64(s32(v)) : s64(v); }
	default: { u64 v; std::memcpy(&v, bytes, 8); return s64(v); }
	}
}

} // anonymous namespace

// The values of items with a range, and the two fields of every time, are
// read from the incoming data: a refused state has touched nothing.
std::string save_state_registry::check_incoming_values(u8 const *data, bool swap, int generations) const
{
	u8 const *item_data = data;
	for (auto const &item : m_items)
	{
		if (item->optional > generations)
			continue;
		u8 const *const next = item_data + item->state_size();
		if (item->time == save_state_item::time_field::none && item->range.any())
		{
			item_data = next;
			continue;
		}

		u32 const elements = item->element_count * item->block_count;
		for (u32 element = 0; element < elements; ++element)
		{
			s64 const value = element_value(item_data + std::size_t(element) * item->element_size, item->element_size, swap, item->is_signed);
			if (item->time == save_state_item::time_field::attoseconds && (value < 0 || value >= ATTOSECONDS_PER_SECOND))
				return util::string_format("%s: %d attoseconds is not a fraction of a second", item->time_name, value);
			if (item->time == save_state_item::time_field::seconds && value < 0)
				return util::string_format("%s: %d seconds lies before the start", item->time_name, value);

			// an unsigned 64-bit value beyond the signed range is above any range
			bool const beyond = !item->is_signed && (item->element_size == 8) && (value < 0);
			if (!item->range.any() && (beyond || !item->range.holds(value)))
			{
				std::string const where = (elements == 1) ? item->name : util::string_format("%s[%u]", item->name, element);
				std::string const text = beyond ? util::string_format("%u", u64(value)) : util::string_format("%d", value);
				if (item->range.has_marker)
					return util::string_format("%s: %s is outside %d to %d and is not %d", where, text, item->range.low, item->range.high, item->range.marker);
				return util::string_format("%s: %s is outside %d to %d", where, text, item->range.low, item->range.high);
			}
		}
		item_data = next;
	}
	return std::string();
}

std::string save_state_registry::check_loaded_values() const
{
	for (auto const &check : m_load_check_callbacks)
	{
		std::string problem = (*check)();
		if (!problem.empty())
			return problem;
	}
	return std::string();
}

state_result save_state_registry::apply_state(u8 const *data, bool swap, int generations)
{
	m_last_load_error.clear();

	// values that index, count, size, clock or time are checked in the
	// incoming data before any of it reaches an item
	if (m_has_checked_items)
	{
		std::string problem = check_incoming_values(data, swap, generations);
		if (!problem.empty())
			return refuse(std::move(problem));
	}

	for (auto const &callback : m_before_load_callbacks)
		(*callback)();

	// keep what the machine has of the items the state holds, so that a
	// state the devices' own checks refuse can be taken back
	bool const checked = !m_load_check_callbacks.empty();
	if (checked)
	{
		m_backup.resize(std::size_t(total_state_size(generations) - HEADER_SIZE));
		u8 *dest = m_backup.data();
		for (auto const &item : m_items)
		{
			if (item->optional > generations)
				continue;
			for (u32 block = 0; block < item->block_count; ++block, dest += item->block_size())
				std::memcpy(dest, item->block_base(block), item->block_size());
		}
	}

	u8 const *source = data;
	for (auto const &item : m_items)
	{
		if (item->optional > generations)
			continue;
		for (u32 block = 0; block < item->block_count; ++block, source += item->block_size())
			std::memcpy(item->block_base(block), source, item->block_size());
		if (swap)
			item->swap_byte_order();
	}

	if (checked)
	{
		std::string problem = check_loaded_values();
		if (!problem.empty())
		{
			u8 const *restore = m_backup.data();
			for (auto const &item : m_items)
			{
				if (item->optional > generations)
					continue;
				for (u32 block = 0; block < item->block_count; ++block, restore += item->block_size())
					std::memcpy(item->block_base(block), restore, item->block_size());
			}
			return refuse(std::move(problem));
		}
	}

	call_after_load_callbacks();
	return state_result::ok;
}

state_result save_state_registry::refuse(std::string &&problem)
{
	m_machine.logerror("State refused: %s\n", problem);
	m_last_load_error = std::move(problem);
	return state_result::read_failed;
}


//-------------------------------------------------
//  state files
//-------------------------------------------------

state_result save_state_registry::write_state_file(util::core_file &file)
{
	std::unique_ptr<util::write_stream> holder;
	state_result result = write_to_compressed_stream(file, holder);
	if ((result == state_result::ok) && (holder->finish() || file.flush()))
		result = state_result::write_failed;
	holder.reset();
	return result;
}

state_result save_state_registry::write_to_compressed_stream(util::core_file &file, std::unique_ptr<util::write_stream> &holder)
{
	if (m_late_item_count > 0)
		return state_result::late_registration;

	// the header names the layout the callbacks chose
	state_writing const writing(*this);
	u8 header[HEADER_SIZE];
	fill_header(header);

	if (file.seek(0, SEEK_SET))
		return state_result::write_failed;

	util::core_file::ptr forwarding;
	if (util::core_file::open_forwarding(file, forwarding) || !forwarding)
		return state_result::write_failed;
	holder = std::move(forwarding);
	if (!write_all(*holder, header, sizeof(header)))
		return state_result::write_failed;

	// the compressor continues on the caller's file behind the header
	holder = util::make_zlib_writer_ref(file, ZLIB_LEVEL, ZLIB_BUFFER_SIZE);
	if (!holder)
		return state_result::write_failed;

	for (auto const &item : m_items)
	{
		if (item->optional > m_writing_generations)
			continue;
		for (u32 block = 0; block < item->block_count; ++block)
			if (!write_all(*holder, item->block_base(block), item->block_size()))
				return state_result::write_failed;
	}
	return state_result::ok;
}

u64 save_state_registry::largest_state_file() const
{
	return HEADER_SIZE + u64(compressBound(uLong(total_state_size() - HEADER_SIZE)));
}

state_result save_state_registry::read_state_file(util::core_file &file)
{
	std::unique_ptr<util::read_stream> holder;
	state_result const result = read_from_compressed_stream(file, holder);
	holder.reset();
	return result;
}

state_result save_state_registry::read_from_compressed_stream(util::core_file &file, std::unique_ptr<util::read_stream> &holder)
{
	m_last_load_error.clear();
	if (m_late_item_count > 0)
		return state_result::late_registration;

	if (file.seek(0, SEEK_SET))
		return state_result::read_failed;

	util::core_file::ptr forwarding;
	if (util::core_file::open_forwarding(file, forwarding) || !forwarding)
		return state_result::read_failed;
	holder = std::move(forwarding);
	u8 header[HEADER_SIZE];
	if (!read_all(*holder, header, sizeof(header)))
		return state_result::read_failed;

	holder = util::make_zlib_reader_ref(file, ZLIB_BUFFER_SIZE);
	if (!holder)
		return state_result::read_failed;

	bool swap = false;
	int generations = ALL_GENERATIONS;
	state_result const checked = check_header(header, swap, generations);
	if (checked != state_result::ok)
		return checked;

	// every byte must arrive before the first one is applied
	std::size_t const length = std::size_t(total_state_size(generations) - HEADER_SIZE);
	m_staging.resize(length);
	if (!read_all(*holder, m_staging.data(), length))
		return state_result::read_failed;

	// Damaged deflate data can still inflate to the right length, so the
	// stream must also end here and its checksum, the last four bytes of
	// the file, must match what came out.
	u8 extra;
	std::size_t actual = 0;
	if (holder->read(&extra, 1, actual) || actual)
		return state_result::read_failed;
	u64 file_length = 0;
	u8 trailer[4];
	if (file.length(file_length) || (file_length < HEADER_SIZE + sizeof(trailer)))
		return state_result::read_failed;
	if (file.read_at_offset(file_length - sizeof(trailer), trailer, sizeof(trailer), actual) || (actual != sizeof(trailer)))
		return state_result::read_failed;
	u32 const checksum = u32(adler32_z(adler32(0, nullptr, 0), m_staging.data(), length));
	u32 const stored = (u32(trailer[0]) << 24) | (u32(trailer[1]) << 16) | (u32(trailer[2]) << 8) | u32(trailer[3]);
	if (checksum != stored)
		return state_result::read_failed;

	return apply_state(m_staging.data(), swap, generations);
}

state_result save_state_registry::save_state_to_path(std::string const &path, std::error_condition &open_error)
{
	open_error.clear();
	if (m_late_item_count > 0)
		return state_result::late_registration;

	// written beside the state it is to replace (an exit at once removes it)
	util::core_file::ptr file;
	file_replacement replacement;
	open_error = replacement.create(path, [&file] (std::string const &temporary)
	{
		return util::core_file::open_file(temporary, OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS, file);
	});
	if (open_error)
		return state_result::write_failed;

	state_result result = write_state_file(*file);
	file.reset();
	if (result == state_result::ok && replacement.replace())
		result = state_result::write_failed;
	return result;
}


//-------------------------------------------------
//  uncompressed states in memory
//-------------------------------------------------

state_result save_state_registry::write_to_buffer(void *data, u64 length)
{
	if (m_late_item_count > 0)
		return state_result::late_registration;
	if (length != total_state_size())
		return state_result::write_failed;

	// a buffer of the layout's full size holds every generation
	state_writing const writing(*this, true);
	u8 *dest = static_cast<u8 *>(data);
	fill_header(dest);
	dest += HEADER_SIZE;
	for (auto const &item : m_items)
		for (u32 block = 0; block < item->block_count; ++block, dest += item->block_size())
			std::memcpy(dest, item->block_base(block), item->block_size());
	return state_result::ok;
}

state_result save_state_registry::read_from_buffer(u64 length, u8 const *begin, u8 const *end)
{
	m_last_load_error.clear();
	if (m_late_item_count > 0)
		return state_result::late_registration;
	// a buffer has no framing of its own: its length says why it is not one
	u64 const shortest = total_state_size(0);
	u64 const longest = total_state_size();
	if (length > longest || length < shortest)
		return refuse(util::string_format("the buffer holds %u byte%s, and a state of this machine %u to %u", length, (length == 1) ? "" : "s", shortest, longest));
	if (!begin || (end < begin) || (u64(end - begin) < HEADER_SIZE))
		return state_result::read_failed;

	bool swap = false;
	int generations = ALL_GENERATIONS;
	state_result const checked = check_header(begin, swap, generations);
	if (checked != state_result::ok)
		return checked;
	u64 const total = total_state_size(generations);
	if (length != total)
		return refuse(util::string_format("the buffer holds %u bytes, and a state of the layout its header names %u", length, total));
	begin += HEADER_SIZE;

	// the whole data must lie within the span before any of it is applied
	std::size_t const data_length = std::size_t(total - HEADER_SIZE);
	if (u64(end - begin) < data_length)
		return state_result::read_failed;
	return apply_state(begin, swap, generations);
}

state_result save_state_registry::read_buffer_span(void const *data, u64 length)
{
	u8 const *const begin = static_cast<u8 const *>(data);
	return read_from_buffer(length, begin, begin ? (begin + length) : begin);
}

state_result save_state_registry::read_from_stream(std::istream &stream)
{
	m_last_load_error.clear();
	if (m_late_item_count > 0)
		return state_result::late_registration;

	u8 header[HEADER_SIZE];
	stream.read(reinterpret_cast<char *>(header), sizeof(header));
	if (stream.fail() || stream.bad())
		return state_result::read_failed;

	bool swap = false;
	int generations = ALL_GENERATIONS;
	state_result const checked = check_header(header, swap, generations);
	if (checked != state_result::ok)
		return checked;

	std::size_t const length = std::size_t(total_state_size(generations) - HEADER_SIZE);
	m_staging.resize(length);
	stream.read(reinterpret_cast<char *>(m_staging.data()), std::streamsize(length));
	if (stream.fail() || stream.bad())
		return state_result::read_failed;
	return apply_state(m_staging.data(), swap, generations);
}


//-------------------------------------------------
//  memory_snapshot - an uncompressed state in a
//  vector stream that keeps its storage
//-------------------------------------------------

memory_snapshot::memory_snapshot(save_state_registry &registry)
	: m_registry(registry)
{
	// no storage yet: the first capture makes it of its state's size
}

state_result memory_snapshot::capture()
{
	m_stream.clear();
	m_stream.seekp(0);
	if (m_registry.late_item_count() > 0)
		return state_result::late_registration;

	// the header of a snapshot is the header of a file, naming the layout
	// the callbacks chose
	m_size = 0;
	save_state_registry &registry = m_registry;
	save_state_registry::state_writing const writing(registry);
	// the storage holds exactly the state the callbacks chose, so that
	// what a snapshot holds is what it counts: a larger state gets room of
	// its own size, and a smaller one after it lets that go
	m_stream.reserve_exactly(std::size_t(registry.total_state_size(registry.writing_generations())));
	m_stream.seekp(0);
	u8 header[save_state_registry::HEADER_SIZE];
	registry.fill_header(header);
	m_stream.write(reinterpret_cast<char const *>(header), sizeof(header));
	if (m_stream.fail() || m_stream.bad())
		return state_result::write_failed;

	u64 size = sizeof(header);
	for (auto const &item : registry.items())
	{
		if (item->optional > registry.writing_generations())
			continue;
		for (u32 block = 0; block < item->block_count; ++block)
		{
			m_stream.write(reinterpret_cast<char const *>(item->block_base(block)), std::streamsize(item->block_size()));
			if (m_stream.fail() || m_stream.bad())
				return state_result::write_failed;
		}
		size += item->state_size();
	}
	m_size = size;
	return state_result::ok;
}
