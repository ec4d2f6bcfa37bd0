// The description-driven track generator: a format describes its track once
// as a list of elements (gaps, marks, identifiers, sector data, checksums,
// a sector loop) and the generator writes the cells, places the sectors in
// interleave order and fills in the checksums once their cells are known.

#include "flopimg.h"

#include "strformat.h"

#include <cstdio>
#include <stdexcept>

namespace {

using fmt = floppy_image_format_t;

// START_KIND is indexed by the distance from TRK_CHECK_CCITT_MFM and is_check_start tests a range,
// so the numbering matters: an element inserted ahead of these stops the build instead of shifting
// the lookups.
static_assert(fmt::TRK_TRACK_NO_MFM == 10 && fmt::TRK_SIDE_GCR6 == 20 && fmt::TRK_CYL_SIDE_MFM_EVEN == 30);
static_assert(fmt::TRK_DATA_MFM_EVEN == 40 && fmt::TRK_CHECK_XOR_GCR6 == 50 && fmt::TRK_SET_INTERLEAVE == 58);

constexpr u32 CELL = 1000;
constexpr u32 ZERO_CELL = floppy_image::LEVEL_ZERO | CELL;
constexpr u32 ONE_CELL = floppy_image::LEVEL_ONE | CELL;

// An index past the end reads as zero, which lets group_value and the clock repair look beyond the
// last cell.
bool is_one(std::vector<u32> const &buffer, std::size_t i)
{
	return i < buffer.size() && (buffer[i] & floppy_image::CELL_CODE_MASK) == floppy_image::LEVEL_ONE;
}

// the number of halvings that bring a sector size to 128 or less
u8 size_code_of(int size)
{
	// 512 takes two halvings and gives 2; 128 and less, zero included, give 0. Halving drops the
	// remainder, so 257 gives 1 just as 256 does.
	u8 code = 0;
	while (size > 128)
	{
		size >>= 1;
		code++;
	}
	return code;
}

// the checksum kinds of the start elements, in element order 46 to 53
constexpr int START_KIND[8] = {
	fmt::CHECK_CCITT_MFM, fmt::CHECK_CCITT_FM, fmt::CHECK_XOR16_MFM, fmt::CHECK_XOR_GCR5,
	fmt::CHECK_XOR_GCR6, fmt::CHECK_RESERVED20, fmt::CHECK_SUM8_GCR5, fmt::CHECK_SUM16_GCR5 };

bool is_check_start(int kind) { return kind >= fmt::TRK_CHECK_CCITT_MFM && kind <= fmt::TRK_CHECK_SUM16_GCR5; }

// elements written in MFM: a checksum value in front of one of them was
// written against placeholder cells, so the clock after it is recomputed
bool is_mfm_kind(int kind)
{
	// Raw elements stay out of the list because their cells are given literally, and a recomputed
	// clock could damage a mark.
	switch (kind)
	{
	case fmt::TRK_MFM_FILL: case fmt::TRK_MFM_VALUE_BITS: case fmt::TRK_TRACK_NO_MFM: case fmt::TRK_HEAD_NO_MFM:
	case fmt::TRK_HEAD_FLAG_INV_MFM: case fmt::TRK_SECTOR_NO_MFM: case fmt::TRK_SIZE_CODE_MFM:
	case fmt::TRK_CYL_SIDE_MFM_ODD: case fmt::TRK_CYL_SIDE_MFM_EVEN: case fmt::TRK_CYL_SIDE_MFM:
	case fmt::TRK_POSITION_MFM_ODD: case fmt::TRK_POSITION_MFM_EVEN: case fmt::TRK_REMAINING_MFM_ODD:
	case fmt::TRK_REMAINING_MFM_EVEN: case fmt::TRK_DATA_MFM: case fmt::TRK_DATA_MFM_ODD: case fmt::TRK_DATA_MFM_EVEN:
		return true;
	default:
		return false;
	}
}

// the bit count of a value element: a 32-bit value has no more
int value_bits(int n)
{
	// A larger count would make the bit writers shift a 32-bit value by 32 or more, which is
	// undefined; a negative one writes nothing.
	return n < 0 ? 0 : n > 32 ? 32 : n;
}

int checked_slot(int slot)
{
	// Slot numbers come straight from the description and index a fixed array, so each use goes
	// through this check.
	if (slot < 0 || slot >= fmt::CRC_SLOT_COUNT)
		throw std::invalid_argument(util::string_format("Checksum slot %d out of range in generate_track", slot));
	return slot;
}

// GCR-decoded bytes of a range: groups of `width` cells for as long as a
// group starts before end, decoded most significant cell first
u32 group_value(std::vector<u32> const &buffer, int at, int width)
{
	u32 v = 0;
	for (int i = 0; i < width; i++)
		v = (v << 1) | (is_one(buffer, std::size_t(at + i)) ? 1 : 0);
	return v;
}

u8 gcr5_byte_at(std::vector<u32> const &buffer, int at)
{
	// High nibble first, the order push_gcr5_byte writes: the codes 0x0b and 0x12 give the byte
	// 0x12.
	return u8((fmt::GCR5_DECODE[group_value(buffer, at, 5)] << 4) | fmt::GCR5_DECODE[group_value(buffer, at + 5, 5)]);
}

// Overwrites cells in place and never grows the buffer, so the caller must have made room for 2 *
// n cells.
void write_fm_bits_at(std::vector<u32> &buffer, int n, u32 value, std::size_t position)
{
	for (int i = n - 1; i >= 0; i--)
	{
		buffer[position++] = ONE_CELL;
		buffer[position++] = ((value >> i) & 1) ? ONE_CELL : ZERO_CELL;
	}
}

void write_raw_bits_at(std::vector<u32> &buffer, int n, u32 value, std::size_t position)
{
	for (int i = n - 1; i >= 0; i--)
		buffer[position++] = ((value >> i) & 1) ? ONE_CELL : ZERO_CELL;
}

// the 6-and-2 data field: three bytes at a time with three running checksums
void push_gcr6_triples(std::vector<u32> &buffer, u8 const *data, int size)
{
	auto four_codes = [] (unsigned a, unsigned b, unsigned c) {
		u8 const *const E = fmt::GCR6_ENCODE;
		// The top two bits of the three bytes share one code, as aabbcc: 0xc0, 0x40, 0x80 give
		// 0x36. It goes out first, so a shortened last group still carries the top bits of the
		// bytes it has.
		unsigned const w = ((a >> 6) << 4) | ((b >> 6) << 2) | (c >> 6);
		return (u32(E[w]) << 24) | (u32(E[a & 63]) << 16) | (u32(E[b & 63]) << 8) | u32(E[c & 63]);
	};
	unsigned ca = 0, cb = 0, cc = 0;
	for (int i = 0; i < size; i += 3)
	{
		int const left = size - i;
		unsigned a = data[i];
		unsigned b = left > 1 ? data[i + 1] : 0;
		unsigned c = left > 2 ? data[i + 2] : 0;

		// The bit rotated out of the top lands in bit 0 and also serves as the carry into ca: 0x81
		// becomes 0x03 with a carry of 1.
		cc = ((cc << 1) | (cc >> 7)) & 0xff;
		// Each byte enters its sum before it is scrambled, and is scrambled with a sum that is
		// already updated. A decoder has to repeat exactly this order, so these steps can't be
		// regrouped.
		ca += a + (cc & 1);
		unsigned const carry_a = ca >> 8;
		ca &= 0xff;
		a ^= cc;

		cb += b + carry_a;
		unsigned const carry_b = cb >> 8;
		cb &= 0xff;
		b ^= ca;

		cc = (cc + c + carry_b) & 0xff;
		c ^= cb;

		u32 const v = four_codes(a, b, c);
		// One code for the top bits plus one for each real byte; the zeros standing in for absent
		// bytes are not written. 524 bytes make 174 full groups and one of two bytes, 699 codes in
		// all.
		if (left >= 3)
			fmt::push_raw_bits(buffer, 32, v);
		else if (left == 2)
			fmt::push_raw_bits(buffer, 24, v >> 8);
		else
			fmt::push_raw_bits(buffer, 16, v >> 16);
	}
	// The sums go out unscrambled in the same four-code form, also for a size of zero.
	fmt::push_raw_bits(buffer, 32, four_codes(ca, cb, cc));
}

} // anonymous namespace

