// Track encoding: bit-cell build buffers, the FM, MFM, GCR and asynchronous
// writers, the IBM track builders, and the conversions into flux cells.

#include "flopimg.h"

#include "strformat.h"

#include <array>
#include <stdexcept>

namespace {

constexpr u32 level(bool one, u32 duration) { return (one ? floppy_image::LEVEL_ONE : floppy_image::LEVEL_ZERO) | (duration & floppy_image::CELL_POSITION_MASK); }

// the previous data bit for the MFM clock rule: 1 when the cell before has a transition
bool previous_bit(std::vector<u32> const &buffer, std::size_t position)
{
	return position && (buffer[position - 1] & floppy_image::CELL_CODE_MASK) == floppy_image::LEVEL_ONE;
}

// the inverse of a code table; codes not in the table decode as 0
template <std::size_t N>
std::array<u8, N> invert(u8 const *table, std::size_t count)
{
	std::array<u8, N> result{};
	for (std::size_t i = 0; i < count; i++)
		result[table[i]] = u8(i);
	return result;
}

// the writer of one encoding: n bits of value into the buffer
using bit_writer = void (*)(std::vector<u32> &buffer, int n, u32 value, u32 duration);

// The gap between sectors for a track of IBM sectors: the one asked for, or
// a smaller one where that would not fit.  overhead is what a sector takes
// beside its data and gap2, used what the buffer already holds; throws when
// the sectors do not fit even with no gap between them.
int fitted_gap3(int track, int head, int track_size, int sector_count, ibm_sector const *sectors, int overhead, int gap2, int gap3, int used)
{
	int total = 0;
	for (int i = 0; i < sector_count; i++)
		total += sectors[i].actual_size;
	int const needed = (total + sector_count * (gap2 + overhead)) * 16 + used;
	floppy_image_format_t::check_track_layout(track, head, track_size, needed);
	if (sector_count > 1 && needed + gap3 * (sector_count - 1) * 16 > track_size)
		gap3 = (track_size - needed) / 16 / (sector_count - 1);
	return gap3;
}

// an ID field after its mark (which starts at start): track, head, sector,
// size and the CRC from the mark on
template <bit_writer Write>
void push_id_field(std::vector<u32> &buf, std::size_t start, ibm_sector const &s)
{
	Write(buf, 8, s.track, 1000);
	Write(buf, 8, s.head, 1000);
	Write(buf, 8, s.sector, 1000);
	Write(buf, 8, s.size, 1000);
	Write(buf, 16, floppy_image_format_t::ccitt_crc_of_cells(buf, start, buf.size()), 1000);
}

// a data field after its mark (which starts at start): the bytes and the CRC
// from the mark on, inverted for a sector recorded with a bad CRC
template <bit_writer Write>
void push_data_field(std::vector<u32> &buf, std::size_t start, ibm_sector const &s)
{
	for (int j = 0; j < s.actual_size; j++)
		Write(buf, 8, s.data[j], 1000);
	u16 const crc = floppy_image_format_t::ccitt_crc_of_cells(buf, start, buf.size());
	Write(buf, 16, s.bad_crc ? u16(~crc) : crc, 1000);
}

// fills the rest of the track with the gap byte, the last cells from the
// gap byte's 16-cell form, and stores the track
template <bit_writer Write>
void finish_ibm_track(std::vector<u32> &buf, int track, int head, floppy_image &image, int track_size, u8 gap_byte, u32 gap_cells)
{
	while (int(buf.size()) < track_size - 15)
		Write(buf, 8, gap_byte, 1000);
	int const k = track_size - int(buf.size());
	if (k > 0)
		floppy_image_format_t::push_raw_bits(buf, k, gap_cells >> (16 - k));
	floppy_image_format_t::flux_from_levels(track, head, buf, 0, image);
}

} // anonymous namespace

const u8 floppy_image_format_t::GCR5_ENCODE[16] = {
	0x0a, 0x0b, 0x12, 0x13, 0x0e, 0x0f, 0x16, 0x17, 0x09, 0x19, 0x1a, 0x1b, 0x0d, 0x1d, 0x1e, 0x15 };

