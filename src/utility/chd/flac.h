// FLAC decoding over a core file, through the system's libFLAC stream
// decoder.  Construction reads the stream information; decoding fills a
// buffer with interleaved 16-bit samples.
#pragma once

#include "osdcomm.h"

#include <memory>

namespace util { class core_file; }

class flac_decoder
{
public:
	explicit flac_decoder(util::core_file &file);
	~flac_decoder();

	flac_decoder(flac_decoder const &) = delete;
	flac_decoder &operator=(flac_decoder const &) = delete;

	// false when the file is no FLAC stream or its information is unreadable
	bool ok() const;
	u32 sample_rate() const;
	u8 channels() const;
	u8 bits_per_sample() const;
	// samples per channel; 0 when the stream does not state it
	u64 total_samples() const;

	// decodes num_samples samples per channel, interleaved; swap_endian
	// stores each sample byte-swapped
	bool decode_interleaved(s16 *buffer, u32 num_samples, bool swap_endian = false);
	bool finish();

private:
	struct impl;
	std::unique_ptr<impl> m_impl;
};
