// The media identifier: hashes every file of a file, archive or folder and
// looks the hashes up among the ROMs of every system, every device type and
// every software list they reach.
#pragma once

#include "hash.h"
#include "osdcomm.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class device_t;
class emu_options;

class romident_engine
{
public:
	// an archive entry claiming more than this is refused before anything
	// is allocated for it
	static constexpr u64 ENTRY_LIMIT = u64(1) << 30;

	explicit romident_engine(emu_options &options);
	~romident_engine();

	// collects, matches and prints
	void identify_path(std::string const &path);

	unsigned total_count() const { return m_total; }
	unsigned matched_count() const { return m_matched; }
	unsigned nonrom_count() const { return m_nonrom; }

private:
	enum class file_kind : u32 { plain = 0, fuse_map = 1, chd = 2 };

	struct identification_match
	{
		std::string short_name;
		std::string description;
		std::string rom_name;
		bool bad;
		bool device;
	};

	struct identified_file
	{
		std::string name;
		u64 length;
		rom_hash_set hashes;
		file_kind kind;
		std::vector<identification_match> matches;
	};

	void collect_files(std::string const &path);
	void collect_archive(std::string const &path);
	void digest_file(std::string const &path);
	void digest_buffer(std::string const &name, u8 const *data, std::size_t length);
	void match_device(device_t &device, std::unordered_set<std::string> &searched_lists);
	void match_hashes(rom_hash_set const &hashes, identification_match const &match);

	emu_options &m_options;
	std::vector<identified_file> m_files;
	std::vector<u8> m_buffer;
	unsigned m_total = 0;
	unsigned m_matched = 0;
	unsigned m_nonrom = 0;
};