const u8 floppy_image_format_t::GCR6_ENCODE[64] = {
	0x96, 0x97, 0x9a, 0x9b, 0x9d, 0x9e, 0x9f, 0xa6, 0xa7, 0xab, 0xac, 0xad, 0xae, 0xaf, 0xb2, 0xb3,
	0xb4, 0xb5, 0xb6, 0xb7, 0xb9, 0xba, 0xbb, 0xbc, 0xbd, 0xbe, 0xbf, 0xcb, 0xcd, 0xce, 0xcf, 0xd3,
	0xd6, 0xd7, 0xd9, 0xda, 0xdb, 0xdc, 0xdd, 0xde, 0xdf, 0xe5, 0xe6, 0xe7, 0xe9, 0xea, 0xeb, 0xec,
	0xed, 0xee, 0xef, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf9, 0xfa, 0xfb, 0xfc, 0xfd, 0xfe, 0xff };

const std::array<u8, 32> floppy_image_format_t::GCR5_DECODE = invert<32>(GCR5_ENCODE, 16);
const std::array<u8, 256> floppy_image_format_t::GCR6_DECODE = invert<256>(GCR6_ENCODE, 64);

void floppy_image_format_t::push_raw_bits(std::vector<u32> &buffer, int n, u32 value, u32 duration)
{
	for (int i = n - 1; i >= 0; i--)
		buffer.push_back(level((value >> i) & 1, duration));
}

void floppy_image_format_t::push_fm_bits(std::vector<u32> &buffer, int n, u32 value, u32 duration)
{
	for (int i = n - 1; i >= 0; i--)
	{
		buffer.push_back(level(true, duration));
		buffer.push_back(level((value >> i) & 1, duration));
	}
}

void floppy_image_format_t::push_mfm_bits(std::vector<u32> &buffer, int n, u32 value, u32 duration)
{
	bool prev = previous_bit(buffer, buffer.size());
	for (int i = n - 1; i >= 0; i--)
	{
		bool const bit = (value >> i) & 1;
		buffer.push_back(level(!prev && !bit, duration));
		buffer.push_back(level(bit, duration));
		prev = bit;
	}
}

void floppy_image_format_t::push_mfm_half_bits(std::vector<u32> &buffer, int start_bit, u32 value, u32 duration)
{
	bool prev = previous_bit(buffer, buffer.size());
	for (int i = start_bit; i >= 0; i -= 2)
	{
		bool const bit = (value >> i) & 1;
		buffer.push_back(level(!prev && !bit, duration));
		buffer.push_back(level(bit, duration));
		prev = bit;
	}
}

void floppy_image_format_t::write_mfm_bits_at(std::vector<u32> &buffer, int n, u32 value, u32 duration, std::size_t position)
{
	if (buffer.size() < position + 2 * std::size_t(n))
		buffer.resize(position + 2 * std::size_t(n), level(false, duration));
	bool prev = previous_bit(buffer, position);
	for (int i = n - 1; i >= 0; i--)
	{
		bool const bit = (value >> i) & 1;
		buffer[position++] = level(!prev && !bit, duration);
		buffer[position++] = level(bit, duration);
		prev = bit;
	}
}

void floppy_image_format_t::push_async_byte(std::vector<u32> &buffer, u8 value, u32 duration)
{
	buffer.push_back(level(false, duration));
	push_raw_bits(buffer, 8, value, duration);
	buffer.push_back(level(true, duration));
}

void floppy_image_format_t::push_gcr5_byte(std::vector<u32> &buffer, u8 value, u32 duration)
{
	push_raw_bits(buffer, 5, GCR5_ENCODE[value >> 4], duration);
	push_raw_bits(buffer, 5, GCR5_ENCODE[value & 15], duration);
}

void floppy_image_format_t::write_gcr5_byte_at(std::vector<u32> &buffer, u8 value, u32 duration, std::size_t position)
{
	if (buffer.size() < position + 10)
		buffer.resize(position + 10, level(false, duration));
	u32 const code = (u32(GCR5_ENCODE[value >> 4]) << 5) | GCR5_ENCODE[value & 15];
	for (int i = 9; i >= 0; i--)
		buffer[position++] = level((code >> i) & 1, duration);
}

