// WAV writer: header fields, lengths patched at close, errors returned.

#include "wavwrite.h"

#include "osd/file_size_limit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::vector<u8> read_all(fs::path const &path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
u16 le16(std::vector<u8> const &d, size_t o) { return u16(d[o] | (d[o + 1] << 8)); }
u32 le32(std::vector<u8> const &d, size_t o) { return u32(d[o]) | (u32(d[o + 1]) << 8) | (u32(d[o + 2]) << 16) | (u32(d[o + 3]) << 24); }
std::string tag(std::vector<u8> const &d, size_t o) { return std::string(reinterpret_cast<char const *>(&d[o]), 4); }

class wav_test : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/vorn_wav_XXXXXX";
		m_dir = mkdtemp(pattern);
		m_path = (m_dir / "out.wav").string();
	}
	void TearDown() override { std::error_code ec; fs::remove_all(m_dir, ec); }

	fs::path m_dir;
	std::string m_path;
	std::error_condition m_error;
};

TEST_F(wav_test, EmptyFileIsTheHeaderAlone)
{
	util::wav_file_ptr wav = util::create_wav_file(m_path, 48000, 2, m_error);
	ASSERT_TRUE(wav);
	EXPECT_FALSE(util::wav_close(std::move(wav)));
	EXPECT_FALSE(wav);

	std::vector<u8> const d = read_all(m_path);
	ASSERT_EQ(44U, d.size());
	EXPECT_EQ("RIFF", tag(d, 0));
	EXPECT_EQ(36U, le32(d, 4));
	EXPECT_EQ("WAVE", tag(d, 8));
	EXPECT_EQ("fmt ", tag(d, 12));
	EXPECT_EQ(16U, le32(d, 16));
	EXPECT_EQ(1U, le16(d, 20));
	EXPECT_EQ(2U, le16(d, 22));
	EXPECT_EQ(48000U, le32(d, 24));
	EXPECT_EQ(192000U, le32(d, 28));
	EXPECT_EQ(4U, le16(d, 32));
	EXPECT_EQ(16U, le16(d, 34));
	EXPECT_EQ("data", tag(d, 36));
	EXPECT_EQ(0U, le32(d, 40));
}

TEST_F(wav_test, SamplesAreOnDiskAfterEachCallAndSizedAtClose)
{
	util::wav_file_ptr wav = util::create_wav_file(m_path, 22050, 2, m_error);
	ASSERT_TRUE(wav);
	std::vector<s16> samples(2000);
	for (int i = 0; i < 2000; i++)
		samples[i] = s16(i * 31 - 30000);
	ASSERT_FALSE(util::wav_add_samples(*wav, samples.data(), 2000));

	// flushed: the samples are there, the lengths still placeholders
	std::vector<u8> d = read_all(m_path);
	ASSERT_EQ(4044U, d.size());
	EXPECT_EQ(0U, le32(d, 4));
	EXPECT_EQ(0U, le32(d, 40));
	EXPECT_EQ(u16(samples[1999]), le16(d, 44 + 1999 * 2));

	ASSERT_FALSE(util::wav_close(std::move(wav)));
	d = read_all(m_path);
	EXPECT_EQ(4036U, le32(d, 4));
	EXPECT_EQ(4000U, le32(d, 40));
	for (int i = 0; i < 2000; i++)
		ASSERT_EQ(u16(samples[i]), le16(d, 44 + i * 2));
}

TEST_F(wav_test, RefusedAndFailedWrites)
{
	EXPECT_FALSE(util::wav_close(util::wav_file_ptr()));
	EXPECT_FALSE(util::create_wav_file((m_dir / "no/such/dir.wav").string(), 48000, 2, m_error));
	EXPECT_EQ(std::errc::no_such_file_or_directory, m_error);

	util::wav_file_ptr wav = util::create_wav_file(m_path, 48000, 2, m_error);
	ASSERT_TRUE(wav);
	s16 const few[4] = { 1, 2, 3, 4 };
	// a length past 32 bits is refused before anything is read or written
	EXPECT_EQ(std::errc::file_too_large, util::wav_add_samples(*wav, few, INT_MAX));
	EXPECT_EQ(std::errc::invalid_argument, util::wav_add_samples(*wav, few, -1));
	ASSERT_FALSE(util::wav_add_samples(*wav, few, 4));

	// the host refuses to grow the file: the error comes back, stays, and
	// the close reports it after sizing what was written
	std::error_condition err, again, closed;
	{
		vorn_test::file_size_limit const limit(52);
		std::vector<s16> more(4096, 9);
		err = util::wav_add_samples(*wav, more.data(), 4096);
		again = util::wav_add_samples(*wav, few, 1);
		closed = util::wav_close(std::move(wav));
	}

	EXPECT_EQ(std::errc::file_too_large, err);
	EXPECT_EQ(err, again);
	EXPECT_EQ(err, closed);
	std::vector<u8> const d = read_all(m_path);
	EXPECT_EQ(8U, le32(d, 40));
	EXPECT_EQ(44U, le32(d, 4));
}

