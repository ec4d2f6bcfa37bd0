// 7-Zip archives made by 7zz in a scratch folder, read back through the
// archive interface: every supported method and filter gives back the files
// byte for byte, the listing agrees with "7zz l -slt", names are found the
// way the file access looks for them, refused methods and damaged files give
// their conditions and messages, and the cache and the kept solid block save
// work on the next open and the next entry.  Archives written byte by byte
// carry the damage 7zz never makes: impossible counts and sizes, PPMd
// settings out of bounds, encoded headers nested too deep.

#include "un7z.h"

#include "corefile.h"
#include "hashing.h"
#include "timeconv.h"
#include "zippath.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::uint32_t crc_of(std::string const &data)
{
	return std::uint32_t(crc32(crc32(0, nullptr, 0), reinterpret_cast<Bytef const *>(data.data()), uInt(data.size())));
}

// pseudo-random bytes with the call and branch forms of every processor the
// filters know sprinkled through them at aligned places, so that each
// converter has work to do in both directions
std::string code_like(std::size_t size, std::uint32_t seed)
{
	std::string data(size, '\0');
	auto next = [&seed] { seed = seed * 1103515245 + 12345; return seed >> 8; };
	for (char &ch : data)
		ch = char(next());
	for (std::size_t i = 0; i + 16 <= size; i += 16)
	{
		std::uint32_t const r = next();
		std::uint8_t *const p = reinterpret_cast<std::uint8_t *>(&data[i]);
		switch (r % 12)
		{
		case 0: p[0] = 0xe8; p[1] = std::uint8_t(r >> 4); p[2] = std::uint8_t(r >> 12); p[3] = 0; p[4] = 0; break;           // x86 call
		case 1: p[3] = 0xe9; p[4] = std::uint8_t(r); p[5] = 0xff; p[6] = 0xff; p[7] = 0xff; break;                        // x86 jmp back
		case 2: p[3] = 0xeb; break;                                                                                   // ARM BL
		case 3: p[1] = 0xf0 | (r & 7); p[3] = 0xf8 | ((r >> 3) & 7); break;                                           // Thumb BL
		case 4: p[3] = 0x94 | (r & 3); break;                                                                         // ARM64 BL
		case 5: p[3] = 0x90 | (r & 0x60); p[2] = std::uint8_t((r >> 8) & 0x03); break;                                // ARM64 ADRP
		case 6: p[0] = 0x48 | (r & 3); p[3] = (p[3] & 0xfc) | 1; break;                                               // PPC bl
		case 7: p[0] = 0x40; p[1] &= 0x3f; break;                                                                     // SPARC call
		case 8: p[0] = 0xef; p[1] &= 0xf2; break;                                                                     // RISC-V jal
		case 9: p[0] = 0x97; p[1] = (p[1] & 0xf0) | 0x00; p[4] = 0x67; p[5] = 0x80 | (p[5] & 0x70); break;            // RISC-V auipc + jalr
		case 10: p[0] = 0x10; p[5] = (p[5] & 0x01) | 0xa0; break;                                                     // IA-64 bundle with a branch slot
		default: p[0] = 0x0f; p[1] = 0x84; break;                                                                     // x86 jcc
		}
	}
	return data;
}

// text with repeats, as the compressors like
std::string text_like(std::size_t size, std::uint32_t seed)
{
	static char const *const words[] = { "the ", "NABU ", "disk ", "of ", "a ", "boot ", "ROM ", "and ", "CP/M ", "\n" };
	std::string text;
	while (text.size() < size)
	{
		seed = seed * 1103515245 + 12345;
		text += words[(seed >> 16) % 10];
	}
	text.resize(size);
	return text;
}

class SevenZipTest : public ::testing::Test
{
protected:
	SevenZipTest() { util::clear_zip_cache(); }
	~SevenZipTest() override { util::clear_zip_cache(); }

	// runs 7zz in the scratch folder
	void sevenzip(std::string const &arguments) const
	{
		std::string const command = "cd '" + m_folder.path() + "' && 7zz " + arguments + " >/dev/null 2>&1";
		ASSERT_EQ(0, std::system(command.c_str())) << command;
	}

	std::string output_of(std::string const &arguments) const
	{
		std::string const command = "cd '" + m_folder.path() + "' && 7zz " + arguments + " 2>/dev/null";
		std::string result;
		if (FILE *const pipe = ::popen(command.c_str(), "r"))
		{
			char buffer[4096];
			std::size_t got;
			while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
				result.append(buffer, got);
			::pclose(pipe);
		}
		return result;
	}

