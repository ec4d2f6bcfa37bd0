// Writes compressed version-5 CHD files in memory, for benchmarks and
// fuzzing seeds that need more hunks than the Python fixtures hold: each
// hunk goes through the codec a chooser names (or the smallest result of all
// codecs, or stored when none makes it smaller), repeated hunks become
// references to their first copy, and the map is coded with a Huffman code
// fitted to its symbols.  The container under test reads these files; the
// tests of its reading use the Python fixtures and hand-made maps instead.
#pragma once

#include "chd.h"
#include "huffman.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorn_test {

// one hunk's entry of the expanded map: type 0-3 compressed, 4 stored, 5 a
// reference to the hunk numbered by offset
struct chd_map_entry
{
	std::uint8_t type;
	std::uint32_t length;
	std::uint64_t offset;
	std::uint16_t crc;
};

// Appends the coded map of these entries at the end of the file and points
// the header at it: a Huffman code fitted to the symbols (a reference to the
// same hunk as the previous reference is 9, to the hunk after it 10), the
// symbols, then the values.
inline void append_coded_map(std::vector<std::uint8_t> &file, std::vector<chd_map_entry> const &entries, std::uint64_t firstoffs)
{
	using bytes = std::vector<std::uint8_t>;
	auto put = [] (bytes &b, std::size_t at, std::uint64_t v, int width)
	{
		for (int i = 0; i < width; ++i)
			b[at + i] = std::uint8_t(v >> (8 * (width - 1 - i)));
	};

	std::vector<std::uint32_t> symbols;
	std::uint32_t lastself = 0;    // as the reader starts
	std::uint32_t maxlength = 0, maxself = 0;
	for (chd_map_entry const &e : entries)
	{
		if (e.type == 5)
		{
			symbols.push_back((e.offset == std::uint64_t(lastself) + 1) ? 10 : (e.offset == lastself) ? 9 : 5);
			lastself = std::uint32_t(e.offset);
			maxself = std::max(maxself, lastself);
		}
		else
		{
			symbols.push_back(e.type);
			if (e.type < 4)
				maxlength = std::max(maxlength, e.length);
		}
	}
	auto width = [] (std::uint32_t v) { int w = 0; for ( ; v; v >>= 1) ++w; return w; };
	int const lengthbits = width(maxlength), selfbits = width(maxself);

	std::uint32_t histogram[16] = { };
	huffman_node nodes[32];
	huffman_context code(16, 8, nullptr, histogram, nodes);
	for (std::uint32_t s : symbols)
		histogram[s]++;
	code.fit_tree_to_histogram();

	bytes coded(entries.size() * 16 + 64);
	bitstream_writer writer(coded.data(), std::uint32_t(coded.size()));
	code.write_tree_rle(writer);
	for (std::uint32_t s : symbols)
		code.encode_one(writer, s);
	for (std::size_t n = 0; n < entries.size(); ++n)
	{
		chd_map_entry const &e = entries[n];
		if (e.type < 4)
		{
			writer.write(e.length, lengthbits);
			writer.write(e.crc, 16);
		}
		else if (e.type == 4)
		{
			writer.write(e.crc, 16);
		}
		else if (symbols[n] == 5)
		{
			writer.write(std::uint32_t(e.offset), selfbits);
		}
	}
	coded.resize(writer.flush());

	bytes rawmap(entries.size() * 12);
	for (std::size_t n = 0; n < entries.size(); ++n)
	{
		rawmap[n * 12] = entries[n].type;
		put(rawmap, n * 12 + 1, entries[n].length, 3);
		put(rawmap, n * 12 + 4, entries[n].offset, 6);
		put(rawmap, n * 12 + 10, entries[n].crc, 2);
	}

	put(file, 40, file.size(), 8);
	bytes header(16);
	put(header, 0, coded.size(), 4);
	put(header, 4, firstoffs, 6);
	put(header, 10, crc16_creator::simple(rawmap.data(), std::uint32_t(rawmap.size())), 2);
	header[12] = std::uint8_t(lengthbits);
	header[13] = std::uint8_t(selfbits);
	file.insert(file.end(), header.begin(), header.end());
	file.insert(file.end(), coded.begin(), coded.end());
}

