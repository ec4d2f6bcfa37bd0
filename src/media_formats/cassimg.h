// Cassette tapes as sampled audio in memory: one or more channels of signed
// 32-bit samples at one sample frequency, addressed by time in seconds.
// Image formats plug in through a cassette_format (identify, load, save);
// the tape device opens or creates a container over the mounted file and
// destroys it on unload, which saves it when it was changed.
#pragma once

#include "ioprocs.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

class cassette_container;

// results of the container's operations
enum cassette_error : int
{
	CASSETTE_ERROR_SUCCESS = 0,
	CASSETTE_ERROR_UNSUPPORTED = 1,     // a waveform size or length the operation cannot handle
	CASSETTE_ERROR_IO = 2,              // the stream failed or took fewer bytes than given
	CASSETTE_ERROR_OUT_OF_MEMORY = 3,
	CASSETTE_ERROR_INVALID_IMAGE = 4,   // not of a usable format
	CASSETTE_ERROR_READ_WRITE_UNSUPPORTED = 5   // the format cannot save, but writing was asked for
};

// container flags
constexpr int CASSETTE_FLAG_READONLY = 0x00001;
constexpr int CASSETTE_FLAG_SAVEONEXIT = 0x00002;
constexpr int CASSETTE_FLAG_DIRTY = 0x10000;

// raw sample layout exchanged with callers and files: bit 0 bytes swapped,
// bits 1-2 the size (1 << value bytes), bit 3 8-bit samples unsigned
constexpr int CASSETTE_WAVEFORM_ENDIAN_FLIP = 0x01;
constexpr int CASSETTE_WAVEFORM_8BIT = 0x00;
constexpr int CASSETTE_WAVEFORM_16BIT = 0x02;
constexpr int CASSETTE_WAVEFORM_32BIT = 0x04;
constexpr int CASSETTE_WAVEFORM_UNSIGNED = 0x08;

struct cassette_options
{
	int channels = 1;
	int bits_per_sample = 16;
	int sample_frequency = 44100;
};

struct cassette_info
{
	int channels = 0;
	int bits_per_sample = 0;
	int sample_frequency = 0;
	std::uint64_t sample_count = 0;
};

struct cassette_format
{
	char const *extensions;   // comma-separated
	int (*identify)(cassette_container &cassette, cassette_options &opts);
	int (*load)(cassette_container &cassette);
	int (*save)(cassette_container &cassette, cassette_info const &info);   // none: read-only format
};

// the formats tried when no list is given, ending with none
extern cassette_format const *const cassette_default_formats[];

class cassette_container
{
public:
	using ptr = std::unique_ptr<cassette_container>;

	// Opens a tape from a stream: the first format of the list (or the
	// default list) whose extensions allow the extension text (any format
	// when it is empty) and that identifies the data loads it.
	static int open(std::unique_ptr<util::random_read_write> &&stream, std::string_view extension, cassette_format const *const *formats, int flags, ptr &outcassette);

	// An empty tape that will be saved in the given format.
	static int create(std::unique_ptr<util::random_read_write> &&stream, cassette_format const &format, cassette_options const *opts, int flags, ptr &outcassette);

	// Saves when modified and opened with CASSETTE_FLAG_SAVEONEXIT.
	~cassette_container();

	cassette_container(cassette_container const &) = delete;
	cassette_container &operator=(cassette_container const &) = delete;

	cassette_info info() const;
	int flags() const noexcept { return m_flags; }
	int channels() const noexcept { return m_channels; }
	int sample_frequency() const noexcept { return m_sample_frequency; }
	std::uint64_t sample_count() const noexcept { return m_sample_count; }
	cassette_format const *format() const noexcept { return m_format; }

	// Saves through the format now; success clears the modified flag, a
	// failure keeps it.
	int save();

	// Samples of one channel, or of all channels (-1, read as their mean),
	// over a span of time.  Count samples are exchanged through the buffer
	// with the given stride in bytes.
	int get_samples(int channel, double time_index, double sample_period, std::size_t sample_count, std::size_t sample_bytes, void *samples, int waveform_flags);
	int put_samples(int channel, double time_index, double sample_period, std::size_t sample_count, std::size_t sample_bytes, const void *samples, int waveform_flags);
	int get_sample(int channel, double time_index, double sample_period, std::int32_t &sample);
	int put_sample(int channel, double time_index, double sample_period, std::int32_t sample);

	// Interleaved raw samples between the stream at an offset and the
	// container, through one 8192-byte buffer.
	int read_samples(int channels, double time_index, double sample_period, std::size_t sample_count, std::uint64_t offset, int waveform_flags);
	int write_samples(int channels, double time_index, double sample_period, std::size_t sample_count, std::uint64_t offset, int waveform_flags);

	// stream access for the formats
	std::error_condition read_bytes_at(void *buffer, std::uint64_t offset, std::size_t length, std::size_t &actual);
	std::error_condition write_bytes_at(const void *buffer, std::uint64_t offset, std::size_t length);
	std::uint64_t stream_length();

private:
	static constexpr std::size_t SAMPLES_PER_BLOCK = 0x40000;

	struct sample_span
	{
		int first_channel, last_channel;   // inclusive
		std::uint64_t first, last;         // inclusive
	};

	cassette_container(std::unique_ptr<util::random_read_write> &&stream, int flags);

	sample_span sample_ranges(int channel, double time_index, double sample_period) const;
	std::int32_t &sample_at(int channel, std::uint64_t position);
	std::int32_t sample_value(int channel, std::uint64_t position) const;

	cassette_format const *m_format = nullptr;
	std::unique_ptr<util::random_read_write> m_stream;
	int m_channels = 0;
	int m_flags = 0;
	int m_sample_frequency = 0;
	std::vector<std::unique_ptr<std::int32_t[]>> m_blocks;
	std::uint64_t m_sample_count = 0;
};