void floppy_image_format_t::push_gcr6_byte(std::vector<u32> &buffer, u8 value, u32 duration)
{
	push_raw_bits(buffer, 8, GCR6_ENCODE[value & 0x3f], duration);
}

u16 floppy_image_format_t::ccitt_crc_of_cells(std::vector<u32> const &buffer, std::size_t start, std::size_t end)
{
	u32 crc = 0xffff;
	if (end > buffer.size())
		end = buffer.size();
	for (std::size_t i = start + 1; i < end; i += 2)
	{
		u32 const bit = (buffer[i] & floppy_image::CELL_CODE_MASK) == floppy_image::LEVEL_ONE ? 1 : 0;
		crc = (crc << 1) ^ (bit << 16);
		if (crc & 0x10000)
			crc ^= 0x11021;
	}
	return u16(crc);
}

void floppy_image_format_t::check_track_layout(int track, int head, int track_size, int needed)
{
	if (needed > track_size)
		throw std::invalid_argument(util::string_format("Incorrect layout on track %d head %d, expected_size=%d, current_size=%d", track, head, track_size, needed));
}

void floppy_image_format_t::build_ibm_track_fm(int track, int head, floppy_image &image, int track_size, int sector_count, ibm_sector const *sectors, int gap3, int gap4a, int gap1, int gap2)
{
	std::vector<u32> buf;
	buf.reserve(std::size_t(track_size > 0 ? track_size : 0) + 16);
	auto fm = [&buf] (u8 b, int n) { for (int i = 0; i < n; i++) push_fm_bits(buf, 8, b); };

	if (gap4a != -1)
	{
		fm(0xff, gap4a);
		fm(0x00, 6);
		push_raw_bits(buf, 16, 0xf77a);
	}
	fm(0xff, gap1);

	gap3 = fitted_gap3(track, head, track_size, sector_count, sectors, 22, gap2, gap3, int(buf.size()));

	for (int i = 0; i < sector_count; i++)
	{
		ibm_sector const &s = sectors[i];
		bool const last = i == sector_count - 1;
		fm(0x00, 6);
		std::size_t start = buf.size();
		push_raw_bits(buf, 16, 0xf57e);
		push_id_field<&push_fm_bits>(buf, start, s);
		fm(0xff, gap2);
		if (s.data)
		{
			fm(0x00, 6);
			start = buf.size();
			push_raw_bits(buf, 16, s.deleted ? 0xf56a : 0xf56f);
			push_data_field<&push_fm_bits>(buf, start, s);
			if (!last)
				fm(0xff, gap3);
		}
		else
			fm(0xff, s.actual_size + 9 + (last ? 0 : gap3));
	}

	finish_ibm_track<&push_fm_bits>(buf, track, head, image, track_size, 0xff, 0xffff);
}

void floppy_image_format_t::build_ibm_track_mfm(int track, int head, floppy_image &image, int track_size, int sector_count, ibm_sector const *sectors, int gap3, int gap4a, int gap1, int gap2)
{
	std::vector<u32> buf;
	buf.reserve(std::size_t(track_size > 0 ? track_size : 0) + 16);
	auto mfm = [&buf] (u8 b, int n) { for (int i = 0; i < n; i++) push_mfm_bits(buf, 8, b); };

	if (gap4a != -1)
	{
		mfm(0x4e, gap4a);
		mfm(0x00, 12);
		for (int i = 0; i < 3; i++)
			push_raw_bits(buf, 16, 0x5224);
		push_mfm_bits(buf, 8, 0xfc);
	}
	mfm(0x4e, gap1);

	append_ibm_sectors_mfm(buf, track, head, image, track_size, sector_count, sectors, gap3, gap2);
}