	std::vector<std::uint8_t> bytes(std::string const &name) const
	{
		std::ifstream in(m_folder.file(name), std::ios::binary);
		return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	void put(std::string const &name, std::vector<std::uint8_t> const &data) const
	{
		std::ofstream out(m_folder.file(name), std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<char const *>(data.data()), data.size());
	}

	// the set of files most tests archive: a file, a folder with a file and
	// an empty file
	void write_set()
	{
		m_files["set/code.bin"] = code_like(70000, 1);
		m_files["set/sub/text.txt"] = text_like(50000, 2);
		m_files["set/empty.dat"] = std::string();
		for (auto const &[name, contents] : m_files)
			m_folder.write(name, contents);
	}

	vorn_test::scratch_folder m_folder;
	vorn_test::output_capture m_output;
	std::map<std::string, std::string> m_files;
};

std::string extract(util::archive_file &archive, std::error_condition &err)
{
	std::string data(std::size_t(archive.entry_length()), '\0');
	err = archive.extract_entry(data.data(), data.size());
	return data;
}

} // anonymous namespace


TEST_F(SevenZipTest, EveryMethodExtractsByteIdentical)
{
	write_set();
	static char const *const methods[] = {
		"",                               // LZMA2, solid, compressed header
		"-m0=LZMA",
		"-m0=LZMA:eos",                   // with the end marker after the data
		"-m0=LZMA:d=64k -ms=off",
		"-m0=PPMd",
		"-m0=PPMd:o=2:mem=64k",
		"-m0=PPMd:o=32:mem=1m",
		"-mf=BCJ2",
		"-m0=ARM64 -m1=LZMA2",
		"-m0=Delta:4 -m1=LZMA",
		"-m0=Copy",
		"-mhc=off",
		"-mf=BCJ",
		"-mf=ARM",
		"-mf=ARMT",
		"-mf=PPC",
		"-mf=SPARC",
		"-mf=IA64",
		"-mf=RISCV",
		"-m0=BCJ -m1=Delta:1 -m2=Copy" };
	int n = 0;
	for (char const *const method : methods)
	{
		std::string const archive_name = "m" + std::to_string(n++) + ".7z";
		sevenzip("a -t7z -bd " + std::string(method) + " " + archive_name + " set");

		util::archive_file::ptr archive;
		ASSERT_FALSE(util::open_7z_path(m_folder.file(archive_name), archive)) << method;
		for (auto const &[name, contents] : m_files)
		{
			ASSERT_GE(archive->find_by_name(name, false), 0) << method << ' ' << name;
			EXPECT_EQ(contents.size(), archive->entry_length()) << method << ' ' << name;
			std::error_condition err;
			std::string const data = extract(*archive, err);
			EXPECT_FALSE(err) << method << ' ' << name << ' ' << err.message() << '\n' << m_output.error();
			EXPECT_TRUE(data == contents) << method << ' ' << name;
		}
	}
}

TEST_F(SevenZipTest, ListingAgreesWithTheTool)
{
	write_set();
	sevenzip("a -t7z -bd l.7z set");

	// Path, Size, CRC and Folder of every item as the tool lists them
	struct listed { std::uint64_t size = 0; std::string crc; bool folder = false; };
	// (a folder's attributes begin with D)
	std::map<std::string, listed> tool;
	std::istringstream lines(output_of("l -slt l.7z"));
	std::string line, path;
	bool in_items = false;
	while (std::getline(lines, line))
	{
		if (line == "----------")
			in_items = true;
		if (!in_items)
			continue;
		auto const value = [&line] (char const *key) { return line.substr(std::string(key).size()); };
		if (!line.rfind("Path = ", 0))
			path = value("Path = ");
		else if (!line.rfind("Size = ", 0))
			tool[path].size = std::stoull(value("Size = "));
		else if (!line.rfind("CRC = ", 0))
			tool[path].crc = value("CRC = ");
		else if (!line.rfind("Attributes = ", 0))
			tool[path].folder = !value("Attributes = ").rfind("D", 0);
	}
	ASSERT_EQ(5U, tool.size());

	// and the files as the tool extracts them
	sevenzip("x -bd -ox l.7z");

	util::archive_file::ptr archive;
	ASSERT_FALSE(util::open_7z_path(m_folder.file("l.7z"), archive));
	EXPECT_EQ(-1, archive->next_entry());
	std::size_t seen = 0;
	for (int r = archive->rewind_entries(); r >= 0; r = archive->next_entry(), ++seen)
	{
		auto const found = tool.find(archive->entry_name());
		ASSERT_NE(tool.end(), found) << archive->entry_name();
		EXPECT_EQ(found->second.folder, archive->entry_is_directory()) << archive->entry_name();
		EXPECT_EQ(found->second.size, archive->entry_length()) << archive->entry_name();
		if (!archive->entry_is_directory())
		{
			std::error_condition err;
			EXPECT_TRUE(extract(*archive, err) == m_folder.read("x/" + archive->entry_name())) << archive->entry_name();
			EXPECT_FALSE(err);
		}
		if (!found->second.crc.empty())
		{
			char text[9];
			std::snprintf(text, sizeof(text), "%08X", archive->entry_crc());
			EXPECT_EQ(found->second.crc, text) << archive->entry_name();
			EXPECT_EQ(crc_of(m_files[archive->entry_name()]), archive->entry_crc());
		}
	}
	EXPECT_EQ(5U, seen);
}

