// Fuzzing harness for the network adapter's segment parser, run by hand.
// The first input byte picks the form parse_segment hands the rest to: odd
// for a raw program image cut into packets, even for a packet file.  The
// parser may refuse the data but never read outside it or stop the host,
// and every packet it keeps must be one the line can carry: 18 to 1,009
// bytes with its CRC in place; a raw image gives ceil(n / 991) packets.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined)
// it is a libFuzzer target; built without, it runs the files named on its
// command line, or with -n COUNT that many pseudo-random changes of each
// seed file named.

#include "bus/nabu/hcca_packet.h"

#include "utility/fuzz/fuzz_runner.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void check(bool condition, char const *what)
{
	if (!condition)
	{
		std::fprintf(stderr, "parse_segment: %s\n", what);
		std::abort();
	}
}

void exercise(std::uint8_t const *data, std::size_t size)
{
	if (size == 0)
		return;
	bool const raw = data[0] & 1;
	// a copy of exactly the segment's length, so that a read past it is seen
	// by the address sanitizer
	std::size_t const length = std::min<std::size_t>(size - 1, std::size_t(65536));
	std::vector<std::uint8_t> segment(data + 1, data + 1 + length);

	std::vector<bus::nabu::segment_packet> packets;
	std::error_condition const err = raw
			? bus::nabu::build_segment_packets(0x000001, segment.data(), u32(segment.size()), packets)
			: bus::nabu::parse_packet_file(segment.data(), u32(segment.size()), packets);

	if (raw)
	{
		check(!err, "raw data refused");
		check(packets.size() == (length + 990) / 991, "raw packet count");
	}
	for (auto const &p : packets)
	{
		check(p.length >= 18 && p.length <= bus::nabu::PACKET_MAX, "packet length");
		u16 const crc = bus::nabu::crc16_genibus(p.data, p.length - 2);
		check(p.data[p.length - 2] == u8(crc >> 8) && p.data[p.length - 1] == u8(crc), "packet CRC");
	}
}

} // anonymous namespace

VORN_FUZZ_ENTRY_POINTS(exercise)
