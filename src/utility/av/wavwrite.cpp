// The WAV writer.

#include "wavwrite.h"

#include "byteorder.h"

#include "osdfile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace util {

class wav_file
{
public:
	osd_file::ptr file;
	u64 position = 0;
	u32 data_bytes = 0;
	u32 block_align = 0;
	std::error_condition failed;
	// the header as written first, whose lengths the completion fills in
	u8 header[44];
	// wav_complete ran, and what it met
	bool completed = false;
	std::error_condition completion;
	// the bytes of samples written whole: what another thread's
	// wav_write_lengths reads while samples are being added.  The two tell
	// each other by the flags: the lengths wait for an append under way,
	// and once they are written no append begins.
	std::atomic<u64> written{0};
	std::atomic<bool> appending{false};
	std::atomic<bool> lengths_final{false};
};

namespace {

// the bytes before the samples: RIFF header, fmt chunk, data chunk header
constexpr u32 HEADER_BYTES = 44;

// a RIFF length counts everything after its own field; keep it in 32 bits
constexpr u64 MAX_DATA_BYTES = 0xffffffffULL - (HEADER_BYTES - 8);

// how long the lengths wait for an append under way
constexpr std::chrono::milliseconds APPEND_WAIT{250};

// an append under way, as wav_write_lengths sees it
class appending_flag
{
public:
	explicit appending_flag(wav_file &file) : m_file(file) { m_file.appending.store(true); }
	~appending_flag() { m_file.appending.store(false); }
	appending_flag(appending_flag const &) = delete;
	appending_flag &operator=(appending_flag const &) = delete;

private:
	wav_file &m_file;
};

// writes at the file's end; a short write is an error like any other
std::error_condition append(wav_file &file, void const *data, u32 length)
{
	u32 actual = 0;
	std::error_condition err = file.file->write_at(data, file.position, length, actual);
	file.position += actual;
	if (!err && (actual != length))
		err = std::errc::io_error;
	return err;
}

// Writes the lengths of the header for the data bytes: RIFF's and data's,
// with the fmt chunk between them as it stands, in one write, so that no
// end of the process (an exit at once on another thread) comes between the
// two and leaves one of them written
std::error_condition write_lengths(wav_file &file, u64 data)
{
	u8 header[HEADER_BYTES];
	std::memcpy(header, file.header, HEADER_BYTES);
	put_u32le(&header[4], u32(HEADER_BYTES - 8 + data));
	put_u32le(&header[40], u32(data));
	u32 actual = 0;
	std::error_condition err = file.file->write_at(&header[4], 4, HEADER_BYTES - 4, actual);
	if (!err && (actual != HEADER_BYTES - 4))
		err = std::errc::io_error;
	return err;
}

} // anonymous namespace

void wav_file_deleter::operator()(wav_file *file) const noexcept
{
	delete file;
}

wav_file_ptr create_wav_file(std::string_view filename, int sample_rate, int channels, std::error_condition &error)
{
	error.clear();
	if (sample_rate <= 0 || channels <= 0 || channels > 0xffff)
	{
		error = std::errc::invalid_argument;
		return nullptr;
	}

	// the host layer waits a while for the reader of a FIFO: one nobody
	// opens fails here, with that reason
	wav_file_ptr result(new wav_file);
	std::uint64_t size = 0;
	error = osd_file::open_path(filename, OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_REPLACE_WHOLE, result->file, size);
	if (error)
		return nullptr;

	// a stream can never be patched: its lengths say "as long as it goes"
	bool const stream = result->file->is_stream();
	u32 const block_align = u32(channels) * 2;
	result->block_align = block_align;
	u8 header[HEADER_BYTES];
	std::memcpy(&header[0], "RIFF", 4);
	put_u32le(&header[4], stream ? 0xffffffffU : 0); // patched at close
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
	put_u32le(&header[40], stream ? u32(MAX_DATA_BYTES) : 0); // patched at close
	std::memcpy(result->header, header, HEADER_BYTES);
	error = append(*result, header, sizeof(header));
	if (error)
	{
		// a file that could not take its header (a full disk) is no WAV
		// file: it is not left behind, and one that was there stays
		result->file->discard();
		return nullptr;
	}
	return result;
}

void wav_write_lengths(wav_file &file) noexcept
{
	if (file.file->is_stream())
		return;
	// no append begins from now on, and one under way ends first (a write
	// the host holds longer is left past the lengths)
	file.lengths_final.store(true);
	auto const until = std::chrono::steady_clock::now() + APPEND_WAIT;
	while (file.appending.load() && (std::chrono::steady_clock::now() < until))
		std::this_thread::sleep_for(std::chrono::milliseconds(1));

	// the whole frames of what reached the file; the writes are positioned,
	// so they go beside an append without moving it
	u64 const data = file.written.load(std::memory_order_acquire) / file.block_align * file.block_align;
	write_lengths(file, data);
}

std::error_condition wav_complete(wav_file &file) noexcept
{
	if (file.completed)
		return file.completion;
	file.completed = true;
	// no append begins from now on: what was written is what the lengths say
	file.lengths_final.store(true);
	if (file.file->is_stream())
		return std::error_condition();
	// after a failed write the file holds its whole frames, and a part of a
	// frame is cut off
	if (file.failed)
		file.file->set_length(HEADER_BYTES + file.data_bytes);
	file.completion = write_lengths(file, file.data_bytes);
	return file.completion;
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

	// little-endian on every host; each write goes straight to the host, so
	// the file is current after every call
	u8 buffer[4096];
	int done = 0;
	// the file whose lengths were written for an exit at once takes no more
	appending_flag const appending(file);
	if (file.lengths_final.load())
		return std::error_condition();
	while (done < count)
	{
		int const chunk = std::min(count - done, int(sizeof(buffer) / 2));
		for (int i = 0; i < chunk; i++)
			put_u16le(&buffer[i * 2], u16(data[done + i]));
		if (std::error_condition const err = append(file, buffer, u32(chunk) * 2))
		{
			// the file holds the whole frames that reached it
			file.data_bytes = u32((file.position - HEADER_BYTES) / file.block_align * file.block_align);
			file.written.store(file.data_bytes, std::memory_order_release);
			file.failed = err;
			return file.failed;
		}
		file.written.store(file.position - HEADER_BYTES, std::memory_order_release);
		done += chunk;
	}
	file.data_bytes += u32(bytes);
	return std::error_condition();
}

std::error_condition wav_close(wav_file_ptr &&file)
{
	if (!file)
		return std::error_condition();
	wav_file_ptr owned(std::move(file));
	std::error_condition const completed = wav_complete(*owned);
	std::error_condition const result = owned->failed ? owned->failed : completed;
	// a recording cut short keeps what reached its own file, and replaces
	// no file that was there
	if (result)
		owned->file->discard(true);
	owned->file.reset();
	return result;
}

} // namespace util