TEST_F(wav_test, FailedWritesLeaveWholeFramesOrNoFile)
{
	// a file that cannot take its header is no WAV file and is not left
	{
		vorn_test::file_size_limit const limit(20);
		EXPECT_FALSE(util::create_wav_file(m_path, 48000, 2, m_error));
	}
	EXPECT_EQ(std::errc::file_too_large, m_error);
	EXPECT_FALSE(fs::exists(m_path));

	// one that stops amid a frame keeps its whole frames: 10 of them and
	// half of the eleventh reached it, and the lengths and the file say 10
	util::wav_file_ptr wav = util::create_wav_file(m_path, 48000, 2, m_error);
	ASSERT_TRUE(wav);
	std::vector<s16> samples(64, 5);
	{
		vorn_test::file_size_limit const limit(44 + 10 * 4 + 2);
		EXPECT_EQ(std::errc::file_too_large, util::wav_add_samples(*wav, samples.data(), 64));
		EXPECT_EQ(std::errc::file_too_large, util::wav_close(std::move(wav)));
	}
	std::vector<u8> const d = read_all(m_path);
	ASSERT_EQ(44U + 40U, d.size());
	EXPECT_EQ(40U, le32(d, 40));
	EXPECT_EQ(76U, le32(d, 4));
}

TEST_F(wav_test, FifoIsWrittenAsAStream)
{
	ASSERT_EQ(0, ::mkfifo(m_path.c_str(), 0600));

	// with a reader: the lengths say "as long as it goes" from the start,
	// and the close adds nothing behind the samples
	int const reader = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK);
	ASSERT_LE(0, reader);
	util::wav_file_ptr wav = util::create_wav_file(m_path, 48000, 2, m_error);
	ASSERT_TRUE(wav) << m_error.message();
	s16 const few[4] = { 1, -2, 3, -4 };
	ASSERT_FALSE(util::wav_add_samples(*wav, few, 4));
	EXPECT_FALSE(util::wav_close(std::move(wav)));

	std::vector<u8> d(100);
	ssize_t const got = ::read(reader, d.data(), d.size());
	::close(reader);
	ASSERT_EQ(52, got);
	d.resize(52);
	EXPECT_EQ("RIFF", tag(d, 0));
	EXPECT_EQ(0xffffffffU, le32(d, 4));
	EXPECT_EQ("data", tag(d, 36));
	EXPECT_EQ(0xffffffffU - 36, le32(d, 40));
	EXPECT_EQ(u16(-4), le16(d, 50));
}

} // anonymous namespace

// The lengths written from another thread while samples are being added
// (what an exit at once does) are those of the file, whole frames, whatever
// moment they land on; later samples add nothing, and the file stays open
// until its close
TEST_F(wav_test, LengthsWrittenFromAnotherThreadAreThoseOfTheFile)
{
	for (int round = 0; round < 40; round++)
	{
		util::wav_file_ptr wav = util::create_wav_file(m_path, 48000, 2, m_error);
		ASSERT_TRUE(wav);
		std::atomic<int> calls{0};
		std::atomic<bool> stop{false};
		// 3,000 values a call: 1,500 stereo frames, more than one write
		std::vector<s16> const samples(3000, s16(0x1234));
		std::thread adding([&] ()
		{
			while (!stop.load())
			{
				EXPECT_FALSE(util::wav_add_samples(*wav, samples.data(), int(samples.size())));
				calls++;
			}
		});
		// somewhere among the calls, a different one each round
		while (calls.load() < 1 + round % 7)
			std::this_thread::yield();
		util::wav_write_lengths(*wav);
		int const at = calls.load();
		while (calls.load() < at + 3)
			std::this_thread::yield();
		stop = true;
		adding.join();

		std::vector<u8> const d = read_all(m_path);
		ASSERT_GE(d.size(), 44U + 6000U) << round;
		EXPECT_EQ(d.size() - 8, le32(d, 4)) << round;
		EXPECT_EQ(d.size() - 44, le32(d, 40)) << round;
		EXPECT_EQ(0U, (d.size() - 44) % 4) << round;
		util::wav_close(std::move(wav));
	}
}