// Cells, not bits, that a value takes. generate_track reserves this many and fixup_crc_slots
// overwrites them, so each count must match what the writer for that kind produces: a 16-bit CRC
// with clocks is 32 cells. An unknown kind reserves nothing.
int floppy_image_format_t::crc_slot_cell_count(int kind)
{
	switch (kind)
	{
	case CHECK_XOR16_MFM: return 64;
	case CHECK_XOR_GCR5: return 10;
	case CHECK_CCITT_MFM: return 32;
	case CHECK_CCITT_FM: return 32;
	case CHECK_XOR_GCR6: return 8;
	case CHECK_RESERVED20: return 20;
	case CHECK_SUM8_GCR5: return 10;
	case CHECK_SUM16_GCR5: return 20;
	default: return 0;
	}
}

// Tells which sector lies at a place on the track by walking from place 0 in steps of interleave +
// 1 and counting the steps. With 9 sectors and interleave 1 the walk visits 0, 2, 4, 6, 8, 1, so
// place 1 holds sector 5.
int floppy_image_format_t::interleaved_sector_index(int position, int interleave, int skew, int count, int track_head)
{
	if (count <= 0)
		throw std::invalid_argument(util::string_format("Format error: interleave %d not appropriate for %d sectors per track", interleave, count));
	long long const step = (long long)interleave + 1;
	long long e = 0;
	int i = 0;
	while (e != position)
	{
		e = (e + step) % count;
		i++;
		// After count steps the walk only repeats itself, so the place can't be reached: steps of
		// 2 over 10 sectors never meet an odd place. Without this test the loop would not end.
		if (i > count)
			throw std::invalid_argument(util::string_format("Format error: interleave %d not appropriate for %d sectors per track", interleave, count));
	}
	// The skew turns the order back a little more on each track side. Skew 2, track_head 3, 9
	// sectors and i = 1 give -5, which C++ leaves negative, hence the added count: sector 4.
	long long const index = (i - (long long)skew * track_head) % count;
	return int(index < 0 ? index + count : index);
}

