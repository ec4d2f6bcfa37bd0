// The media auditor: checks that the ROMs, disks and samples a system, a
// device or a software item needs are present and correct, looking each file
// up the way ROM loading does, and keeps one record per expected item.
#pragma once

#include "hash.h"
#include "osdcomm.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class device_t;
class emu_options;
class rom_entry;
class software_item;
class software_list_device;
class system_enumerator;
struct device_type_record;

class media_audit_engine
{
public:
	enum class media_type : u32 { rom = 0, disk = 1, sample = 2 };
	enum class status : u32 { good = 0, found_invalid = 1, not_found = 2, unverified = 100 };
	enum class substatus : u32
	{
		good = 0,
		good_needs_redump = 1,
		found_nodump = 2,
		found_bad_checksum = 3,
		found_wrong_length = 4,
		not_found = 5,
		not_found_nodump = 6,
		not_found_optional = 7,
		unverified = 100
	};
	// a larger value is worse; below incorrect the set is usable
	enum summary : int { correct = 0, none_needed = 1, best_available = 2, incorrect = 3, not_found = 4 };

	struct audit_record
	{
		media_type type;
		enum status status = status::unverified;
		enum substatus substatus = substatus::unverified;
		std::string name;
		u64 expected_length = 0;
		u64 actual_length = 0;
		rom_hash_set expected_hashes;
		rom_hash_set actual_hashes;
		// the parent system or owning device whose definition holds the file
		device_type_record const *shared_device = nullptr;
	};

	// the enumerator's current system is the system audited; files are
	// looked for along the paths of the options
	media_audit_engine(system_enumerator &systems, emu_options &options);
	~media_audit_engine();

	// the validation letters say which hashes are computed from each file
	// found: 'R' CRC-32 (from an archive's directory when the file is an
	// archive entry), 'S' SHA-1
	summary check_system_media(char const *validation);
	summary check_device_media(device_t &device, char const *validation);
	summary check_system_samples();
	summary check_software_media(software_list_device &list, software_item const &item, char const *validation);

	// the overall result of the current records; with a stream, one report
	// line per record that is not perfect, under the set name (none: the
	// record names alone)
	summary print_summary(char const *set_name, std::ostream *out) const;

	std::vector<audit_record> const &records() const { return m_records; }

private:
	class parent_rom_list;

	audit_record &add_record(media_type type, rom_entry const &entry);
	audit_record &audit_one_rom(std::vector<std::string> const &search_names, rom_entry const &entry);
	audit_record &audit_one_disk(rom_entry const &entry, device_t *device, software_list_device *list, software_item const *item);
	static void compute_status(audit_record &record, rom_entry const &entry, bool found);
	summary audit_regions(std::vector<rom_entry> const &entries, device_t *device, software_list_device *list, software_item const *item, std::vector<std::string> &search_names, unsigned &required, unsigned &found);

	std::vector<audit_record> m_records;
	system_enumerator &m_systems;
	emu_options &m_options;
	std::string m_validation = "RS";
};
