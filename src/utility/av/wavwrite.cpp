// The WAV writer.

#include "wavwrite.h"

#include "byteorder.h"

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

namespace util {

class wav_file
{
public:
	std::FILE *file = nullptr;
	u32 data_bytes = 0;
	std::error_condition failed;
};

namespace {

// the bytes before the samples: RIFF header, fmt chunk, data chunk header
constexpr u32 HEADER_BYTES = 44;

// a RIFF length counts everything after its own field; keep it in 32 bits
constexpr u64 MAX_DATA_BYTES = 0xffffffffULL - (HEADER_BYTES - 8);

std::error_condition last_error()
{
	return (errno != 0) ? std::error_condition(errno, std::generic_category()) : std::error_condition(std::errc::io_error);
}

} // anonymous namespace

void wav_file_deleter::operator()(wav_file *file) const noexcept
{
	if (file)
	{
		if (file->file)
			std::fclose(file->file);
		delete file;
	}
}

wav_file_ptr create_wav_file(std::string_view filename, int sample_rate, int channels)
{
	if (sample_rate <= 0 || channels <= 0 || channels > 0xffff)
		return nullptr;
	std::string const name(filename);
	std::FILE *const f = std::fopen(name.c_str(), "wb");
	if (!f)
		return nullptr;

	wav_file_ptr result(new wav_file);
	result->file = f;

	u32 const block_align = u32(channels) * 2;
	u8 header[HEADER_BYTES];
	std::memcpy(&header[0], "RIFF", 4);
	put_u32le(&header[4], 0);                   // patched at close
	std::memcpy(&header[8], "WAVE", 4);
	std::memcpy(&header[12], "fmt ", 4);
	put_u32le(&header[16], 16);
	put_u16le(&header[20], 1);                  // PCM
	put_u16le(&header[22], u16(channels));
	put_u32le(&header[24], u32(sample_rate));
	put_u32le(&header[28], u32(sample_rate) * block_align);
	put_u16le(&header[32], u16(block_align));
	put_u16le(&header[34], 16);
	std::memcpy(&header[36], "data", 4);
	put_u32le(&header[40], 0);                  // patched at close
	if (std::fwrite(header, 1, sizeof(header), f) != sizeof(header))
		return nullptr;
	return result;
}

std::error_condition wav_add_samples(wav_file &file, s16 const *data, int count)
{
	if (file.failed)
		return file.failed;
	if (count < 0 || (count > 0 && !data))
		return std::errc::invalid_argument;
	u64 const bytes = u64(count) * 2;
	if (u64(file.data_bytes) + bytes > MAX_DATA_BYTES)
		return std::errc::file_too_large;

	// little-endian on every host
	u8 buffer[1024];
	int done = 0;
	while (done < count)
	{
		int const chunk = std::min(count - done, int(sizeof(buffer) / 2));
		for (int i = 0; i < chunk; i++)
			put_u16le(&buffer[i * 2], u16(data[done + i]));
		errno = 0;
		if (std::fwrite(buffer, 2, size_t(chunk), file.file) != size_t(chunk))
		{
			file.failed = last_error();
			return file.failed;
		}
		done += chunk;
	}
	file.data_bytes += u32(bytes);
	errno = 0;
	if (std::fflush(file.file) != 0)
	{
		file.failed = last_error();
		return file.failed;
	}
	return std::error_condition();
}

std::error_condition wav_close(wav_file_ptr &&file)
{
	if (!file)
		return std::error_condition();
	wav_file_ptr owned(std::move(file));
	std::error_condition result = owned->failed;

	// the lengths follow what reached the file; after a failed write that is
	// the samples counted before it
	u8 length[4];
	auto patch = [&] (long offset, u32 value)
	{
		put_u32le(length, value);
		errno = 0;
		if (std::fseek(owned->file, offset, SEEK_SET) != 0 || std::fwrite(length, 1, 4, owned->file) != 4)
			if (!result)
				result = last_error();
	};
	patch(4, HEADER_BYTES - 8 + owned->data_bytes);
	patch(40, owned->data_bytes);

	std::FILE *const f = owned->file;
	owned->file = nullptr;
	errno = 0;
	if (std::fclose(f) != 0 && !result)
		result = last_error();
	return result;
}

} // namespace util