// a version-5 header for these codecs and sizes, map offset still 0
inline std::vector<std::uint8_t> compressed_chd_header(chd_file::codec_tags const &codecs, std::uint64_t logicalbytes, std::uint32_t hunkbytes, std::uint32_t unitbytes)
{
	std::vector<std::uint8_t> file(124);
	auto put = [&file] (std::size_t at, std::uint64_t v, int width)
	{
		for (int i = 0; i < width; ++i)
			file[at + i] = std::uint8_t(v >> (8 * (width - 1 - i)));
	};
	std::memcpy(file.data(), "VComprHD", 8);
	put(8, 124, 4);
	put(12, 5, 4);
	for (int i = 0; i < 4; ++i)
		put(16 + 4 * i, codecs[i], 4);
	put(32, logicalbytes, 8);
	put(56, hunkbytes, 4);
	put(60, unitbytes, 4);
	return file;
}

struct compressed_chd_spec
{
	std::uint32_t hunkbytes = 4096;
	std::uint32_t unitbytes = 512;
	chd_file::codec_tags codecs{ };
	std::string geometry;                     // "GDDD" metadata text, none if empty
	// codec slot (0-3) for a hunk, 4 for stored, -1 for the smallest
	std::function<int (std::uint32_t hunk)> choose;
};

inline std::vector<std::uint8_t> write_compressed_chd(std::vector<std::uint8_t> const &data, compressed_chd_spec const &spec)
{
	using bytes = std::vector<std::uint8_t>;
	auto put = [] (bytes &b, std::size_t at, std::uint64_t v, int width)
	{
		for (int i = 0; i < width; ++i)
			b[at + i] = std::uint8_t(v >> (8 * (width - 1 - i)));
	};

	std::uint32_t const hunk = spec.hunkbytes;
	std::uint32_t const count = std::uint32_t((data.size() + hunk - 1) / hunk);

	// compressors built straight from the list's rows at this hunk size
	chd_file owner;
	std::unique_ptr<chd_compressor> compressors[4];
	for (int i = 0; i < 4; ++i)
		for (chd_codec_entry const &entry : chd_codec_list())
			if (spec.codecs[i] && (entry.tag == spec.codecs[i]))
				compressors[i] = entry.make_compressor(owner, hunk, entry.lossy);

	bytes file = compressed_chd_header(spec.codecs, data.size(), hunk, spec.unitbytes);
	if (!spec.geometry.empty())
	{
		put(file, 48, file.size(), 8);
		bytes entry(16);
		std::memcpy(entry.data(), "GDDD", 4);
		entry[4] = 1;
		put(entry, 5, spec.geometry.size() + 1, 3);
		file.insert(file.end(), entry.begin(), entry.end());
		file.insert(file.end(), spec.geometry.begin(), spec.geometry.end());
		file.push_back(0);
	}
	std::uint64_t const firstoffs = file.size();

	std::vector<chd_map_entry> entries;
	std::unordered_multimap<std::size_t, std::uint32_t> seen;   // by a hash of the contents
	bytes hunkdata(hunk), packed(hunk), best(hunk);
	std::uint64_t offset = firstoffs;
	for (std::uint32_t n = 0; n < count; ++n)
	{
		std::fill(hunkdata.begin(), hunkdata.end(), 0);
		std::size_t const start = std::size_t(n) * hunk;
		std::memcpy(hunkdata.data(), &data[start], std::min<std::size_t>(hunk, data.size() - start));
		std::uint16_t const crc = crc16_creator::simple(hunkdata.data(), hunk);

		std::size_t const key = std::hash<std::string_view>()(std::string_view(reinterpret_cast<char const *>(hunkdata.data()), hunk));
		bool repeated = false;
		for (auto [it, end] = seen.equal_range(key); it != end && !repeated; ++it)
		{
			std::size_t const first = std::size_t(it->second) * hunk;
			if ((data.size() - first >= hunk) && !std::memcmp(&data[first], hunkdata.data(), hunk))
			{
				entries.push_back({ 5, 0, it->second, 0 });
				repeated = true;
			}
		}
		if (repeated)
			continue;
		seen.emplace(key, n);

		int const wanted = spec.choose ? spec.choose(n) : -1;
		int type = 4;
		std::uint32_t length = hunk;
		for (int i = 0; i < 4; ++i)
		{
			if (!compressors[i] || ((wanted >= 0) && (wanted != i)))
				continue;
			try
			{
				std::uint32_t const size = compressors[i]->compress(hunkdata.data(), hunk, packed.data());
				if (size < length)
				{
					type = i;
					length = size;
					best.assign(packed.begin(), packed.begin() + size);
				}
			}
			catch (std::error_condition const &)
			{
			}
		}
		if (type == 4)
			best = hunkdata;
		file.insert(file.end(), best.begin(), best.begin() + length);
		entries.push_back({ std::uint8_t(type), length, offset, crc });
		offset += length;
	}

	append_coded_map(file, entries, firstoffs);
	return file;
}

} // namespace vorn_test