TEST_F(SevenZipTest, LookupsByNamePartialPathAndCrcSkipFolders)
{
	write_set();
	sevenzip("a -t7z -bd f.7z set");
	util::archive_file::ptr archive;
	ASSERT_FALSE(util::open_7z_path(m_folder.file("f.7z"), archive));

	// names compare without letter case; a partial path needs a '/' before it
	ASSERT_GE(archive->find_by_name("SET/SUB/Text.TXT", false), 0);
	EXPECT_EQ("set/sub/text.txt", archive->entry_name());
	ASSERT_GE(archive->find_by_name("text.txt", true), 0);
	EXPECT_EQ("set/sub/text.txt", archive->entry_name());
	EXPECT_LT(archive->find_by_name("ext.txt", true), 0);
	EXPECT_LT(archive->find_by_name("text.txt", false), 0);

	// a folder is listed but never found by name
	EXPECT_LT(archive->find_by_name("set/sub", false), 0);
	EXPECT_LT(archive->find_by_name("sub", true), 0);
	EXPECT_EQ("set/sub/text.txt", archive->entry_name());

	// by CRC, by CRC and name; an empty file has no stored CRC
	std::uint32_t const crc = crc_of(m_files["set/code.bin"]);
	ASSERT_GE(archive->find_by_crc(crc), 0);
	EXPECT_EQ("set/code.bin", archive->entry_name());
	EXPECT_GE(archive->find_by_crc_and_name(crc, "code.bin", true), 0);
	EXPECT_LT(archive->find_by_crc_and_name(crc, "text.txt", true), 0);
	EXPECT_LT(archive->find_by_crc(0), 0);

	// the empty file extracts as nothing
	ASSERT_GE(archive->find_by_name("empty.dat", true), 0);
	EXPECT_EQ(0U, archive->entry_length());
	EXPECT_FALSE(archive->entry_is_directory());
	char none;
	EXPECT_FALSE(archive->extract_entry(&none, 0));
}

TEST_F(SevenZipTest, ModifiedTimes)
{
	m_folder.write("t/a.bin", "a");
	ASSERT_EQ(0, std::system(("TZ=UTC touch -d '2001-02-03 04:05:06' '" + m_folder.file("t/a.bin") + "'").c_str()));
	sevenzip("a -t7z -bd with.7z t/a.bin");
	sevenzip("a -t7z -bd -mtm=off without.7z t/a.bin");

	// 2001-02-03 04:05:06 UTC is 981173106 seconds after 1970
	util::archive_file::ptr archive;
	ASSERT_FALSE(util::open_7z_path(m_folder.file("with.7z"), archive));
	ASSERT_GE(archive->find_by_name("a.bin", true), 0);
	EXPECT_EQ(std::chrono::system_clock::time_point(std::chrono::seconds(981173106)), archive->entry_modified_time());

	ASSERT_FALSE(util::open_7z_path(m_folder.file("without.7z"), archive));
	ASSERT_GE(archive->find_by_name("a.bin", true), 0);
	EXPECT_EQ(std::chrono::system_clock::time_point(), archive->entry_modified_time());
}