void floppy_image_format_t::collect_crc_slots(track_element const *description, crc_slot *slots)
{
	for (int i = 0; i < CRC_SLOT_COUNT; i++)
		slots[i] = crc_slot();
	// Kinds are gathered in a pass of their own, because the second pass may need the kind of a
	// slot whose start element comes later. If several start elements name one slot, the last
	// decides its kind for the whole track.
	for (track_element const *e = description; e->kind != TRK_STOP; e++)
		if (is_check_start(e->kind))
			slots[checked_slot(e->p1)].kind = START_KIND[e->kind - TRK_CHECK_CCITT_MFM];
	for (track_element const *e = description; e->kind != TRK_STOP; e++)
	{
		if (e->kind != TRK_CHECK_VALUE)
			continue;
		// Start, stop and loop elements write no cells, so the clock behind the value belongs to
		// the first element after them.
		track_element const *next = e + 1;
		while (next->kind != TRK_STOP && (is_check_start(next->kind) || next->kind == TRK_CHECK_STOP || next->kind == TRK_LOOP_BEGIN || next->kind == TRK_LOOP_NEXT))
			next++;
		bool fix = is_mfm_kind(next->kind);
		if (next->kind == TRK_CHECK_VALUE)
		{
			// Another checksum value follows directly, and whether its cells are MFM depends on
			// the kind of its slot.
			int const k = slots[checked_slot(next->p1)].kind;
			fix = k == CHECK_XOR16_MFM || k == CHECK_CCITT_MFM;
		}
		slots[checked_slot(e->p1)].fix_clock = fix;
	}
}

