// Cassette deck in a running machine: a tape mounted while the machine runs
// is heard through the speaker in the sound the host receives, and falls
// silent when the speaker is muted.

#include "emu/audio/sound_test_fixture.h"

#include "imagedev/cassette.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace sound_test;

void put16(std::string &out, u16 v) { out += char(v); out += char(v >> 8); }
void put32(std::string &out, u32 v) { put16(out, u16(v)); put16(out, u16(v >> 16)); }

// a mono 16-bit WAV file of one level throughout
std::string level_tape(u32 rate, std::size_t count, s16 level)
{
	std::string out("RIFF");
	put32(out, u32(36 + 2 * count));
	out += "WAVEfmt ";
	put32(out, 16);
	put16(out, 1);
	put16(out, 1);
	put32(out, rate);
	put32(out, rate * 2);
	put16(out, 2);
	put16(out, 16);
	out += "data";
	put32(out, u32(2 * count));
	for (std::size_t i = 0; i < count; i++)
		put16(out, u16(level));
	return out;
}

class CassetteSound : public fixture
{
protected:
	CassetteSound() { m_options.assign_value("throttle", "0", OPTION_PRIORITY_CMDLINE); }

	static void deck(machine_config &config, device_t &owner)
	{
		add<speaker_device>(config, owner, "speaker", SPEAKER);
		auto &c = add<cassette_image_device>(config, owner, "cass", CASSETTE);
		route(config, owner, c, 0, "speaker", 1.0);
	}

	static cassette_image_device &the_deck(running_machine &m) { return dynamic_cast<cassette_image_device &>(*m.root_device().subdevice("cass")); }

	// the left channel of the frames the host received for the time span
	std::vector<s16> heard(double from, double to) const
	{
		std::vector<s16> result;
		std::size_t const first = std::size_t(from * 48000), last = std::min(std::size_t(to * 48000), m_host.streamed.size() / 2);
		for (std::size_t f = first; f < last; f++)
			result.push_back(m_host.streamed[2 * f]);
		return result;
	}
};

TEST_F(CassetteSound, TapeIsHeardUntilTheSpeakerIsMuted)
{
	std::string const path = m_folder.file("level.wav");
	m_folder.write("level.wav", level_tape(48000, 48000, 8192));
	ASSERT_EQ(0, run(deck, {
		{ attotime::from_msec(100), [&path] (running_machine &m) { ASSERT_EQ(IMAGE_INIT_PASS, the_deck(m).load(path)); } },
		{ attotime::from_msec(500), [] (running_machine &m) { the_deck(m).set_speaker(false); } },
		{ attotime::from_msec(800), nullptr },
	})) << m_log;

	// silence before the tape, the tape's level (a quarter of full scale)
	// while it plays, silence once muted; 50 ms of margin for the latency
	// of the blocks the host is sent
	ASSERT_GE(m_host.streamed.size() / 2, std::size_t(0.75 * 48000));
	for (s16 s : heard(0.0, 0.05))
		ASSERT_EQ(0, s);
	std::vector<s16> const playing = heard(0.15, 0.45);
	ASSERT_FALSE(playing.empty());
	for (s16 s : playing)
		ASSERT_NEAR(8192, s, 1);
	for (s16 s : heard(0.55, 0.75))
		ASSERT_EQ(0, s);
}

} // anonymous namespace