TEST_F(SevenZipTest, RefusedMethodsAndDamagedFiles)
{
	write_set();
	sevenzip("a -t7z -bd -m0=Deflate deflate.7z set");
	sevenzip("a -t7z -bd -m0=BZip2 bzip2.7z set");
	sevenzip("a -t7z -bd -psecret -mhe=on secret.7z set");
	sevenzip("a -t7z -bd plain.7z set");

	// methods the reader lacks: the archive opens, extraction is refused
	for (char const *const name : { "deflate.7z", "bzip2.7z" })
	{
		m_output.clear();
		util::archive_file::ptr archive;
		ASSERT_FALSE(util::open_7z_path(m_folder.file(name), archive)) << name;
		ASSERT_GE(archive->find_by_name("code.bin", true), 0);
		std::error_condition err;
		extract(*archive, err);
		EXPECT_EQ(util::archive_error::unsupported_features, err) << name;
		EXPECT_EQ("un7z: error decompressing set/code.bin from " + m_folder.file(name) + " (unsupported method or feature, code 4)\n", m_output.error());
	}

	// an encrypted header cannot even be read
	m_output.clear();
	util::archive_file::ptr archive;
	EXPECT_EQ(util::archive_error::unsupported_features, util::open_7z_path(m_folder.file("secret.7z"), archive));
	EXPECT_FALSE(archive);
	EXPECT_EQ("un7z: error opening " + m_folder.file("secret.7z") + " as 7z archive (unsupported method or feature, code 4)\n", m_output.error());

	// cut short: the header it points to is gone
	std::vector<std::uint8_t> data = bytes("plain.7z");
	data.resize(data.size() - 10);
	put("cut.7z", data);
	m_output.clear();
	EXPECT_EQ(util::archive_error::archive_file_truncated, util::open_7z_path(m_folder.file("cut.7z"), archive));
	EXPECT_EQ("un7z: error opening " + m_folder.file("cut.7z") + " as 7z archive (archive cut short, code 6)\n", m_output.error());

	// not an archive at all, and a damaged signature header
	m_folder.write("text.7z", "just some text, not an archive at all");
	m_output.clear();
	EXPECT_EQ(std::errc::io_error, util::open_7z_path(m_folder.file("text.7z"), archive));
	EXPECT_EQ("un7z: error opening " + m_folder.file("text.7z") + " as 7z archive (not a 7z archive, code 17)\n", m_output.error());
	data = bytes("plain.7z");
	data[13] ^= 1;
	put("badcrc.7z", data);
	m_output.clear();
	EXPECT_EQ(std::errc::io_error, util::open_7z_path(m_folder.file("badcrc.7z"), archive));
	EXPECT_EQ("un7z: error opening " + m_folder.file("badcrc.7z") + " as 7z archive (CRC mismatch, code 3)\n", m_output.error());

	// packed data damaged: the stored CRCs catch it, and the reader stays usable
	data = bytes("plain.7z");
	data[32 + 100] ^= 0x40;
	put("baddata.7z", data);
	ASSERT_FALSE(util::open_7z_path(m_folder.file("baddata.7z"), archive));
	ASSERT_GE(archive->find_by_name("code.bin", true), 0);
	std::error_condition err;
	m_output.clear();
	extract(*archive, err);
	EXPECT_EQ(util::archive_error::decompression_error, err);
	EXPECT_EQ(0U, m_output.error().find("un7z: error decompressing set/code.bin from " + m_folder.file("baddata.7z") + " (")) << m_output.error();
	EXPECT_EQ(std::string::npos, m_output.error().find("unknown error")) << m_output.error();
	std::vector<char> small(10);
	EXPECT_EQ(util::archive_error::buffer_too_small, archive->extract_entry(small.data(), small.size()));
	EXPECT_NE(std::string::npos, m_output.error().find("un7z: buffer too small to decompress set/code.bin from " + m_folder.file("baddata.7z") + "\n"));
}