// Fills in the values still pending, in slot order. Where one pending checksum covers the cells of
// another, the covered one needs the lower slot number, or the outer sum is taken over
// placeholders.
void floppy_image_format_t::fixup_crc_slots(std::vector<u32> &buffer, crc_slot *slots)
{
	for (int s = 0; s < CRC_SLOT_COUNT; s++)
	{
		crc_slot &slot = slots[s];
		if (slot.write == -1)
			continue;
		int const cells = crc_slot_cell_count(slot.kind);
		std::size_t const at = std::size_t(slot.write);
		if (at + cells > buffer.size())
			buffer.resize(at + cells, ZERO_CELL);
		switch (slot.kind)
		{
		case CHECK_XOR16_MFM:
		{
			// Data bits are the odd cells, after their clocks. Bit k of the range toggles bit 15 -
			// (k & 15), so bits 1 and 17 both act on 0x4000. The 16-bit result is written as 32
			// bits with a zero upper half.
			u32 c = 0;
			int k = 0;
			for (int i = slot.start + 1; i < slot.end; i += 2, k++)
				if (is_one(buffer, std::size_t(i)))
					c ^= 0x8000 >> (k & 15);
			write_mfm_bits_at(buffer, 32, c, CELL, at);
			break;
		}
		case CHECK_XOR_GCR5:
		{
			u8 v = 0;
			for (int i = slot.start; i < slot.end; i += 10)
				v ^= gcr5_byte_at(buffer, i);
			write_gcr5_byte_at(buffer, v, CELL, at);
			break;
		}
		case CHECK_CCITT_MFM:
			// The CRC skips the first cell as a clock, so the range has to start on a clock cell.
			write_mfm_bits_at(buffer, 16, ccitt_crc_of_cells(buffer, std::size_t(slot.start), std::size_t(slot.end)), CELL, at);
			break;
		case CHECK_CCITT_FM:
			write_fm_bits_at(buffer, 16, ccitt_crc_of_cells(buffer, std::size_t(slot.start), std::size_t(slot.end)), at);
			break;
		case CHECK_XOR_GCR6:
		{
			u8 v = 0;
			for (int i = slot.start; i < slot.end; i += 8)
				v ^= GCR6_DECODE[group_value(buffer, i, 8)];
			write_raw_bits_at(buffer, 8, GCR6_ENCODE[v & 63], at);
			break;
		}
		case CHECK_RESERVED20:
			// no value is defined for it: twenty cells without transition
			for (int i = 0; i < 20; i++)
				buffer[at + i] = ZERO_CELL;
			break;
		case CHECK_SUM8_GCR5:
		case CHECK_SUM16_GCR5:
		{
			// The 16-bit form writes the low byte first: a sum of 0x1234 gives 0x34, then 0x12.
			u32 sum = 0;
			for (int i = slot.start; i < slot.end; i += 10)
				sum += gcr5_byte_at(buffer, i);
			write_gcr5_byte_at(buffer, u8(sum), CELL, at);
			if (slot.kind == CHECK_SUM16_GCR5)
				write_gcr5_byte_at(buffer, u8(sum >> 8), CELL, at + 10);
			break;
		}
		default:
			break;
		}

		if (slot.fix_clock)
		{
			// the clock cell after the value was computed against placeholders
			std::size_t const x = at + cells;
			// The MFM rule again: a clock is set only between two zero bits. If the value ends in
			// a 1 and 0x4e follows, the placeholder had led to a set clock, which is cleared here.
			// This also settles two adjacent MFM values, whichever slot is filled first.
			if (x < buffer.size())
				buffer[x] = ((x > 0 && is_one(buffer, x - 1)) || is_one(buffer, x + 1)) ? ZERO_CELL : ONE_CELL;
		}
		// Marks the value as done, so that the slot can serve the next pass of the loop and later
		// calls leave these cells alone.
		slot.write = -1;
	}
}

