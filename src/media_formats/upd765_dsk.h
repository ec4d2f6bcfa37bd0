// Raw sector dumps for uPD765-style controllers: files that hold nothing but
// the sectors, track after track, whose geometry is known from the file
// size alone.  A derived format hands its table of geometries to this base,
// which identifies by size, loads by generating IBM-style FM or MFM tracks
// and saves by finding the table row that matches the disk's own sectors.
#pragma once

#include "flopimg.h"

class upd765_format : public floppy_image_format_t
{
public:
	// track encodings of a geometry row, four characters lowest byte first
	static constexpr u32 FM = 0x20204d46;    // "FM  "
	static constexpr u32 MFM = 0x204d464d;   // "MFM "

	static constexpr int MAX_SECTORS = 40;

	// one geometry; a row with form factor 0 ends a table
	struct format
	{
		u32 form_factor = 0;
		u32 variant = 0;
		u32 encoding = 0;
		int cell_size = 0;          // position units per cell, 2000 = 2 us
		int sector_count = 0;
		int track_count = 0;
		int head_count = 0;
		int sector_base_size = 0;   // 0: the per-sector sizes apply
		int per_sector_size[MAX_SECTORS] = {};
		int sector_base_id = 0;     // -1: the per-sector IDs apply
		int per_sector_id[MAX_SECTORS] = {};
		int gap_4a = 0;             // before the index mark
		int gap_1 = 0;              // after it
		int gap_2 = 0;              // between ID and data
		int gap_3 = 0;              // after the data
	};

	int identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const override;
	bool load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const override;
	bool save(util::random_read_write &io, std::vector<u32> const &variants, floppy_image const &image) const override;
	bool supports_save() const noexcept override { return true; }

	// one sector source per sector in track order over a buffer that holds
	// the track's sectors in ascending ID order
	virtual void build_sector_description(format const &f, u8 const *track_data, std::vector<sector_source> &sectors) const;

	// the index of the first row of the table that a file of this length
	// fits, -1 for none
	int find_size(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const;

	// the row a save writes the image with
	int find_save_format(floppy_image const &image) const;

	static int track_data_size(format const &f);

	format const &row(int index) const { return m_formats[index]; }

protected:
	explicit upd765_format(format const *formats) : m_formats(formats) { }

private:
	bool sector_fits(format const &f, int id, std::size_t size) const;

	format const *const m_formats;
};