TEST_F(SevenZipTest, SolidBlockIsDecodedOnce)
{
	write_set();
	sevenzip("a -t7z -bd -ms=on -mhc=off solid.7z set");
	std::vector<std::uint8_t> const original = bytes("solid.7z");
	std::size_t const packed_end = 32 + (original[12] | (original[13] << 8) | (original[14] << 16));

	util::archive_file::ptr archive;
	ASSERT_FALSE(util::open_7z_path(m_folder.file("solid.7z"), archive));
	ASSERT_GE(archive->find_by_name("code.bin", true), 0);
	std::error_condition err;
	EXPECT_TRUE(extract(*archive, err) == m_files["set/code.bin"]);
	ASSERT_FALSE(err);

	// spoil the packed data in place: the second entry of the same block
	// still comes out right, from the block decoded for the first
	{
		std::fstream file(m_folder.file("solid.7z"), std::ios::in | std::ios::out | std::ios::binary);
		file.seekp(40);
		file.write(std::string(packed_end - 40, 'z').data(), packed_end - 40);
	}
	ASSERT_GE(archive->find_by_name("text.txt", true), 0);
	EXPECT_TRUE(extract(*archive, err) == m_files["set/sub/text.txt"]);
	EXPECT_FALSE(err);

	// a fresh reader decodes again and finds the damage
	archive.reset();
	util::clear_zip_cache();
	ASSERT_FALSE(util::open_7z_path(m_folder.file("solid.7z"), archive));
	ASSERT_GE(archive->find_by_name("text.txt", true), 0);
	extract(*archive, err);
	EXPECT_EQ(util::archive_error::decompression_error, err);
}

TEST_F(SevenZipTest, CacheOfClosedArchives)
{
	m_folder.write("a.bin", "a");
	for (int i = 0; i < 9; ++i)
		sevenzip("a -t7z -bd c" + std::to_string(i) + ".7z a.bin");

	util::archive_file::ptr archive;
	ASSERT_FALSE(util::open_7z_path(m_folder.file("c0.7z"), archive));
	EXPECT_NE(std::string::npos, m_output.verbose().find("un7z: opened archive file " + m_folder.file("c0.7z") + "\n"));
	archive.reset();
	EXPECT_NE(std::string::npos, m_output.verbose().find("un7z: closing archive file " + m_folder.file("c0.7z") + " and sending to cache\n"));

	// the same path again: taken from the cache, the file reopened only to
	// extract
	m_output.clear();
	ASSERT_FALSE(util::open_7z_path(m_folder.file("c0.7z"), archive));
	EXPECT_EQ("un7z: found " + m_folder.file("c0.7z") + " in cache\n", m_output.verbose());
	ASSERT_GE(archive->find_by_name("a.bin", false), 0);
	std::error_condition err;
	EXPECT_EQ("a", extract(*archive, err));
	EXPECT_EQ("un7z: found " + m_folder.file("c0.7z") + " in cache\nun7z: reopened archive file " + m_folder.file("c0.7z") + "\n", m_output.verbose());
	archive.reset();

	// nine archives closed in turn: the oldest leaves to make space
	for (int i = 1; i < 9; ++i)
	{
		ASSERT_FALSE(util::open_7z_path(m_folder.file("c" + std::to_string(i) + ".7z"), archive));
		archive.reset();
	}
	EXPECT_NE(std::string::npos, m_output.verbose().find("un7z: removing " + m_folder.file("c0.7z") + " from cache to make space\n"));
	m_output.clear();
	ASSERT_FALSE(util::open_7z_path(m_folder.file("c0.7z"), archive));
	EXPECT_EQ(std::string::npos, m_output.verbose().find("found"));
}

TEST_F(SevenZipTest, BridgeSeeks)
{
	m_folder.write("a.bin", "some bytes");
	sevenzip("a -t7z -bd s.7z a.bin");
	util::m7z_file_impl impl(m_folder.file("s.7z"));
	ASSERT_FALSE(impl.initialize());
	std::uint64_t const length = bytes("s.7z").size();

	std::int64_t offset = 4;
	ASSERT_EQ(util::sevenzip::SZ_OK, impl.stream_seek(offset, 0));
	EXPECT_EQ(4, offset);
	m_output.clear();
	offset = -10;
	EXPECT_EQ(util::sevenzip::SZ_ERROR_READ, impl.stream_seek(offset, 1));
	EXPECT_EQ("un7z: attemped to seek back 10 bytes when current offset is 4\n", m_output.error());
	offset = -2;
	ASSERT_EQ(util::sevenzip::SZ_OK, impl.stream_seek(offset, 1));
	EXPECT_EQ(2, offset);

	m_output.clear();
	offset = -std::int64_t(length) - 1;
	EXPECT_EQ(util::sevenzip::SZ_ERROR_READ, impl.stream_seek(offset, 2));
	EXPECT_EQ("un7z: attemped to seek " + std::to_string(length + 1) + " bytes before end of file " + std::to_string(length) + "\n", m_output.error());
	offset = 5;
	ASSERT_EQ(util::sevenzip::SZ_OK, impl.stream_seek(offset, 2));
	EXPECT_EQ(std::int64_t(length + 5), offset);
	EXPECT_EQ(util::sevenzip::SZ_ERROR_READ, impl.stream_seek(offset, 3));

	// past the end a read gives nothing, without an error
	char buffer[4];
	std::size_t size = sizeof(buffer);
	EXPECT_EQ(util::sevenzip::SZ_OK, impl.stream_read(buffer, size));
	EXPECT_EQ(0U, size);
}