// Cells collect in a local buffer and the image is touched only at the very end, so an exception
// leaves its track as it was.
void floppy_image_format_t::generate_track(track_element const *description, int track, int head, sector_source const *sectors, int sector_count, int track_size, floppy_image &image)
{
	crc_slot slots[CRC_SLOT_COUNT];
	collect_crc_slots(description, slots);

	std::vector<u32> buf;
	buf.reserve(std::size_t(track_size > 0 ? track_size : 0) + 64);

	int cur = 0;
	int interleave = 0, skew = 0;
	int loop_start = -1, loop_counter = 0, loop_end = 0;
	int const track_head = track * 2 + head;

	auto sector = [sectors, sector_count] (int index) -> sector_source const & {
		if (index < 0 || index >= sector_count)
			throw std::invalid_argument(util::string_format("Sector %d out of range in generate_track, %d sectors given", index, sector_count));
		return sectors[index];
	};
	auto mfm = [&buf] (u32 v) { push_mfm_bits(buf, 8, v & 0xff); };
	auto fm = [&buf] (u32 v) { push_fm_bits(buf, 8, v & 0xff); };
	auto gcr5 = [&buf] (u32 v) { push_gcr5_byte(buf, u8(v)); };
	auto gcr6 = [&buf] (u32 v) { push_gcr6_byte(buf, u8(v)); };
	auto async = [&buf] (u32 v) { push_async_byte(buf, u8(v)); };
	auto fill = [] (int count, auto &&write) { for (int i = 0; i < count; i++) write(); };

	for (int index = 0; description[index].kind != TRK_STOP; index++)
	{
		track_element const &e = description[index];
		int const p1 = e.p1, p2 = e.p2;
		// A p1 of zero or more names a fixed sector; a negative one means the current sector of
		// the loop.
		auto data_of = [&] () -> sector_source const & { return sector(p1 >= 0 ? p1 : cur); };

		switch (e.kind)
		{
		case TRK_FM_FILL: fill(p2, [&] { fm(p1); }); break;
		case TRK_MFM_FILL: fill(p2, [&] { mfm(p1); }); break;
		case TRK_MFM_VALUE_BITS: push_mfm_bits(buf, value_bits(p2), u32(p1)); break;
		case TRK_GCR5_FILL: fill(p2, [&] { gcr5(p1); }); break;
		case TRK_ASYNC_FILL: fill(p2, [&] { async(p1); }); break;
		case TRK_RAW16_FILL: fill(p2, [&] { push_raw_bits(buf, 16, u32(p1)); }); break;
		case TRK_RAW8_FILL: fill(p2, [&] { push_raw_bits(buf, 8, u32(p1)); }); break;
		case TRK_RAW_VALUE_BITS: push_raw_bits(buf, value_bits(p2), u32(p1)); break;
		// p1 counts GCR5 byte lengths, ten cells each.
		case TRK_GCR5_SYNC_RUN: fill(p1 * 10, [&] { buf.push_back(ONE_CELL); }); break;

		case TRK_TRACK_NO_MFM: mfm(track); break;
		case TRK_TRACK_NO_FM: fm(track); break;
		// Two track steps count as one, and the second side continues 35 further on: track 4, head
		// 1 gives 2 + 35 + 1 = 38.
		case TRK_TRACK_NO_GCR5_HALVED: gcr5((track >> 1) + head * 35 + 1); break;
		case TRK_TRACK_NO_GCR5_SIDED: gcr5(track + head * 77 + 1); break;
		case TRK_TRACK_NO_GCR6: gcr6(track & 63); break;
		case TRK_TRACK_NO_ASYNC: async(track); break;
		case TRK_TRACK_SIDE_GCR5: gcr5(track + head * 128); break;
		case TRK_HEAD_NO_MFM: mfm(head); break;
		case TRK_HEAD_NO_FM: fm(head); break;
		case TRK_HEAD_FLAG_INV_MFM: mfm(head ? 0 : 1); break;
		// Carries bit 6 of the track number, which the six bits of TRK_TRACK_NO_GCR6 leave out:
		// track 79 is written there as 15, and here as 1, or 0x21 on head 1.
		case TRK_SIDE_GCR6: gcr6((head ? 0x20 : 0) | ((track >> 6) & 1)); break;

		case TRK_SECTOR_NO_MFM: mfm(sector(cur).sector_id); break;
		case TRK_SECTOR_NO_FM: fm(sector(cur).sector_id); break;
		case TRK_SECTOR_NO_GCR5: gcr5(sector(cur).sector_id); break;
		case TRK_SECTOR_NO_GCR6: gcr6(sector(cur).sector_id); break;
		case TRK_SECTOR_NO_ASYNC: async(sector(cur).sector_id); break;
		case TRK_SIZE_CODE_MFM: mfm(size_code_of(sector(cur).size)); break;
		case TRK_SIZE_CODE_FM: fm(size_code_of(sector(cur).size)); break;
		case TRK_SECTOR_INFO_GCR6: gcr6(sector(cur).sector_info); break;

		// Starting at bit 7 writes bits 7, 5, 3, 1, and starting at bit 6 the other four. Track 3,
		// head 1 is 7, split into 0001 and 0011.
		case TRK_CYL_SIDE_MFM_ODD: push_mfm_half_bits(buf, 7, u32(track * 2 + head) & 0xff); break;
		case TRK_CYL_SIDE_MFM_EVEN: push_mfm_half_bits(buf, 6, u32(track * 2 + head) & 0xff); break;
		case TRK_CYL_SIDE_FM: fm(track * 2 + head); break;
		case TRK_CYL_SIDE_MFM: mfm(track * 2 + head); break;
		// The index in the sector list, not the sector_id.
		case TRK_POSITION_MFM_ODD: push_mfm_half_bits(buf, 7, u32(cur) & 0xff); break;
		case TRK_POSITION_MFM_EVEN: push_mfm_half_bits(buf, 6, u32(cur) & 0xff); break;
		// Counts down from p1: with p1 = 11, sector 3 gives 8.
		case TRK_REMAINING_MFM_ODD: push_mfm_half_bits(buf, 7, u32(p1 - cur) & 0xff); break;
		case TRK_REMAINING_MFM_EVEN: push_mfm_half_bits(buf, 6, u32(p1 - cur) & 0xff); break;

		case TRK_DATA_MFM: { auto const &s = data_of(); for (int i = 0; i < s.size; i++) mfm(s.data[i]); break; }
		case TRK_DATA_FM: { auto const &s = data_of(); for (int i = 0; i < s.size; i++) fm(s.data[i]); break; }
		case TRK_DATA_MFM_ODD: { auto const &s = data_of(); for (int i = 0; i < s.size; i++) push_mfm_half_bits(buf, 7, s.data[i]); break; }
		case TRK_DATA_MFM_EVEN: { auto const &s = data_of(); for (int i = 0; i < s.size; i++) push_mfm_half_bits(buf, 6, s.data[i]); break; }
		case TRK_DATA_GCR5: { auto const &s = data_of(); for (int i = 0; i < s.size; i++) gcr5(s.data[i]); break; }
		case TRK_DATA_GCR6_TRIPLE: { auto const &s = data_of(); push_gcr6_triples(buf, s.data, s.size); break; }
		case TRK_DATA_ASYNC: { auto const &s = data_of(); for (int i = 0; i < s.size; i++) async(s.data[i]); break; }

		case TRK_DATA_FM_WORDSUM:
		{
			// byte pairs high byte first; an odd last byte goes alone and
			// counts as a low byte
			auto const &s = data_of();
			// The second byte of a pair is the high one: 0x34, 0x12 in memory go out as 0x12, 0x34
			// and add 0x1234.
			u32 sum = 0;
			int i = 0;
			for (; i + 1 < s.size; i += 2)
			{
				fm(s.data[i + 1]);
				fm(s.data[i]);
				sum = (sum + s.data[i + 1] * 256u + s.data[i]) & 0xffff;
			}
			if (i < s.size)
			{
				fm(s.data[i]);
				sum = (sum + s.data[i]) & 0xffff;
			}
			push_fm_bits(buf, 16, sum);
			break;
		}

		case TRK_DATA_MFM_BYTESUM:
		{
			auto const &s = data_of();
			u32 sum = 0;
			for (int i = 0; i < s.size; i++)
			{
				// The carry of one addition goes in ahead of the next byte: 0xff, 0x02, 0x05 run
				// through 0xff and 0x101, which folds to 2, and end at 7. A carry from the last
				// byte is masked off, not added.
				if (sum > 255)
					sum = (sum + 1) & 255;
				mfm(s.data[i]);
				sum += s.data[i];
			}
			mfm(sum & 255);
			break;
		}

		case TRK_CHECK_CCITT_MFM: case TRK_CHECK_CCITT_FM: case TRK_CHECK_XOR16_MFM: case TRK_CHECK_XOR_GCR5:
		case TRK_CHECK_XOR_GCR6: case TRK_CHECK_RESERVED20: case TRK_CHECK_SUM8_GCR5: case TRK_CHECK_SUM16_GCR5:
			slots[checked_slot(p1)].start = int(buf.size());
			break;

		case TRK_CHECK_STOP:
			slots[checked_slot(p1)].end = int(buf.size());
			break;

		case TRK_CHECK_VALUE:
		{
			crc_slot &slot = slots[checked_slot(p1)];
			slot.write = int(buf.size());
			// Placeholders keep the cell count right while the checksum is unknown, so a value may
			// even stand ahead of the range it covers.
			buf.insert(buf.end(), std::size_t(crc_slot_cell_count(slot.kind)), ZERO_CELL);
			break;
		}

		case TRK_LOOP_BEGIN:
			// Values placed so far are settled before the body reuses their slots. The range of a
			// placed value must therefore be complete by the next loop element.
			fixup_crc_slots(buf, slots);
			loop_start = index;
			loop_counter = p1;
			// The end is inclusive: from 0 with 9 sectors it is 8.
			loop_end = p2 == -1 ? sector_count - 1 + p1 : p2;
			if (loop_counter > loop_end)
			{
				// no sectors: the body is skipped
				while (description[index + 1].kind != TRK_STOP && description[index + 1].kind != TRK_LOOP_NEXT)
					index++;
				// Stops on the loop end itself, and the for increment then steps past it.
				if (description[index + 1].kind == TRK_LOOP_NEXT)
					index++;
				loop_start = -1;
				break;
			}
			// Interleave and skew are read here and at each repeat, so TRK_SET_INTERLEAVE belongs
			// ahead of the loop.
			cur = interleaved_sector_index(loop_counter, interleave, skew, loop_end + 1, track_head);
			break;

		case TRK_LOOP_NEXT:
			fixup_crc_slots(buf, slots);
			if (loop_start >= 0 && loop_counter < loop_end)
			{
				loop_counter++;
				cur = interleaved_sector_index(loop_counter, interleave, skew, loop_end + 1, track_head);
				// The for increment moves on to the first element of the body, so TRK_LOOP_BEGIN
				// is not run again and the counter survives. There is one set of loop variables,
				// hence no nesting.
				index = loop_start;
			}
			break;

		case TRK_SET_INTERLEAVE:
			interleave = p1;
			skew = p2;
			break;

		default:
			// An unknown element adds no cells and does not stop the run.
			std::printf("%d.%d.%d (%d) unhandled\n", e.kind, p1, p2, index);
			break;
		}
	}

	// The description must add up to the exact cell count; nothing is padded or cut.
	if (int(buf.size()) != track_size)
		throw std::invalid_argument(util::string_format("Wrong track size in generate_track, expected %d, got %d", track_size, int(buf.size())));

	// Catches the values placed after the last loop element. It has to precede the conversion,
	// which turns the levels into flux positions.
	fixup_crc_slots(buf, slots);
	flux_from_levels(track, head, buf, 0, image);
}
