// AVI writer and reader: the file a recording produces, read back both byte
// by byte and through the reader; hand-made files with HuffYUV frames.

#include "aviio.h"

#include "osdcore.h"

#include "osd/file_size_limit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using error = avi_file::error;

// These readers assemble values byte by byte, so the result doesn't depend on the host's byte
// order. They don't check the range: the caller must know that the bytes at o exist.
u16 le16(std::vector<u8> const &d, size_t o) { return u16(d[o] | (d[o + 1] << 8)); }
u32 le32(std::vector<u8> const &d, size_t o) { return u32(d[o]) | (u32(d[o + 1]) << 8) | (u32(d[o + 2]) << 16) | (u32(d[o + 3]) << 24); }
std::string tag(std::vector<u8> const &d, size_t o) { return std::string(reinterpret_cast<char const *>(&d[o]), 4); }

// A file that can't be opened gives an empty vector, not an error, so callers check the size
// before reading fields.
std::vector<u8> read_all(fs::path const &path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream closes on return, so the file is complete on disk
// when the test opens it next.
void write_all(fs::path const &path, std::vector<u8> const &data)
{
	std::ofstream out(path, std::ios::binary);
	out.write(reinterpret_cast<char const *>(data.data()), std::streamsize(data.size()));
}

// A temporary directory for one test, removed with all its contents. Each test declares it before
// its avi_file, so the file is closed before the directory goes.
class scratch_dir
{
public:
	scratch_dir()
	{
		// mkdtemp writes the chosen name over the X characters, so this must be a modifiable array
		// and not a pointer to a literal.
		char pattern[] = "/tmp/vorn_avi_XXXXXX";
		m_path = mkdtemp(pattern);
	}
	// The error code form keeps remove_all from throwing out of the destructor; a failed cleanup
	// is ignored.
	~scratch_dir() { std::error_code ec; fs::remove_all(m_path, ec); }
	fs::path const &path() const { return m_path; }
	std::string file(char const *name) const { return (m_path / name).string(); }

private:
	fs::path m_path;
};

// The frame rate is 60000 / 1000 = 60 per second, and at 48000 Hz each frame spans 48000 / 60 =
// 800 samples, the figure the sound checks build on. Zero channels gives a movie without sound.
avi_movie_info movie_60hz(u32 width, u32 height, u32 channels)
{
	avi_movie_info info;
	info.video_format = 0;
	info.video_timescale = 60000;
	info.video_sampletime = 1000;
	info.video_width = width;
	info.video_height = height;
	info.video_depth = 24;
	info.audio_format = 0;
	info.audio_timescale = 48000;
	info.audio_sampletime = 1;
	info.audio_channels = channels;
	info.audio_samplebits = 16;
	info.audio_samplerate = 48000;
	return info;
}

// pixel (x, y) of frame f: every channel tells position and frame apart
u32 test_pixel(int f, int x, int y) { return u32((x * 7 + f) & 0xff) << 16 | u32((y * 3) & 0xff) << 8 | u32((x + y + 40 * f) & 0xff); }

void fill_frame(bitmap_rgb32 &bitmap, int f)
{
	for (int y = 0; y < bitmap.height(); y++)
		for (int x = 0; x < bitmap.width(); x++)
			bitmap.pix(y, x) = test_pixel(f, x, y);
}

// Luma sits in the high byte and chroma in the low one; even pixels carry U and odd pixels V.
u16 yuy(u8 y, u8 c) { return u16((y << 8) | c); }

// the chunks directly inside a container's data
struct chunk_ref { std::string id; size_t offset; u32 length; };
// Start is the first child's id and end is one past the container's data. In a result, offset
// points at the id, so the data is at offset + 8; for a LIST that is its type, and its own
// children begin at offset + 12.
std::vector<chunk_ref> children(std::vector<u8> const &d, size_t start, size_t end)
{
	std::vector<chunk_ref> result;
	// A header is read only if all its 8 bytes lie before end. A length reaching past the end just
	// stops the walk after that chunk.
	while (start + 8 <= end)
	{
		u32 const length = le32(d, start + 4);
		result.push_back(chunk_ref{ tag(d, start), start, length });
		// Chunks start at even offsets: 5 bytes of data take 8 + 5 + 1 = 14 bytes, though the
		// stored length stays 5.
		start += 8 + length + (length & 1);
	}
	return result;
}


//**************************************************************************
//  WRITER
//**************************************************************************

TEST(AviWriter, RecordingFileLayoutAndReadBack)
{
	scratch_dir dir;
	std::string const path = dir.file("movie.avi");
	constexpr int FRAMES = 3;

	std::vector<s16> sound;       // interleaved stereo, 800 sample frames per video frame
	{
		avi_file::ptr avi;
		ASSERT_EQ(error::NONE, avi_file::create_file(path, movie_60hz(320, 240, 2), avi));
		bitmap_rgb32 bitmap(320, 240);
		for (int f = 0; f < FRAMES; f++)
		{
			fill_frame(bitmap, f);
			ASSERT_EQ(error::NONE, avi->append_rgb_frame(bitmap));
			std::vector<s16> block(800 * 2);
			for (int i = 0; i < 800; i++)
			{
				block[i * 2] = s16(f * 1000 + i);
				block[i * 2 + 1] = s16(-f * 1000 - i);
			}
			// Both channels come from one interleaved block: channel 0 starts at element 0,
			// channel 1 at element 1, and the final 1 skips the other channel's value after each
			// sample.
			ASSERT_EQ(error::NONE, avi->append_sound(0, &block[0], 800, 1));
			ASSERT_EQ(error::NONE, avi->append_sound(1, &block[1], 800, 1));
			sound.insert(sound.end(), block.begin(), block.end());
		}
		// the 36,800-sample lead is not yet filled: no sample counted
		EXPECT_EQ(u32(FRAMES), avi->movie_info().video_numsamples);
		EXPECT_EQ(0U, avi->movie_info().audio_numsamples);
		// The file must be completed here: the header counts, the padded sound and the index
		// checked below are final only after this.
		EXPECT_EQ(error::NONE, avi->finish());
	}

	std::vector<u8> const d = read_all(path);
	ASSERT_GE(d.size(), 12U);
	EXPECT_EQ("RIFF", tag(d, 0));
	// A RIFF length leaves out the id and the length field themselves, hence the 8.
	EXPECT_EQ(d.size() - 8, le32(d, 4));
	EXPECT_EQ("AVI ", tag(d, 8));

	auto const top = children(d, 12, d.size());
	ASSERT_EQ(3U, top.size());
	EXPECT_EQ("LIST", top[0].id);
	EXPECT_EQ("hdrl", tag(d, top[0].offset + 8));
	EXPECT_EQ("LIST", top[1].id);
	EXPECT_EQ("movi", tag(d, top[1].offset + 8));
	EXPECT_EQ("idx1", top[2].id);

	// main header
	auto const hdrl = children(d, top[0].offset + 12, top[0].offset + 8 + top[0].length);
	ASSERT_EQ(3U, hdrl.size());
	ASSERT_EQ("avih", hdrl[0].id);
	ASSERT_EQ(56U, hdrl[0].length);
	size_t const avih = hdrl[0].offset + 8;
	EXPECT_EQ(16666U, le32(d, avih + 0));       // 1000 x 1000000 / 60000
	EXPECT_EQ(0x110U, le32(d, avih + 12));
	EXPECT_EQ(u32(FRAMES), le32(d, avih + 16));
	EXPECT_EQ(2U, le32(d, avih + 24));
	EXPECT_EQ(320U, le32(d, avih + 32));
	EXPECT_EQ(240U, le32(d, avih + 36));

	// video stream header and format
	auto const vstrl = children(d, hdrl[1].offset + 12, hdrl[1].offset + 8 + hdrl[1].length);
	ASSERT_EQ(3U, vstrl.size());
	size_t const vstrh = vstrl[0].offset + 8;
	EXPECT_EQ("vids", tag(d, vstrh));
	EXPECT_EQ("DIB ", tag(d, vstrh + 4));
	EXPECT_EQ(1000U, le32(d, vstrh + 20));
	EXPECT_EQ(60000U, le32(d, vstrh + 24));
	EXPECT_EQ(u32(FRAMES), le32(d, vstrh + 32));
	// The suggested buffer size allows 4 bytes a pixel, 307,200 in all, while the frame itself is
	// stored with 3, as the image size in the format chunk shows.
	EXPECT_EQ(320U * 240 * 4, le32(d, vstrh + 36));
	EXPECT_EQ(10000U, le32(d, vstrh + 40));
	EXPECT_EQ(320U, le16(d, vstrh + 52));
	EXPECT_EQ(240U, le16(d, vstrh + 54));
	size_t const vstrf = vstrl[1].offset + 8;
	EXPECT_EQ(40U, vstrl[1].length);
	EXPECT_EQ(40U, le32(d, vstrf));
	EXPECT_EQ(320U, le32(d, vstrf + 4));
	// The height is positive, which in this format means that rows are stored bottom-up; the pixel
	// check further down relies on it.
	EXPECT_EQ(240U, le32(d, vstrf + 8));
	EXPECT_EQ(1U, le16(d, vstrf + 12));
	EXPECT_EQ(24U, le16(d, vstrf + 14));
	EXPECT_EQ(0U, le32(d, vstrf + 16));
	EXPECT_EQ(320U * 240 * 3, le32(d, vstrf + 20));
	EXPECT_EQ("JUNK", vstrl[2].id);             // no super index below 2 GiB
	EXPECT_EQ(4120U, vstrl[2].length);

	// audio stream header and format
	auto const astrl = children(d, hdrl[2].offset + 12, hdrl[2].offset + 8 + hdrl[2].length);
	ASSERT_EQ(3U, astrl.size());
	size_t const astrh = astrl[0].offset + 8;
	EXPECT_EQ("auds", tag(d, astrh));
	EXPECT_EQ(0U, le32(d, astrh + 4));
	EXPECT_EQ(1U, le32(d, astrh + 20));
	EXPECT_EQ(48000U, le32(d, astrh + 24));
	EXPECT_EQ(u32(FRAMES) * 800, le32(d, astrh + 32));     // the samples really given
	// One sample frame is 2 channels of 2 bytes, so 4 bytes; the 192,000 bytes per second below
	// are 48,000 times that.
	EXPECT_EQ(4U, le32(d, astrh + 44));
	size_t const astrf = astrl[1].offset + 8;
	EXPECT_EQ(16U, astrl[1].length);
	EXPECT_EQ(1U, le16(d, astrf));
	EXPECT_EQ(2U, le16(d, astrf + 2));
	EXPECT_EQ(48000U, le32(d, astrf + 4));
	EXPECT_EQ(192000U, le32(d, astrf + 8));
	EXPECT_EQ(4U, le16(d, astrf + 12));
	EXPECT_EQ(16U, le16(d, astrf + 14));

	// movie data: the 46-frame lead (36,800 samples) goes before frame 0;
	// the given 2400 samples fill it in part and are padded with silence;
	// the 800-sample placeholders of frames 1 and 2 were never reached and
	// became junk
	auto const movi = children(d, top[1].offset + 12, top[1].offset + 8 + top[1].length);
	ASSERT_EQ(6U, movi.size());
	EXPECT_EQ("01wb", movi[0].id);
	EXPECT_EQ(36800U * 4, movi[0].length);
	EXPECT_EQ("00db", movi[1].id);
	EXPECT_EQ(320U * 240 * 3, movi[1].length);
	EXPECT_EQ("JUNK", movi[2].id);
	EXPECT_EQ(800U * 4, movi[2].length);
	EXPECT_EQ("00db", movi[3].id);
	EXPECT_EQ("JUNK", movi[4].id);
	EXPECT_EQ("00db", movi[5].id);
	// The stored samples stay interleaved in the order they were given. The value after the last
	// one must be 0, where the silence begins.
	for (size_t i = 0; i < sound.size(); i++)
		ASSERT_EQ(sound[i], s16(le16(d, movi[0].offset + 8 + i * 2))) << i;
	EXPECT_EQ(0U, le16(d, movi[0].offset + 8 + sound.size() * 2));

	// frames bottom-up, blue, green, red
	for (int f = 0; f < FRAMES; f++)
	{
		// Every frame follows one sound or junk chunk, so frames 0, 1 and 2 are children 1, 3 and
		// 5.
		size_t const data = movi[1 + 2 * f].offset + 8;
		for (int y : { 0, 1, 239 })
			for (int x : { 0, 5, 319 })
			{
				// Row 0 of the picture is the last one stored: pixel (0, 0) lies 239 x 320 x 3 =
				// 229,440 bytes into the data. Rows of 960 bytes are already a multiple of four
				// and need no padding.
				size_t const o = data + (size_t(239 - y) * 320 + x) * 3;
				u32 const p = test_pixel(f, x, y);
				ASSERT_EQ(u8(p), d[o]);
				ASSERT_EQ(u8(p >> 8), d[o + 1]);
				ASSERT_EQ(u8(p >> 16), d[o + 2]);
			}
	}

	// the old index: one entry per chunk in file order, relative to "movi"
	ASSERT_EQ(4U * 16, top[2].length);
	size_t const idx = top[2].offset + 8;
	// Index offsets count from the list's type, not from its first chunk, so the first chunk has
	// offset 4.
	size_t const movi_id = top[1].offset + 8;
	char const *const ids[] = { "01wb", "00db", "00db", "00db" };
	size_t const chunks[] = { 0, 1, 3, 5 };
	for (int i = 0; i < 4; i++)
	{
		EXPECT_EQ(ids[i], tag(d, idx + i * 16));
		EXPECT_EQ(0x10U, le32(d, idx + i * 16 + 4));
		EXPECT_EQ(movi[chunks[i]].offset - movi_id, le32(d, idx + i * 16 + 8));
		EXPECT_EQ(movi[chunks[i]].length, le32(d, idx + i * 16 + 12));
	}

	// through the reader
	avi_file::ptr reader;
	ASSERT_EQ(error::NONE, avi_file::open_file(path, reader));
	avi_movie_info const &info = reader->movie_info();
	EXPECT_EQ(0U, info.video_format);
	EXPECT_EQ(60000U, info.video_timescale);
	EXPECT_EQ(1000U, info.video_sampletime);
	EXPECT_EQ(u32(FRAMES), info.video_numsamples);
	EXPECT_EQ(320U, info.video_width);
	EXPECT_EQ(240U, info.video_height);
	EXPECT_EQ(24U, info.video_depth);
	EXPECT_EQ(2U, info.audio_channels);
	EXPECT_EQ(48000U, info.audio_samplerate);
	EXPECT_EQ(16U, info.audio_samplebits);
	EXPECT_EQ(u32(FRAMES) * 800, info.audio_numsamples);
	// 800 samples a frame again, now worked out by the reader from the rates in the file.
	EXPECT_EQ(800U, reader->first_sample_of_frame(1));
	EXPECT_EQ(1600U, reader->first_sample_of_frame(2));

	bitmap_argb32 frame;
	for (int f = 0; f < FRAMES; f++)
	{
		// The bitmap starts out empty; the reader gives it the movie's size, which the width check
		// confirms before pixels are read.
		ASSERT_EQ(error::NONE, reader->read_rgb_frame(u32(f), frame));
		ASSERT_EQ(320, frame.width());
		// Steps of 7 and 13 test a spread of pixels instead of all. The alpha byte comes back as
		// 0xff, although test_pixel leaves it 0.
		for (int y = 0; y < 240; y += 7)
			for (int x = 0; x < 320; x += 13)
				ASSERT_EQ(0xff000000U | test_pixel(f, x, y), frame.pix(y, x)) << f << " " << x << "," << y;
	}
	EXPECT_EQ(error::INVALID_FRAME, reader->read_rgb_frame(FRAMES, frame));

	std::vector<s16> left(2400), right(2400);
	ASSERT_EQ(error::NONE, reader->read_sound(0, 0, 2400, left.data()));
	ASSERT_EQ(error::NONE, reader->read_sound(1, 0, 2400, right.data()));
	for (int i = 0; i < 2400; i++)
	{
		ASSERT_EQ(sound[i * 2], left[i]);
		ASSERT_EQ(sound[i * 2 + 1], right[i]);
	}
	// The sound chunk holds 36,800 samples with its padding, but reading ends at the 2400 counted
	// in the stream header, so sample 2400 is already out of range.
	EXPECT_EQ(error::INVALID_FRAME, reader->read_sound(0, 2400, 1, left.data()));
	EXPECT_EQ(error::INVALID_STREAM, reader->read_sound(2, 0, 1, left.data()));
	bitmap_yuy16 yuv(320, 240);
	// The YUV call doesn't convert: an RGB movie is refused even though the bitmap has the right
	// size.
	EXPECT_EQ(error::UNSUPPORTED_VIDEO_FORMAT, reader->read_yuv_frame(0, yuv));
}

TEST(AviWriter, SoundPlaceholdersFillInPlaceOnceEveryChannelHasTheSamples)
{
	scratch_dir dir;
	avi_file::ptr avi;
	// Frames come first here and sound later. The two frames reserve a lead of 36,800 samples and
	// a placeholder of 800, together 37,600, and audio_numsamples moves only when a whole
	// placeholder has been filled for both channels.
	ASSERT_EQ(error::NONE, avi_file::create_file(dir.file("a.avi"), movie_60hz(64, 64, 2), avi));
	bitmap_rgb32 bitmap(64, 64);
	bitmap.fill(0);
	ASSERT_EQ(error::NONE, avi->append_rgb_frame(bitmap));
	ASSERT_EQ(error::NONE, avi->append_rgb_frame(bitmap));

	// Twice the sample count, because each append below skips one value after every sample it
	// takes.
	std::vector<s16> samples(37600 * 2, 5);
	// channel 0 alone fills nothing
	ASSERT_EQ(error::NONE, avi->append_sound(0, samples.data(), 37600, 1));
	EXPECT_EQ(0U, avi->movie_info().audio_numsamples);
	// 36,799 on channel 1: still short of the first placeholder
	ASSERT_EQ(error::NONE, avi->append_sound(1, samples.data(), 36799, 1));
	EXPECT_EQ(0U, avi->movie_info().audio_numsamples);
	// one more fills the lead; 800 more fill frame 1's placeholder
	ASSERT_EQ(error::NONE, avi->append_sound(1, samples.data(), 1, 1));
	EXPECT_EQ(36800U, avi->movie_info().audio_numsamples);
	ASSERT_EQ(error::NONE, avi->append_sound(1, samples.data(), 800, 1));
	EXPECT_EQ(37600U, avi->movie_info().audio_numsamples);
}

TEST(AviWriter, SoundBufferHoldsTwoSeconds)
{
	scratch_dir dir;
	avi_file::ptr avi;
	ASSERT_EQ(error::NONE, avi_file::create_file(dir.file("a.avi"), movie_60hz(64, 64, 2), avi));
	std::vector<s16> samples(96001, 0);
	// Two seconds at 48,000 Hz are 96,000 samples. Channel 1 gets none, so nothing can be written
	// out and the buffer of channel 0 stays full for the next call.
	EXPECT_EQ(error::NONE, avi->append_sound(0, samples.data(), 96000, 0));
	EXPECT_EQ(error::EXCEEDED_SOUND_BUFFER, avi->append_sound(0, samples.data(), 1, 0));
	// Stereo has channels 0 and 1 only; a wrong channel is reported as such, not as a full buffer.
	EXPECT_EQ(error::INVALID_STREAM, avi->append_sound(2, samples.data(), 1, 0));
}

TEST(AviWriter, SizesRoundedDownToMultiplesOfFour)
{
	scratch_dir dir;
	std::string const path = dir.file("w.avi");
	{
		avi_file::ptr avi;
		// 322 x 243 is stored as 320 x 240: the two columns at the right and the three rows at the
		// bottom are cut off, so pixel (319, 239) is the last one kept.
		ASSERT_EQ(error::NONE, avi_file::create_file(path, movie_60hz(322, 243, 0), avi));
		bitmap_rgb32 bitmap(322, 243);
		fill_frame(bitmap, 0);
		ASSERT_EQ(error::NONE, avi->append_rgb_frame(bitmap));
		// a bitmap smaller than the stream: the rest is black
		bitmap_rgb32 small(100, 10);
		fill_frame(small, 1);
		ASSERT_EQ(error::NONE, avi->append_rgb_frame(small));
	}
	// There was no finish() call above: releasing the writer at the end of the block completes the
	// file, and opening it here depends on that.
	avi_file::ptr reader;
	ASSERT_EQ(error::NONE, avi_file::open_file(path, reader));
	EXPECT_EQ(320U, reader->movie_info().video_width);
	EXPECT_EQ(240U, reader->movie_info().video_height);
	EXPECT_EQ(0U, reader->movie_info().audio_channels);
	bitmap_argb32 frame;
	ASSERT_EQ(error::NONE, reader->read_rgb_frame(0, frame));
	EXPECT_EQ(0xff000000U | test_pixel(0, 319, 239), frame.pix(239, 319));
	ASSERT_EQ(error::NONE, reader->read_rgb_frame(1, frame));
	// Column 99 and row 9 are the last of the 100 x 10 bitmap; the next pixel to the right and the
	// next row must be black.
	EXPECT_EQ(0xff000000U | test_pixel(1, 99, 9), frame.pix(9, 99));
	EXPECT_EQ(0xff000000U, frame.pix(9, 100));
	EXPECT_EQ(0xff000000U, frame.pix(10, 0));
}

TEST(AviWriter, PackedYuvFramesRoundTrip)
{
	// YUY2 is stored Y0 U Y1 V, UYVY as U Y0 V Y1; either reads back as written
	scratch_dir dir;
	for (u32 format : { avi_fourcc('Y', 'U', 'Y', '2'), avi_fourcc('U', 'Y', 'V', 'Y') })
	{
		// Both formats use the same name, so the second round replaces the first file; writer and
		// reader are released by then.
		std::string const path = dir.file("yuv.avi");
		avi_movie_info info = movie_60hz(8, 4, 0);
		info.video_format = format;
		info.video_depth = 16;
		bitmap_yuy16 source(8, 4);
		// At the top left this gives Y 16 and U 128, then Y 26 and V 178, the four bytes looked
		// for in the file below. The row term makes swapped rows show up.
		for (int y = 0; y < 4; y++)
			for (int x = 0; x < 8; x++)
				source.pix(y, x) = yuy(u8(16 + x * 10 + y), u8(128 + (x & 1) * 50 - y));
		{
			avi_file::ptr avi;
			ASSERT_EQ(error::NONE, avi_file::create_file(path, info, avi));
			ASSERT_EQ(error::NONE, avi->append_yuv_frame(source));
			bitmap_rgb32 rgb(8, 4);
			EXPECT_EQ(error::UNSUPPORTED_VIDEO_FORMAT, avi->append_rgb_frame(rgb));
			bitmap_yuy16 small(4, 4);
			// Unlike an RGB frame, a YUV frame smaller than the stream is refused instead of being
			// filled up with black.
			EXPECT_EQ(error::INVALID_BITMAP, avi->append_yuv_frame(small));
		}
		std::vector<u8> const d = read_all(path);
		// The first "00dc" is the frame's own chunk, since the index that repeats the id comes
		// behind the movie data. Adding 8 skips the id and the length.
		size_t const data = std::string(d.begin(), d.end()).find("00dc") + 8;
		if (format == avi_fourcc('Y', 'U', 'Y', '2'))
			EXPECT_EQ((std::vector<u8>{ 16, 128, 26, 178 }), std::vector<u8>(d.begin() + data, d.begin() + data + 4));
		else
			EXPECT_EQ((std::vector<u8>{ 128, 16, 178, 26 }), std::vector<u8>(d.begin() + data, d.begin() + data + 4));

		avi_file::ptr reader;
		ASSERT_EQ(error::NONE, avi_file::open_file(path, reader));
		bitmap_yuy16 back(8, 4);
		ASSERT_EQ(error::NONE, reader->read_yuv_frame(0, back));
		for (int y = 0; y < 4; y++)
			for (int x = 0; x < 8; x++)
				ASSERT_EQ(source.pix(y, x), back.pix(y, x));
	}
}

TEST(AviWriter, CreationRefusesWhatItCannotWrite)
{
	scratch_dir dir;
	struct creation_case { char const *what; void (*change)(avi_movie_info &); error expected; };
	// Each case spoils one field group of a valid movie. Width 3 rounds down to 0, and 65536 x
	// 16384 x 4 is 4,294,967,296, one more than a 32-bit chunk length can hold. Audio settings are
	// checked even when there are no channels.
	creation_case const cases[] = {
		{ "audio bits 8 without channels", [] (avi_movie_info &i) { i.audio_channels = 0; i.audio_samplebits = 8; }, error::UNSUPPORTED_AUDIO_FORMAT },
		{ "three channels", [] (avi_movie_info &i) { i.audio_channels = 3; }, error::UNSUPPORTED_AUDIO_FORMAT },
		{ "compressed audio", [] (avi_movie_info &i) { i.audio_format = 2; }, error::UNSUPPORTED_AUDIO_FORMAT },
		{ "HuffYUV video", [] (avi_movie_info &i) { i.video_format = avi_fourcc('H', 'F', 'Y', 'U'); }, error::UNSUPPORTED_VIDEO_FORMAT },
		{ "depth 0", [] (avi_movie_info &i) { i.video_depth = 0; }, error::UNSUPPORTED_VIDEO_FORMAT },
		{ "depth 12", [] (avi_movie_info &i) { i.video_depth = 12; }, error::UNSUPPORTED_VIDEO_FORMAT },
		{ "width 0", [] (avi_movie_info &i) { i.video_width = 0; }, error::UNSUPPORTED_VIDEO_FORMAT },
		{ "width 3 stores nothing", [] (avi_movie_info &i) { i.video_width = 3; }, error::UNSUPPORTED_VIDEO_FORMAT },
		{ "frame over 4 GiB", [] (avi_movie_info &i) { i.video_width = 40000; i.video_height = 40000; }, error::UNSUPPORTED_VIDEO_FORMAT },
		{ "frame of exactly 4 GiB", [] (avi_movie_info &i) { i.video_width = 65536; i.video_height = 16384; i.video_depth = 32; }, error::UNSUPPORTED_VIDEO_FORMAT },
		{ "no frame rate", [] (avi_movie_info &i) { i.video_timescale = 0; }, error::UNSUPPORTED_VIDEO_FORMAT },
		{ "no sample rate", [] (avi_movie_info &i) { i.audio_samplerate = 0; }, error::INVALID_SAMPLERATE },
	};
	for (auto const &c : cases)
	{
		// Every case starts from fresh valid values, so a change made for one can't cause the
		// refusal of the next.
		avi_movie_info info = movie_60hz(64, 64, 2);
		c.change(info);
		avi_file::ptr avi;
		EXPECT_EQ(c.expected, avi_file::create_file(dir.file("bad.avi"), info, avi)) << c.what;
		EXPECT_FALSE(avi) << c.what;
		// The settings must be checked before the file is created: a refusal leaves nothing on
		// disk.
		EXPECT_FALSE(fs::exists(dir.path() / "bad.avi")) << c.what;
	}

	// folders are made; a path through a file cannot be
	avi_file::ptr avi;
	EXPECT_EQ(error::NONE, avi_file::create_file(dir.file("sub/dir/ok.avi"), movie_60hz(64, 64, 2), avi));
	avi.reset();
	// A plain file under this name makes it impossible to create a folder of the same name, so the
	// open fails.
	write_all(dir.path() / "plain", { 1 });
	EXPECT_EQ(error::CANT_OPEN_FILE, avi_file::create_file(dir.file("plain/x.avi"), movie_60hz(64, 64, 2), avi));
}

TEST(AviWriter, ErrorTexts)
{
	EXPECT_STREQ("success", avi_file::error_text(error::NONE));
	EXPECT_STREQ("unsupported video format", avi_file::error_text(error::UNSUPPORTED_VIDEO_FORMAT));
	EXPECT_STREQ("sound buffer overflow", avi_file::error_text(error::EXCEEDED_SOUND_BUFFER));
	// A value without a text of its own gets the fallback text, never a null pointer.
	EXPECT_STREQ("undocumented error", avi_file::error_text(error(17)));
}

using vorn_test::file_size_limit;

TEST(AviWriter, WriteFailuresAreReportedAndCompletionReturnsTheFirst)
{
	scratch_dir dir;
	std::string const path = dir.file("full.avi");
	avi_file::ptr avi;
	ASSERT_EQ(error::NONE, avi_file::create_file(path, movie_60hz(64, 64, 2), avi));
	bitmap_rgb32 bitmap(64, 64);
	bitmap.fill(0x123456);
	ASSERT_EQ(error::NONE, avi->append_rgb_frame(bitmap));
	// The size with one frame written becomes the limit, so the second frame, which must grow the
	// file, can't be stored.
	u64 const size = fs::file_size(path);
	{
		file_size_limit limit(size);
		EXPECT_EQ(error::WRITE_ERROR, avi->append_rgb_frame(bitmap));
		// The failure of the append is remembered: completing the file returns it even if the
		// later writes succeed. The limit is lifted at the end of this block, and the repeated
		// call after it still gives the same result.
		EXPECT_EQ(error::WRITE_ERROR, avi->finish());
	}
	// completion happens once and keeps its result
	EXPECT_EQ(error::WRITE_ERROR, avi->finish());
	// Once completed, the movie takes no more frames, and that is a different error from the
	// failed write.
	EXPECT_EQ(error::INVALID_STREAM, avi->append_rgb_frame(bitmap));
}


// A host file that passes everything on to the real one and keeps the
// writes made while asked to: what the completion wrote, in order
class logged_file : public osd_file
{
public:
	struct write { u64 offset; std::vector<u8> bytes; };

	// Takes over the real file but only refers to the log and the flag. Both belong to the test
	// and must outlive this object, which is why the test declares them before the movie.
	logged_file(osd_file::ptr &&inner, std::vector<write> &log, bool &logging) : m_inner(std::move(inner)), m_log(log), m_logging(logging) { }

	std::error_condition read_at(void *buffer, u64 offset, u32 length, u32 &actual) noexcept override { return m_inner->read_at(buffer, offset, length, actual); }
	std::error_condition write_at(void const *buffer, u64 offset, u32 length, u32 &actual) noexcept override
	{
		if (m_logging)
		{
			auto const *bytes = static_cast<u8 const *>(buffer);
			// The bytes are copied, as the caller may reuse its buffer after the call. The entry
			// goes in before the write is passed on, so the log keeps the order of the calls.
			m_log.push_back(write{ offset, std::vector<u8>(bytes, bytes + length) });
		}
		return m_inner->write_at(buffer, offset, length, actual);
	}
	std::error_condition set_length(u64 length) noexcept override { return m_inner->set_length(length); }
	std::error_condition flush_buffers() noexcept override { return m_inner->flush_buffers(); }
	void discard(bool keep_new) noexcept override { m_inner->discard(keep_new); }

private:
	osd_file::ptr m_inner;
	std::vector<write> &m_log;
	bool &m_logging;
};

// The process may end at any moment of the completion (an exit at once on
// another thread): cut after each of its writes, the file's head (its
// headers, to the "movi" list's header) is the whole new one wherever its
// first page, which holds the RIFF length that says the file is complete,
// is new; else that page is the one it had before, and the file still
// reads as one being recorded.  The first page goes last, in a write of
// its own (a write within one page is never cut by the process's end).
TEST(AviWriter, CompletionCutAtAnyWriteLeavesTheHeadAsItWasOrWhole)
{
	scratch_dir dir;
	std::string const path = dir.file("cut.avi");
	std::vector<logged_file::write> log;
	bool logging = false;
	avi_file::ptr avi;
	{
		osd_file::ptr host;
		u64 size = 0;
		ASSERT_FALSE(osd_file::open_path(path, OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, host, size));
		// This form of create_file takes an already open file, which lets the logging wrapper see
		// every write the movie makes.
		ASSERT_EQ(error::NONE, avi_file::create_file(std::make_unique<logged_file>(std::move(host), log, logging), movie_60hz(64, 64, 2), avi));
	}
	bitmap_rgb32 bitmap(64, 64);
	std::vector<s16> const block(800, 77);
	// 40 frames bring 32,000 samples per channel, fewer than the 36,800 of the lead, so the sound
	// is still waiting when the file is completed, and completion has sound to write besides the
	// headers.
	for (int f = 0; f < 40; f++)
	{
		fill_frame(bitmap, f);
		ASSERT_EQ(error::NONE, avi->append_rgb_frame(bitmap));
		ASSERT_EQ(error::NONE, avi->append_sound(0, block.data(), 800, 0));
		ASSERT_EQ(error::NONE, avi->append_sound(1, block.data(), 800, 0));
	}
	// Read while the writer is still open: this is the state an interrupted completion starts
	// from. Logging is switched on only afterwards, so the log holds the completion's writes
	// alone.
	std::vector<u8> const before = read_all(path);
	logging = true;
	ASSERT_EQ(error::NONE, avi->finish());
	avi.reset();
	std::vector<u8> const after = read_all(path);

	// the head ends after the "movi" list's type
	std::string const text(before.begin(), before.end());
	// The headers come before the movie data, so the first match is the list's type.
	size_t const movi = text.find("movi");
	ASSERT_NE(std::string::npos, movi);
	size_t const head = movi + 4;
	ASSERT_GT(head, 4096U); // more than one page: the order of its writes counts
	// If completion didn't change the head, the old and new states would look alike and the loop
	// below would prove nothing.
	ASSERT_NE(std::vector<u8>(before.begin(), before.begin() + head), std::vector<u8>(after.begin(), after.begin() + head));

	std::vector<u8> cut = before;
	// Step k checks the file after k writes and only then applies write k. It runs to log.size()
	// inclusive, so the untouched file (k = 0) and the finished one are both checked.
	for (size_t k = 0; k <= log.size(); k++)
	{
		bool const first_page_new = std::equal(cut.begin(), cut.begin() + 4096, after.begin());
		bool const first_page_old = std::equal(cut.begin(), cut.begin() + 4096, before.begin());
		// A first page that is neither old nor new would mean it was written in more than one
		// piece.
		EXPECT_TRUE(first_page_old || first_page_new) << "cut after " << k << " of the completion's " << log.size() << " writes";
		if (first_page_new)
		{
			EXPECT_TRUE(std::equal(cut.begin(), cut.begin() + head, after.begin()))
					<< "cut after " << k << " of the completion's " << log.size() << " writes";
		}
		if (k == log.size())
			break;
		logged_file::write const &w = log[k];
		// A write past the end grows the file, as it would on the host; without this the copy
		// would run beyond the vector.
		if (cut.size() < w.offset + w.bytes.size())
			cut.resize(w.offset + w.bytes.size());
		std::copy(w.bytes.begin(), w.bytes.end(), cut.begin() + w.offset);
	}
	// Replaying all the writes must give the real file; otherwise the log missed something and the
	// cuts above were not real states.
	EXPECT_EQ(after, cut);
}

//**************************************************************************
//  READER: hand-made files
//**************************************************************************

// builds RIFF files chunk by chunk
class riff_builder
{
public:
	// Writes length 0 for now and remembers the start; close() fills in the length. Containers
	// nest, so every open() needs its close(), the innermost first.
	size_t open(char const *id, char const *listtype)
	{
		size_t const start = m_data.size();
		put_tag(id);
		put32(0);
		put_tag(listtype);
		m_open.push_back(start);
		return start;
	}
	void close()
	{
		size_t const start = m_open.back();
		m_open.pop_back();
		// The length counts everything since the length field, the list type included: a list
		// closed while still empty gets 4.
		set32(start + 4, u32(m_data.size() - start - 8));
	}
	// Returns the offset of the id, which the index and the dump test need. The padding byte of
	// odd data is written but not counted in the length.
	size_t chunk(char const *id, std::vector<u8> const &data)
	{
		size_t const start = m_data.size();
		put_tag(id);
		put32(u32(data.size()));
		m_data.insert(m_data.end(), data.begin(), data.end());
		if (data.size() & 1)
			m_data.push_back(0);
		return start;
	}
	std::vector<u8> const &data() const { return m_data; }

	static void add16(std::vector<u8> &v, u16 x) { v.push_back(u8(x)); v.push_back(u8(x >> 8)); }
	static void add32(std::vector<u8> &v, u32 x) { add16(v, u16(x)); add16(v, u16(x >> 16)); }
	static void addtag(std::vector<u8> &v, char const *t) { v.insert(v.end(), t, t + 4); }

private:
	void put_tag(char const *t) { addtag(m_data, t); }
	void put32(u32 x) { add32(m_data, x); }
	void set32(size_t o, u32 x) { for (int i = 0; i < 4; i++) m_data[o + i] = u8(x >> (8 * i)); }

	std::vector<u8> m_data;
	std::vector<size_t> m_open;
};

// a HuffYUV movie of YUY2 frames: stream header bytes (predictor, bits per
// pixel, flags, reserved) followed by the three tables
std::vector<u8> huffyuv_movie(u32 width, u32 height, std::vector<u8> const &extra, std::vector<std::vector<u8>> const &frames, size_t *strh_offset = nullptr)
{
	using rb = riff_builder;
	// The order of the calls below is the layout of the file: header lists first, then the movie
	// data, then the index, which needs the frame offsets that b.chunk() returns.
	riff_builder b;
	b.open("RIFF", "AVI ");
	b.open("LIST", "hdrl");
	std::vector<u8> avih;
	// 33,333 microseconds per frame agree with the stream header's rate of 30 over 1. The zeros
	// fill the fields between, so that the frame count lands at byte 16 and the size at 32.
	rb::add32(avih, 33333);
	for (int i = 0; i < 3; i++) rb::add32(avih, 0);
	rb::add32(avih, u32(frames.size()));
	rb::add32(avih, 0);
	rb::add32(avih, 1);
	rb::add32(avih, 0);
	rb::add32(avih, width);
	rb::add32(avih, height);
	for (int i = 0; i < 4; i++) rb::add32(avih, 0);
	b.chunk("avih", avih);
	b.open("LIST", "strl");
	std::vector<u8> strh;
	rb::addtag(strh, "vids");
	rb::addtag(strh, "HFYU");
	for (int i = 0; i < 3; i++) rb::add32(strh, 0);
	rb::add32(strh, 1);
	rb::add32(strh, 30);
	rb::add32(strh, 0);
	rb::add32(strh, u32(frames.size()));
	while (strh.size() < 56) strh.push_back(0);
	size_t const strh_at = b.chunk("strh", strh);
	if (strh_offset)
		*strh_offset = strh_at;
	std::vector<u8> strf;
	// The format's own size includes the extra bytes, which follow directly after the 40 fixed
	// ones; that is where the reader finds the predictor and the tables.
	rb::add32(strf, u32(40 + extra.size()));
	rb::add32(strf, width);
	rb::add32(strf, height);
	rb::add16(strf, 1);
	rb::add16(strf, 16);
	rb::addtag(strf, "HFYU");
	rb::add32(strf, width * height * 2);
	// Four empty fields bring the fixed part from 24 to 40 bytes, so the extra bytes start at the
	// right place.
	for (int i = 0; i < 4; i++) rb::add32(strf, 0);
	strf.insert(strf.end(), extra.begin(), extra.end());
	b.chunk("strf", strf);
	b.close();
	b.close();
	size_t const movi = b.open("LIST", "movi");
	std::vector<size_t> at;
	for (auto const &frame : frames)
		at.push_back(b.chunk("00dc", frame));
	b.close();
	std::vector<u8> idx1;
	for (size_t i = 0; i < frames.size(); i++)
	{
		rb::addtag(idx1, "00dc");
		rb::add32(idx1, 0x10);
		// Offsets count from the list's type at movi + 8, so the first frame, at movi + 12, is
		// entered as 4.
		rb::add32(idx1, u32(at[i] - movi - 8));
		rb::add32(idx1, u32(frames[i].size()));
	}
	b.chunk("idx1", idx1);
	b.close();
	return b.data();
}

// symbols of 8-bit codes in stream order, packed four to a little-endian word
std::vector<u8> pack_bytes(std::vector<u8> const &symbols)
{
	std::vector<u8> result(symbols);
	while (result.size() % 4)
		result.push_back(0);
	for (size_t w = 0; w < result.size(); w += 4)
	{
		// The decoder takes bits from the top of each little-endian word, so each group is
		// reversed: 10, 4, 2, 3 is stored as 3, 2, 4, 10.
		std::swap(result[w], result[w + 3]);
		std::swap(result[w + 1], result[w + 2]);
	}
	return result;
}

// every code 8 bits long: symbol n has the code n (runs of 255 and 1)
std::vector<u8> const FLAT_TABLES = { 0x08, 0xff, 0x28, 0x08, 0xff, 0x28, 0x08, 0xff, 0x28 };

TEST(AviReader, HuffYuvVariableLengthCodesWithLeftPrediction)
{
	// symbols 0 and 1 take 2-bit codes (10, 11), 2 and 3 take 8 bits
	// (01111110, 01111111), the other 252 take 9 bits (0 up to 251)
	std::vector<u8> extra = { 0x00, 16, 0x20, 0 };
	// All three tables are the same, so the codes above hold for luma and chroma alike.
	for (int t = 0; t < 3; t++)
		extra.insert(extra.end(), { 0x42, 0x48, 0x09, 0xfc });
	// first pair raw (Y 10, U 100, Y 11, V 50); then the residuals 1, 1, 0,
	// 255 coded as 11 11 10 011111011
	std::vector<u8> const frame = { 0x0a, 0x64, 0x0b, 0x32, 0x00, 0x00, 0xf6, 0xf9 };

	scratch_dir dir;
	std::string const path = dir.file("h.avi");
	write_all(path, huffyuv_movie(4, 1, extra, { frame }));
	avi_file::ptr avi;
	ASSERT_EQ(error::NONE, avi_file::open_file(path, avi));
	EXPECT_EQ(avi_fourcc('H', 'F', 'Y', 'U'), avi->movie_info().video_format);
	bitmap_yuy16 bitmap(4, 1);
	// The residuals add to the last value of the same channel: Y 11 + 1 = 12, U 100 + 1 = 101, Y
	// 12 + 0 = 12, and V 50 + 255 = 305, which wraps to 49.
	ASSERT_EQ(error::NONE, avi->read_yuv_frame(0, bitmap));
	EXPECT_EQ(yuy(10, 100), bitmap.pix(0, 0));
	EXPECT_EQ(yuy(11, 50), bitmap.pix(0, 1));
	EXPECT_EQ(yuy(12, 101), bitmap.pix(0, 2));
	EXPECT_EQ(yuy(12, 49), bitmap.pix(0, 3));

	bitmap_argb32 rgb;
	// HuffYUV frames come out as YUV only; the RGB call refuses them instead of converting.
	EXPECT_EQ(error::UNSUPPORTED_VIDEO_FORMAT, avi->read_rgb_frame(0, rgb));
	bitmap_yuy16 small(2, 1);
	EXPECT_EQ(error::INVALID_BITMAP, avi->read_yuv_frame(0, small));
	EXPECT_EQ(error::INVALID_FRAME, avi->read_yuv_frame(1, bitmap));
}

TEST(AviReader, HuffYuvGradientPrediction)
{
	std::vector<u8> extra = { 0x01, 16, 0x20, 0 };
	extra.insert(extra.end(), FLAT_TABLES.begin(), FLAT_TABLES.end());
	// row 0: Y 10 20 30 40, U 50 60, V 70 80 (raw pair, then left
	// residuals 10); row 1: Y 15 25 35 45, U 55 66, V 77 88: its left
	// prediction continues from 40, 60 and 80 and the row above is added
	std::vector<u8> frame = { 10, 50, 20, 70 };
	// Row 1 in numbers: Y 40 + 221 wraps to 5, plus 10 above gives 15; U 60 + 201 wraps to 5, plus
	// 50 gives 55; V 80 + 183 wraps to 7, plus 70 gives 77. The left sums run on without the row
	// above, so the later residuals are just 0 or 1.
	std::vector<u8> const codes = pack_bytes({ 10, 10, 10, 10, 221, 201, 0, 183, 0, 1, 0, 1 });
	frame.insert(frame.end(), codes.begin(), codes.end());

	scratch_dir dir;
	std::string const path = dir.file("g.avi");
	write_all(path, huffyuv_movie(4, 2, extra, { frame }));
	avi_file::ptr avi;
	ASSERT_EQ(error::NONE, avi_file::open_file(path, avi));
	bitmap_yuy16 bitmap(4, 2);
	ASSERT_EQ(error::NONE, avi->read_yuv_frame(0, bitmap));
	u16 const expected[2][4] = {
		{ yuy(10, 50), yuy(20, 70), yuy(30, 60), yuy(40, 80) },
		{ yuy(15, 55), yuy(25, 77), yuy(35, 66), yuy(45, 88) } };
	for (int y = 0; y < 2; y++)
		for (int x = 0; x < 4; x++)
			EXPECT_EQ(expected[y][x], bitmap.pix(y, x)) << x << "," << y;
}

TEST(AviReader, HuffYuvMedianPrediction)
{
	std::vector<u8> extra = { 0x02, 16, 0x20, 0 };
	extra.insert(extra.end(), FLAT_TABLES.begin(), FLAT_TABLES.end());
	// a 6 x 3 picture: Y = 10 + 2x + 20y, U = 100 + 3x + 10y, V = 200 - 4x - 5y
	// (x counted per chroma sample); row 0 and the first four pixels of row 1
	// are left-predicted, the rest median-predicted
	std::vector<u8> frame = { 10, 100, 12, 200 };
	// Median prediction takes the middle one of left, above, and left + above - above-left. For Y
	// at (4, 1) these are 36, 18 and 38, so 36 is predicted and residual 2 gives 38. At a row's
	// start, left is the end of the previous row: for the first V of row 2 they are 187, 195 and
	// 190, so 190 is exact and its residual is 0.
	std::vector<u8> const codes = pack_bytes({
		2, 3, 2, 252, 2, 3, 2, 252,
		10, 4, 2, 3, 2, 3, 2, 252,
		2, 3, 2, 252,
		10, 4, 2, 0, 2, 3, 2, 252, 2, 3, 2, 252 });
	frame.insert(frame.end(), codes.begin(), codes.end());

	scratch_dir dir;
	std::string const path = dir.file("m.avi");
	write_all(path, huffyuv_movie(6, 3, extra, { frame }));
	avi_file::ptr avi;
	ASSERT_EQ(error::NONE, avi_file::open_file(path, avi));
	bitmap_yuy16 bitmap(6, 3);
	ASSERT_EQ(error::NONE, avi->read_yuv_frame(0, bitmap));
	for (int y = 0; y < 3; y++)
		for (int x = 0; x < 6; x++)
		{
			u8 const luma = u8(10 + 2 * x + 20 * y);
			// Chroma is shared by two pixels, so x / 2 counts its samples: pixels 4 and 5 carry U
			// and V of sample 2.
			u8 const chroma = (x & 1) ? u8(200 - 4 * (x / 2) - 5 * y) : u8(100 + 3 * (x / 2) + 10 * y);
			EXPECT_EQ(yuy(luma, chroma), bitmap.pix(y, x)) << x << "," << y;
		}
}

TEST(AviReader, DamagedFilesGiveErrors)
{
	std::vector<u8> extra = { 0x00, 16, 0x20, 0 };
	extra.insert(extra.end(), FLAT_TABLES.begin(), FLAT_TABLES.end());
	std::vector<u8> const frame = { 10, 50, 20, 70, 1, 1, 1, 1 };
	std::vector<u8> const good = huffyuv_movie(4, 1, extra, { frame });
	scratch_dir dir;
	std::string const path = dir.file("d.avi");

	// cut short anywhere: an error or a readable prefix, never a crash
	for (size_t cut = 0; cut < good.size(); cut += 7)
	{
		write_all(path, std::vector<u8>(good.begin(), good.begin() + cut));
		avi_file::ptr avi;
		if (avi_file::open_file(path, avi) == error::NONE)
		{
			bitmap_yuy16 bitmap(4, 1);
			// The result is ignored on purpose: a shortened file may still open, and then the
			// frame may be readable or not. Only getting through the call counts.
			avi->read_yuv_frame(0, bitmap);
		}
	}

	// a frame whose bitstream ends early
	write_all(path, huffyuv_movie(4, 1, extra, { std::vector<u8>(frame.begin(), frame.begin() + 4) }));
	avi_file::ptr avi;
	ASSERT_EQ(error::NONE, avi_file::open_file(path, avi));
	bitmap_yuy16 bitmap(4, 1);
	// The four bytes left are the raw first pair, so pixels 2 and 3 have no codes. The file still
	// opens, because frame data is looked at only when the frame is read.
	EXPECT_EQ(error::INVALID_DATA, avi->read_yuv_frame(0, bitmap));

	// tables that do not form a code
	std::vector<u8> badtables = { 0x00, 16, 0x20, 0, 0x08, 0xff, 0x27 };
	write_all(path, huffyuv_movie(4, 1, badtables, { frame }));
	// Tables are checked on opening, so this fails before any frame is asked for.
	EXPECT_EQ(error::UNSUPPORTED_FEATURE, avi_file::open_file(path, avi));

	// the index points at the wrong chunk
	std::vector<u8> wrong = good;
	size_t const pos = std::string(wrong.begin(), wrong.end()).find("00dc");
	ASSERT_NE(std::string::npos, pos);
	// Only the chunk's own id changes; the index behind it still says "00dc". The mismatch shows
	// when the frame is read, not on opening.
	std::memcpy(&wrong[pos], "01wb", 4);
	write_all(path, wrong);
	ASSERT_EQ(error::NONE, avi_file::open_file(path, avi));
	EXPECT_EQ(error::INVALID_DATA, avi->read_yuv_frame(0, bitmap));

	// not an AVI file
	write_all(path, { 'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E' });
	// A well-formed RIFF file of another type is invalid data, while a missing file, below, is an
	// open error.
	EXPECT_EQ(error::INVALID_DATA, avi_file::open_file(path, avi));
	EXPECT_EQ(error::CANT_OPEN_FILE, avi_file::open_file(dir.file("missing.avi"), avi));
}

// Collects the text of the info channel for as long as it exists. Handlers form a stack, so it
// must be destroyed before any handler that was there earlier.
class text_capture : public osd_output
{
public:
	text_capture() { push_handler(this); }
	~text_capture() override { pop_handler(this); }
	void write_channel_text(osd_output_channel channel, std::string_view text) override { if (channel == OSD_OUTPUT_CHANNEL_INFO) output.append(text); }
	std::string output;
};

TEST(AviReader, ChunkDump)
{
	std::vector<u8> extra = { 0x00, 16, 0x20, 0 };
	extra.insert(extra.end(), FLAT_TABLES.begin(), FLAT_TABLES.end());
	std::vector<u8> const frame = { 10, 50, 20, 70, 1, 1, 1, 1 };
	size_t strh = 0;
	std::vector<u8> const file = huffyuv_movie(4, 1, extra, { frame }, &strh);
	scratch_dir dir;
	std::string const path = dir.file("dump.avi");
	write_all(path, file);
	avi_file::ptr avi;
	ASSERT_EQ(error::NONE, avi_file::open_file(path, avi));

	// Installed only after the file is open, so that the output starts with the dump itself; the
	// check for position 0 below needs that.
	text_capture capture;
	avi->dump_chunks();
	std::string const &out = capture.output;
	char expected[128];
	std::snprintf(expected, sizeof(expected), "chunk = RIFF, size=%X (0)\ntype = AVI \n    chunk = LIST, size=", unsigned(file.size() - 8));
	EXPECT_EQ(0U, out.find(expected)) << out;
	// the stream header, three levels down: 56 bytes shown 16 to a line,
	// indented by 12 + 3; the short last line gets its own newline
	std::snprintf(expected, sizeof(expected), "            chunk = strh, size=38 (%X)\n               76 69 64 73 48 46 59 55 ", unsigned(strh));
	EXPECT_NE(std::string::npos, out.find(expected)) << out;
	// Sizes are in hexadecimal: 35 is 53 bytes, the 40 fixed ones plus 4 setting bytes and 9 table
	// bytes. The 56 bytes of the stream header make three full lines and this one of 8.
	EXPECT_NE(std::string::npos, out.find("               00 00 00 00 00 00 00 00 \n            chunk = strf, size=35 (")) << out;
	// Hexadecimal again: 16 bytes, the index entry of the single frame.
	EXPECT_NE(std::string::npos, out.find("    chunk = idx1, size=10 (")) << out;
	EXPECT_EQ(std::string::npos, out.find("[chunk error")) << out;
}

} // anonymous namespace