TEST_F(SevenZipTest, NamesFromUtf16)
{
	m_folder.write("caf\xc3\xa9-\xf0\x9f\x8e\xb2.bin", "dice");
	sevenzip("a -t7z -bd -mhc=off u.7z caf*");

	util::archive_file::ptr archive;
	ASSERT_FALSE(util::open_7z_path(m_folder.file("u.7z"), archive));
	ASSERT_EQ(0, archive->rewind_entries());
	EXPECT_EQ("caf\xc3\xa9-\xf0\x9f\x8e\xb2.bin", archive->entry_name());
	archive.reset();

	// the '-' turned into a lone high surrogate, the header CRC mended
	std::vector<std::uint8_t> data = bytes("u.7z");
	std::uint64_t const next_offset = 32 + (std::uint64_t(data[12]) | (std::uint64_t(data[13]) << 8) | (std::uint64_t(data[14]) << 16));
	std::size_t const next_size = data[20] | (data[21] << 8);
	std::size_t at = next_offset;
	while ((at + 4 <= data.size()) && !((data[at] == '-') && (data[at + 1] == 0) && (data[at - 2] == 0xe9)))
		++at;
	ASSERT_LT(at + 4, data.size());
	data[at] = 0x00;
	data[at + 1] = 0xd8;
	auto const crc = [&data] (std::size_t from, std::size_t size) { return std::uint32_t(crc32(crc32(0, nullptr, 0), &data[from], uInt(size))); };
	std::uint32_t value = crc(next_offset, next_size);
	for (int i = 0; i < 4; ++i)
		data[28 + i] = std::uint8_t(value >> (8 * i));
	value = crc(12, 20);
	for (int i = 0; i < 4; ++i)
		data[8 + i] = std::uint8_t(value >> (8 * i));
	put("lone.7z", data);

	ASSERT_FALSE(util::open_7z_path(m_folder.file("lone.7z"), archive));
	ASSERT_EQ(0, archive->rewind_entries());
	EXPECT_EQ("caf\xc3\xa9\xef\xbf\xbd\xf0\x9f\x8e\xb2.bin", archive->entry_name());
}

TEST_F(SevenZipTest, PpmdWhenTheArenaFills)
{
	// a few MB of mixed text and code through small arenas: the model fills
	// its memory, glues free blocks and starts again many times over
	std::string data;
	for (std::uint32_t i = 0; data.size() < 3'000'000; ++i)
		data += (i & 1) ? code_like(20000 + i * 37, i) : text_like(30000 + i * 11, i);
	m_folder.write("big.bin", data);
	for (char const *const method : { "-m0=PPMd:o=16:mem=256k", "-m0=PPMd:o=32:mem=1m", "-m0=PPMd:o=4:mem=64k" })
	{
		sevenzip("a -t7z -bd " + std::string(method) + " big.7z big.bin");
		util::archive_file::ptr archive;
		ASSERT_FALSE(util::open_7z_path(m_folder.file("big.7z"), archive)) << method;
		ASSERT_EQ(0, archive->rewind_entries());
		std::error_condition err;
		EXPECT_TRUE(extract(*archive, err) == data) << method;
		EXPECT_FALSE(err) << method;
		archive.reset();
		util::clear_zip_cache();
		std::remove(m_folder.file("big.7z").c_str());
	}
}