void floppy_image_format_t::append_ibm_sectors_mfm(std::vector<u32> &buf, int track, int head, floppy_image &image, int track_size, int sector_count, ibm_sector const *sectors, int gap3, int gap2)
{
	auto mfm = [&buf] (u8 b, int n) { for (int i = 0; i < n; i++) push_mfm_bits(buf, 8, b); };

	gap3 = fitted_gap3(track, head, track_size, sector_count, sectors, 40, gap2, gap3, int(buf.size()));

	for (int i = 0; i < sector_count; i++)
	{
		ibm_sector const &s = sectors[i];
		bool const last = i == sector_count - 1;
		mfm(0x00, 12);
		std::size_t start = buf.size();
		for (int j = 0; j < 3; j++)
			push_raw_bits(buf, 16, 0x4489);
		push_mfm_bits(buf, 8, 0xfe);
		push_id_field<&push_mfm_bits>(buf, start, s);
		mfm(0x4e, gap2);
		if (s.data)
		{
			mfm(0x00, 12);
			start = buf.size();
			for (int j = 0; j < 3; j++)
				push_raw_bits(buf, 16, 0x4489);
			push_mfm_bits(buf, 8, s.deleted ? 0xf8 : 0xfb);
			push_data_field<&push_mfm_bits>(buf, start, s);
			if (!last)
				mfm(0x4e, gap3);
		}
		else
			mfm(0x4e, s.actual_size + 18 + (last ? 0 : gap3));
	}

	finish_ibm_track<&push_mfm_bits>(buf, track, head, image, track_size, 0x4e, 0x9254);
}

int floppy_image_format_t::default_gap3_size(u32 form_factor, int sector_size)
{
	if (form_factor == floppy_image::FORM_8)
		return 25;
	if (sector_size >= 512)
		return form_factor == floppy_image::FORM_35 ? 84 : 80;
	return form_factor == floppy_image::FORM_35 ? 54 : 50;
}

void floppy_image_format_t::flux_from_levels(int track, int head, std::vector<u32> const &buffer, int splice_index, floppy_image &image)
{
	std::vector<u32> &cells = image.cells(track, head);
	cells.clear();

	// the whole length first: a long track (400,000 cells of 1000 units)
	// runs past the 28 bits a cell word has for a position, so positions
	// are scaled as they are made
	u64 total = 0;
	for (u32 w : buffer)
		total += w & floppy_image::CELL_POSITION_MASK;
	// an empty buffer or one without duration gives an empty track
	if (!total)
	{
		image.set_write_splice(track, head, 0);
		return;
	}
	auto scaled = [total] (u64 position) { return u32(position * floppy_image::REVOLUTION_UNITS / total); };

	u64 at = 0;
	u64 splice = 0;
	std::size_t const splice_word = std::size_t(u32(splice_index) % buffer.size());
	for (std::size_t i = 0; i != buffer.size(); i++)
	{
		u32 const w = buffer[i];
		u32 const code = w & floppy_image::CELL_CODE_MASK;
		u32 const d = w & floppy_image::CELL_POSITION_MASK;
		if (i == splice_word)
			splice = at;
		if (code == floppy_image::LEVEL_ONE)
			cells.push_back(scaled(at + d / 2));
		else if (code != floppy_image::LEVEL_ZERO)
			cells.push_back(code | scaled(at));
		at += d;
	}
	image.set_write_splice(track, head, scaled(splice));
}

void floppy_image_format_t::flux_from_bitstream(int track, int head, u8 const *bits, int cell_count, floppy_image &image, int subtrack, int splice_index)
{
	std::vector<u32> &cells = image.cells(track, head, subtrack);
	cells.clear();
	if (cell_count <= 0)
		return;
	u64 const total = 2 * u64(cell_count);
	for (int i = 0; i < cell_count; i++)
		if (bits[i >> 3] & (0x80 >> (i & 7)))
			cells.push_back(u32((u64(2 * i + 1) * floppy_image::REVOLUTION_UNITS) / total));
	if (splice_index >= 0 && splice_index < cell_count)
		image.set_write_splice(track, head, u32(u64(splice_index) * floppy_image::REVOLUTION_UNITS / u64(cell_count)), subtrack);
}