namespace {

// Archives written byte by byte, for the damage 7zz never makes: numbers in
// the nine-byte form the format allows for any value, the signature header
// with both its CRCs.
using bytes_t = std::vector<std::uint8_t>;

void put_number(bytes_t &v, std::uint64_t n)
{
	v.push_back(0xff);
	for (int i = 0; i < 8; ++i)
		v.push_back(std::uint8_t(n >> (8 * i)));
}

std::uint32_t crc_of(bytes_t const &data)
{
	return std::uint32_t(crc32(crc32(0, nullptr, 0), data.data(), uInt(data.size())));
}

bytes_t make_archive(bytes_t const &packed, bytes_t const &header)
{
	bytes_t start;
	for (int i = 0; i < 8; ++i)
		start.push_back(std::uint8_t(std::uint64_t(packed.size()) >> (8 * i)));
	for (int i = 0; i < 8; ++i)
		start.push_back(std::uint8_t(std::uint64_t(header.size()) >> (8 * i)));
	std::uint32_t const header_crc = crc_of(header);
	for (int i = 0; i < 4; ++i)
		start.push_back(std::uint8_t(header_crc >> (8 * i)));
	bytes_t archive = { '7', 'z', 0xbc, 0xaf, 0x27, 0x1c, 0, 4 };
	std::uint32_t const start_crc = crc_of(start);
	for (int i = 0; i < 4; ++i)
		archive.push_back(std::uint8_t(start_crc >> (8 * i)));
	archive.insert(archive.end(), start.begin(), start.end());
	archive.insert(archive.end(), packed.begin(), packed.end());
	archive.insert(archive.end(), header.begin(), header.end());
	return archive;
}

// streams info for one packed stream at pack_pos through one coder
void put_streams_info(bytes_t &h, std::uint64_t pack_pos, std::uint64_t pack_size, bytes_t const &method, bytes_t const &properties, std::uint64_t unpack_size)
{
	h.push_back(0x06);
	put_number(h, pack_pos);
	put_number(h, 1);
	h.push_back(0x09);
	put_number(h, pack_size);
	h.push_back(0x00);
	h.push_back(0x07);
	h.push_back(0x0b);
	put_number(h, 1);
	h.push_back(0x00);
	put_number(h, 1);
	h.push_back(std::uint8_t(method.size() | (properties.empty() ? 0 : 0x20)));
	h.insert(h.end(), method.begin(), method.end());
	if (!properties.empty())
	{
		put_number(h, properties.size());
		h.insert(h.end(), properties.begin(), properties.end());
	}
	h.push_back(0x0c);
	put_number(h, unpack_size);
	h.push_back(0x00);
	h.push_back(0x00);
}

// a header with one file "a.bin" in one folder
bytes_t one_file_header(std::uint64_t pack_size, bytes_t const &method, bytes_t const &properties, std::uint64_t unpack_size, std::uint64_t num_files = 1)
{
	bytes_t h = { 0x01, 0x04 };
	put_streams_info(h, 0, pack_size, method, properties, unpack_size);
	h.push_back(0x05);
	put_number(h, num_files);
	h.push_back(0x11);
	put_number(h, 13);
	h.push_back(0x00);
	for (char ch : std::string("a.bin"))
	{
		h.push_back(std::uint8_t(ch));
		h.push_back(0);
	}
	h.push_back(0);
	h.push_back(0);
	h.push_back(0x00);
	h.push_back(0x00);
	return h;
}

// the header packed (stored) inside levels of encoded headers
bytes_t nest_header(bytes_t packed, bytes_t header, int levels)
{
	for (int i = 0; i < levels; ++i)
	{
		std::uint64_t const at = packed.size();
		packed.insert(packed.end(), header.begin(), header.end());
		bytes_t encoded = { 0x17 };
		put_streams_info(encoded, at, header.size(), { 0x00 }, { }, header.size());
		header = std::move(encoded);
	}
	return make_archive(packed, header);
}

} // anonymous namespace

TEST_F(SevenZipTest, HandMadeDamage)
{
	bytes_t const hello = { 'h', 'e', 'l', 'l', 'o' };
	bytes_t const copy = { 0x00 };
	bytes_t const ppmd = { 0x03, 0x04, 0x01 };
	bytes_t const lzma = { 0x03, 0x01, 0x01 };
	bytes_t const noise(10, 0x5a);
	struct { char const *name; bytes_t archive; std::error_condition open; std::error_condition extract; } const cases[] = {
		{ "stored", make_archive(hello, one_file_header(5, copy, { }, 5)), { }, { } },
		{ "stored, one byte missing", make_archive(hello, one_file_header(5, copy, { }, 6)), { }, util::archive_error::decompression_error },
		{ "PPMd order 1", make_archive(noise, one_file_header(10, ppmd, { 1, 0, 0, 1, 0 }, 5)), { }, util::archive_error::unsupported_features },
		{ "PPMd arena of 4 GiB", make_archive(noise, one_file_header(10, ppmd, { 6, 0xff, 0xff, 0xff, 0xff }, 5)), { }, util::archive_error::unsupported_features },
		{ "LZMA claiming 1 TiB", make_archive(noise, one_file_header(10, lzma, { 0x5d, 0, 0, 0, 1 }, std::uint64_t(1) << 40)), { }, { } },
		{ "LZMA noise", make_archive(noise, one_file_header(10, lzma, { 0x5d, 0, 0, 0, 1 }, 100000)), { }, util::archive_error::decompression_error },
		{ "2^40 files", make_archive(hello, one_file_header(5, copy, { }, 5, std::uint64_t(1) << 40)), std::errc::io_error, { } },
		{ "packed data past the end", make_archive(hello, one_file_header(500, copy, { }, 500)), { }, util::archive_error::archive_file_truncated },
		{ "header in 4 encoded levels", nest_header(hello, one_file_header(5, copy, { }, 5), 4), { }, { } },
		{ "header in 5 encoded levels", nest_header(hello, one_file_header(5, copy, { }, 5), 5), util::archive_error::unsupported_features, { } } };
	for (auto const &c : cases)
	{
		put("hand.7z", c.archive);
		util::clear_zip_cache();
		util::archive_file::ptr archive;
		EXPECT_EQ(c.open, util::open_7z_path(m_folder.file("hand.7z"), archive)) << c.name;
		if (!archive)
			continue;
		ASSERT_EQ(0, archive->find_by_name("a.bin", false)) << c.name;
		if (archive->entry_length() > (1 << 20))
		{
			// a length no method could reach from the packed bytes is not
			// offered for a buffer
			EXPECT_FALSE(archive->entry_length_possible()) << c.name;
			continue;
		}
		std::string data(std::size_t(archive->entry_length()), '\0');
		EXPECT_EQ(c.extract, archive->extract_entry(data.data(), data.size())) << c.name;
		if (!c.extract)
		{
			EXPECT_EQ("hello", data) << c.name;
		}
	}
}

// Paths that run through a 7-Zip archive, as media options name them: files
// open read-only by loose paths, and the archive lists as a directory.
TEST_F(SevenZipTest, PathsRunThroughTheArchive)
{
	m_folder.write("src/first.txt", "first entry");
	m_folder.write("src/Side1/Boot.img", "boot sector");
	m_folder.write("src/Side1/data.bin", "data");
	sevenzip("a -t7z -bd disks.7z ./src/*");

	struct { std::string inside; char const *contents; } const cases[] = {
		{ "/Side1/Boot.img", "boot sector" },
		{ "/side1//boot.IMG", "boot sector" },
		{ "/first.txt", "first entry" } };
	for (auto const &c : cases)
	{
		util::core_file::ptr file;
		std::string revised;
		std::string const path = m_folder.file("disks.7z") + c.inside;
		ASSERT_FALSE(zippath_open_file(path, OPEN_FLAG_FOR_READ, file, revised)) << path;
		std::uint64_t length = 0;
		file->length(length);
		std::string data(std::size_t(length), '\0');
		std::size_t actual = 0;
		file->read_at_offset(0, data.data(), data.size(), actual);
		EXPECT_EQ(c.contents, data) << path;
		file.reset();
		EXPECT_EQ(std::make_error_condition(std::errc::permission_denied), zippath_open_file(path, OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE, file, revised)) << path;
	}

	// the folder is an entry of its own and the prefix of two more, and is
	// listed once
	struct { char const *path; std::vector<std::string> names; } const listings[] = {
		{ "disks.7z", { "../", "Side1/", "first.txt" } },
		{ "disks.7z/Side1", { "../", "Boot.img", "data.bin" } } };
	for (auto const &l : listings)
	{
		util::zippath_directory::ptr dir;
		ASSERT_FALSE(util::zippath_directory::open_path(m_folder.file(l.path), dir)) << l.path;
		std::vector<std::string> names;
		while (osd::directory::entry const *const entry = dir->next_entry())
			names.push_back(std::string(entry->name) + ((entry->type == osd::directory::entry::entry_type::DIR) ? "/" : ""));
		std::sort(names.begin(), names.end());
		EXPECT_EQ(l.names, names) << l.path;
	}
}
