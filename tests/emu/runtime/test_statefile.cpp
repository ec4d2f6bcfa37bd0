/*
 * Saves a small registered machine state to files, buffers, streams and in-memory snapshots, loads
 * it back, and checks both the exact bytes and the result codes. A state is a 32-byte header
 * followed by the item data in name order; files hold that data as a zlib stream, the other forms
 * hold it raw. Most tests register a machine_state, save it, scramble the members and load, so
 * that a value seen afterwards can only come from the load. Refused loads are checked for leaving
 * the members scrambled. Registration has to be finished before the first save or load, since an
 * item registered later makes both fail.
 */
#include "emu/runtime/save_test_system.h"

#include "corefile.h"

#include "osd/scratch_folder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "emu/allocation_counter.h"

namespace {

namespace fs = std::filesystem;
using save_test::test_machine;
using bytes = std::vector<u8>;

// A small machine state: bytes, 16-bit words, 32-bit values in two blocks
// with a gap after each, and a 64-bit value.
struct machine_state
{
	u8 a_bytes[5] = { 1, 2, 3, 4, 5 };
	u16 b_words[3] = { 0x1122, 0x3344, 0x5566 };
	// Only the first two values of each row are registered. The 0xeeeeeeee pair after them is the
	// gap that a load must step over.
	u32 c_blocks[2][4] = { { 0xa1a2a3a4, 0xb1b2b3b4, 0xeeeeeeee, 0xeeeeeeee }, { 0xc1c2c3c4, 0xd1d2d3d4, 0xeeeeeeee, 0xeeeeeeee } };
	u64 d_long = 0x0102030405060708;
	// Both counters are raised by the registered callbacks, so tests can tell that a refused
	// operation ran neither. scramble leaves them alone.
	int presaves = 0;
	int postloads = 0;

	void presave() { ++presaves; }
	void postload() { ++postloads; }

	// Overwrites the gaps in c_blocks as well, so a test that wants its own marker in a gap has to
	// set it after this call.
	void scramble()
	{
		std::memset(a_bytes, 0x99, sizeof(a_bytes));
		std::memset(b_words, 0x99, sizeof(b_words));
		for (auto &block : c_blocks)
			for (u32 &v : block)
				v = 0x99999999;
		d_long = 0x9999999999999999;
	}

	// Compares with the initial values above and skips the gaps. It does not fit a test that has
	// changed d_long before saving.
	void expect_saved_values() const
	{
		EXPECT_EQ(bytes(a_bytes, a_bytes + 5), (bytes{ 1, 2, 3, 4, 5 }));
		EXPECT_EQ(b_words[0], 0x1122);
		EXPECT_EQ(b_words[1], 0x3344);
		EXPECT_EQ(b_words[2], 0x5566);
		EXPECT_EQ(c_blocks[0][0], 0xa1a2a3a4U);
		EXPECT_EQ(c_blocks[0][1], 0xb1b2b3b4U);
		EXPECT_EQ(c_blocks[1][0], 0xc1c2c3c4U);
		EXPECT_EQ(c_blocks[1][1], 0xd1d2d3d4U);
		EXPECT_EQ(d_long, 0x0102030405060708U);
	}

	// Samples one value from each of the four items. It holds only if scramble ran since the last
	// successful load.
	void expect_scrambled() const
	{
		EXPECT_EQ(a_bytes[0], 0x99);
		EXPECT_EQ(b_words[2], 0x9999);
		EXPECT_EQ(c_blocks[1][1], 0x99999999U);
		EXPECT_EQ(d_long, 0x9999999999999999U);
	}
};

// the item data of machine_state in name order, as a little-endian host holds it
bytes const state_body = {
	1, 2, 3, 4, 5,
	0x22, 0x11, 0x44, 0x33, 0x66, 0x55,
	0xa4, 0xa3, 0xa2, 0xa1, 0xb4, 0xb3, 0xb2, 0xb1, 0xc4, 0xc3, 0xc2, 0xc1, 0xd4, 0xd3, 0xd2, 0xd1,
	0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01 };

// the same data stored most-significant byte first
bytes const state_body_big_endian = {
	1, 2, 3, 4, 5,
	0x11, 0x22, 0x33, 0x44, 0x55, 0x66,
	0xa1, 0xa2, 0xa3, 0xa4, 0xb1, 0xb2, 0xb3, 0xb4, 0xc1, 0xc2, 0xc3, 0xc4, 0xd1, 0xd2, 0xd3, 0xd4,
	0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08 };

// The last four numbers of each item are the value size, values per block, number of blocks and
// distance between blocks in bytes. For c_blocks, 4, 2, 2, 16 saves 2 * 2 * 4 = 16 bytes and skips
// 8 after each block. All four items make 5 + 6 + 16 + 8 = 35 bytes. The registry is given
// addresses inside state, so state has to outlive its use. Further items must be registered before
// this call, because by default it closes registration.
void register_state(save_state_registry &save, machine_state &state, bool close = true)
{
	// registered out of order on purpose: the data follows name order
	save.register_item(nullptr, "global", nullptr, 0, "d_long", &state.d_long, 8, 1, 1, 8);
	save.register_item(nullptr, "global", nullptr, 0, "c_blocks", state.c_blocks, 4, 2, 2, 16);
	save.register_item(nullptr, "global", nullptr, 0, "a_bytes", state.a_bytes, 1, 5, 1, 5);
	save.register_item(nullptr, "global", nullptr, 0, "b_words", state.b_words, 2, 3, 1, 6);
	save.add_before_save_callback(save_prepost_delegate(VORN_FUNC(machine_state::presave), &state));
	save.add_after_load_callback(save_prepost_delegate(VORN_FUNC(machine_state::postload), &state));
	if (close)
		save.set_registration_open(false);
}

// Builds the expected header by hand, independent of the registry: 8 bytes of magic, version 2,
// the flags, the system name padded with zeros to 18 bytes, and the signature with its lowest byte
// first. The name therefore fills offsets 10 to 27 and the signature 28 to 31, 32 bytes in all.
bytes header_for(char const *system, u32 signature, u8 flags = 0)
{
	bytes header = { 'V', 'O', 'R', 'N', 'S', 'A', 'V', 'E', 2, flags };
	for (int i = 0; i < 18; ++i)
		header.push_back((i < int(std::strlen(system))) ? u8(system[i]) : 0);
	for (int i = 0; i < 4; ++i)
		header.push_back(u8(signature >> (8 * i)));
	return header;
}

bytes zlib_compress(bytes const &data)
{
	// compressBound gives the worst case; compress2 then sets length to the bytes really used, and
	// the buffer is cut to that.
	uLongf length = compressBound(uLong(data.size()));
	bytes result(length);
	EXPECT_EQ(compress2(result.data(), &length, data.data(), uLong(data.size()), 6), Z_OK);
	result.resize(length);
	return result;
}

bytes zlib_uncompress(bytes const &data, std::size_t expected)
{
	// The 16 spare bytes let a stream that is slightly too long still unpack, so the caller's
	// comparison shows the surplus instead of zlib reporting a full buffer. A shorter result is
	// fine too, as length is set to what was unpacked.
	bytes result(expected + 16);
	uLongf length = uLongf(result.size());
	EXPECT_EQ(uncompress(result.data(), &length, data.data(), uLong(data.size())), Z_OK);
	result.resize(length);
	return result;
}

// The first argument is taken by value, so appending to it leaves the caller's vector unchanged.
bytes concat(bytes a, bytes const &b)
{
	a.insert(a.end(), b.begin(), b.end());
	return a;
}

// Supplies each test with a scratch folder and with helpers that move whole files. The host
// helpers bypass the core's file layer, so tests can inspect or forge the bytes on disk without
// the code under test.
class statefile : public ::testing::Test
{
protected:
	std::string path(char const *name) const { return m_scratch.file(name); }

	static bytes read_host_file(std::string const &name)
	{
		std::ifstream in(name, std::ios::binary);
		// Stream buffer iterators pass on every byte, whitespace included. A file that cannot be
		// opened gives an empty vector.
		return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	static void write_host_file(std::string const &name, bytes const &data)
	{
		// Truncation lets a loop reuse one file name without bytes left over from a longer case.
		// The stream is flushed and closed on return, before the load that follows.
		std::ofstream out(name, std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<char const *>(data.data()), std::streamsize(data.size()));
	}

	static state_result save_to(save_state_registry &save, std::string const &name)
	{
		// The file handle lives only inside this function, so it is gone by the time the caller
		// reads the same file back from the host.
		util::core_file::ptr file;
		EXPECT_FALSE(util::core_file::open_file(name, OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file));
		return save.write_state_file(*file);
	}

	static state_result load_from(save_state_registry &save, std::string const &name)
	{
		util::core_file::ptr file;
		EXPECT_FALSE(util::core_file::open_file(name, OPEN_FLAG_FOR_READ, file));
		return save.read_state_file(*file);
	}

	vorn_test::scratch_folder m_scratch;
};


TEST_F(statefile, file_round_trip)
{
	test_machine m(save_test::driver_savetest);
	machine_state state;
	register_state(m.save(), state);
	// 32 bytes of header and 35 of item data make 67. The gaps are not counted.
	ASSERT_EQ(m.save().total_state_size(), 32U + state_body.size());

	std::string const name = path("round.sta");
	EXPECT_EQ(save_to(m.save(), name), state_result::ok);
	EXPECT_EQ(state.presaves, 1);
	EXPECT_EQ(state.postloads, 0);

	// header as it is, then one zlib stream of the item data
	bytes const file = read_host_file(name);
	ASSERT_GT(file.size(), 34U);
	EXPECT_EQ(bytes(file.begin(), file.begin() + 32), header_for("savetest", m.save().layout_crc()));
	// 0x78 0x9c is the usual opening of a zlib stream at the default level, so compression starts
	// right after the header.
	EXPECT_EQ(file[32], 0x78);
	EXPECT_EQ(file[33], 0x9c);
	EXPECT_EQ(zlib_uncompress(bytes(file.begin() + 32, file.end()), state_body.size()), state_body);

	// loading puts every registered byte back and leaves the gaps alone
	state.scramble();
	// This marker is set after scramble and is never saved. If the load copied whole rows instead
	// of the two registered values, it would be lost.
	state.c_blocks[0][2] = 0x12345678;
	EXPECT_EQ(load_from(m.save(), name), state_result::ok);
	state.expect_saved_values();
	EXPECT_EQ(state.c_blocks[0][2], 0x12345678U);
	EXPECT_EQ(state.c_blocks[1][3], 0x99999999U);
	EXPECT_EQ(state.postloads, 1);
	EXPECT_EQ(state.presaves, 1);
}

TEST_F(statefile, longest_system_name)
{
	// A 16-character name still leaves two zero bytes in the 18-byte field: it starts at offset
	// 10, ends at 25, and 26 and 27 stay zero.
	test_machine m(save_test::driver_longname);
	machine_state state;
	register_state(m.save(), state);
	std::string const name = path("long.sta");
	EXPECT_EQ(save_to(m.save(), name), state_result::ok);
	bytes const file = read_host_file(name);
	ASSERT_GE(file.size(), 32U);
	EXPECT_EQ(std::string(file.begin() + 10, file.begin() + 26), "sixteencharsname");
	EXPECT_EQ(file[26], 0);
	EXPECT_EQ(file[27], 0);
	state.scramble();
	EXPECT_EQ(load_from(m.save(), name), state_result::ok);
	state.expect_saved_values();
}

TEST_F(statefile, foreign_headers_are_refused)
{
	test_machine m(save_test::driver_savetest);
	machine_state state;
	register_state(m.save(), state);
	u32 const signature = m.save().layout_crc();
	// The body is valid in every case below, so a refusal can only come from the header.
	bytes const body = zlib_compress(state_body);

	struct header_case { char const *what; bytes header; };
	bytes bad_magic = header_for("savetest", signature);
	bad_magic[4] = 's';
	bytes old_version = header_for("savetest", signature);
	old_version[8] = 1;
	// Each header differs from a good one in a single field. The name "savetes" checks that a mere
	// prefix of the system name does not match, and signature ^ 1 that one wrong bit is enough.
	header_case const cases[] = {
		{ "magic", bad_magic },
		{ "version", old_version },
		{ "system", header_for("nosave", signature) },
		{ "system prefix", header_for("savetes", signature) },
		{ "signature", header_for("savetest", signature ^ 1) },
	};
	for (auto const &c : cases)
	{
		std::string const name = path("foreign.sta");
		write_host_file(name, concat(c.header, body));
		state.scramble();
		EXPECT_EQ(load_from(m.save(), name), state_result::header_mismatch) << c.what;
		// The header has to be judged before any item is written and before the after-load
		// callback runs.
		state.expect_scrambled();
		EXPECT_EQ(state.postloads, 0);
	}

	// other flag bits are ignored
	std::string const name = path("flags.sta");
	// 0xfd sets every flag except 0x02, the one that marks big-endian data, so this body is still
	// read as little-endian.
	write_host_file(name, concat(header_for("savetest", signature, 0xfd), body));
	EXPECT_EQ(load_from(m.save(), name), state_result::ok);
	state.expect_saved_values();
}

TEST_F(statefile, changed_layouts_are_refused)
{
	std::string const name = path("layout.sta");
	{
		test_machine m(save_test::driver_savetest);
		machine_state state;
		register_state(m.save(), state);
		ASSERT_EQ(save_to(m.save(), name), state_result::ok);
	}

	// an item added, renamed or resized: another signature
	for (int change = 0; change < 3; ++change)
	{
		test_machine m(save_test::driver_savetest);
		machine_state state;
		u8 extra = 0;
		// Each pass registers one extra one-byte item beside the usual four: a new name, a name
		// one letter off, or the name a_bytes under index 1 instead of 0. It has to come before
		// register_state, which closes registration.
		if (change == 0)
			m.save().register_item(nullptr, "global", nullptr, 0, "e_extra", &extra, 1, 1, 1, 1);
		else if (change == 1)
			m.save().register_item(nullptr, "global", nullptr, 0, "a_bytez", &extra, 1, 1, 1, 1);
		else
			m.save().register_item(nullptr, "global", nullptr, 1, "a_bytes", &extra, 1, 1, 1, 1);
		register_state(m.save(), state);
		state.scramble();
		EXPECT_EQ(load_from(m.save(), name), state_result::header_mismatch) << change;
		state.expect_scrambled();
	}
	{
		test_machine m(save_test::driver_savetest);
		machine_state state;
		// Here a_bytes is the only item and has 4 values instead of 5.
		m.save().register_item(nullptr, "global", nullptr, 0, "a_bytes", state.a_bytes, 1, 4, 1, 4);
		m.save().set_registration_open(false);
		EXPECT_EQ(load_from(m.save(), name), state_result::header_mismatch);
	}

	// a state of another system with the same items
	{
		// The items are the same as in the saved file, but its header names another system, which
		// is enough for a refusal.
		test_machine m(save_test::driver_nosave);
		machine_state state;
		register_state(m.save(), state);
		EXPECT_EQ(load_from(m.save(), name), state_result::header_mismatch);
	}
}

TEST_F(statefile, big_endian_data_is_swapped)
{
	test_machine m(save_test::driver_savetest);
	machine_state state;
	register_state(m.save(), state);
	std::string const name = path("big.sta");
	// Flag 0x02 declares the body to be big-endian. The load must swap by value size: the bytes
	// 0x11 0x22 become the word 0x1122, eight bytes are reversed for d_long, and a_bytes stays as
	// it is.
	write_host_file(name, concat(header_for("savetest", m.save().layout_crc(), 0x02), zlib_compress(state_body_big_endian)));
	state.scramble();
	EXPECT_EQ(load_from(m.save(), name), state_result::ok);
	state.expect_saved_values();
	EXPECT_EQ(state.c_blocks[0][2], 0x99999999U);   // gaps are not swapped either
}

TEST_F(statefile, no_items_accept_any_signature)
{
	test_machine m(save_test::driver_savetest);
	m.save().set_registration_open(false);
	std::string const name = path("empty.sta");
	EXPECT_EQ(save_to(m.save(), name), state_result::ok);
	bytes const file = read_host_file(name);
	ASSERT_GE(file.size(), 32U);
	// With nothing registered, the signature at offsets 28 to 31 is written as zero.
	EXPECT_EQ(bytes(file.begin() + 28, file.begin() + 32), (bytes{ 0, 0, 0, 0 }));

	// The signature is not compared when there are no items, so an arbitrary one loads. The body
	// is still a proper zlib stream, of no bytes.
	write_host_file(name, concat(header_for("savetest", 0x12345678), zlib_compress(bytes())));
	EXPECT_EQ(load_from(m.save(), name), state_result::ok);
}

TEST_F(statefile, damaged_files_change_nothing)
{
	test_machine m(save_test::driver_savetest);
	machine_state state;
	register_state(m.save(), state);
	std::string const name = path("good.sta");
	ASSERT_EQ(save_to(m.save(), name), state_result::ok);
	bytes const good = read_host_file(name);

	struct damage_case { char const *what; bytes file; };
	bytes flipped = good;
	// Starts past the 32-byte header and the two opening bytes of the zlib stream, so the file
	// still looks right and the damage shows only while unpacking.
	for (std::size_t i = 36; i < flipped.size(); i += 2)
		flipped[i] ^= 0xa5;
	bytes bad_checksum = good;
	// The stream ends with a checksum of the unpacked data. Changing its last byte leaves all 35
	// bytes readable but wrong by the checksum.
	bad_checksum.back() ^= 0x01;
	// Where a full header is present it is a good one, so the result has to be read_failed and not
	// header_mismatch. The last two cases are intact zlib streams of 36 and 34 bytes where the
	// layout needs exactly 35.
	damage_case const cases[] = {
		{ "empty", bytes() },
		{ "short header", bytes(good.begin(), good.begin() + 31) },
		{ "header only", bytes(good.begin(), good.begin() + 32) },
		{ "truncated data", bytes(good.begin(), good.begin() + 32 + (good.size() - 32) / 2) },
		{ "corrupt data", flipped },
		{ "corrupt checksum", bad_checksum },
		{ "no checksum", bytes(good.begin(), good.end() - 4) },
		{ "more data", concat(bytes(good.begin(), good.begin() + 32), zlib_compress(concat(state_body, bytes{ 0 }))) },
		{ "too little data", concat(bytes(good.begin(), good.begin() + 32), zlib_compress(bytes(state_body.begin(), state_body.end() - 1))) },
	};
	for (auto const &c : cases)
	{
		std::string const damaged = path("damaged.sta");
		write_host_file(damaged, c.file);
		state.scramble();
		EXPECT_EQ(load_from(m.save(), damaged), state_result::read_failed) << c.what;
		// Some of these files unpack partly or even wholly before the error shows, so the items
		// may be written only after the entire stream has been accepted.
		state.expect_scrambled();
		EXPECT_EQ(state.postloads, 0) << c.what;
	}
}

TEST_F(statefile, saving_keeps_the_previous_file_until_done)
{
	test_machine m(save_test::driver_savetest);
	machine_state state;
	register_state(m.save(), state);
	std::string const name = path("sub/keep.sta");

	std::error_condition open_error;
	EXPECT_EQ(m.save().save_state_to_path(name, open_error), state_result::ok);
	EXPECT_FALSE(open_error);
	bytes const first = read_host_file(name);
	// the state is written beside the file under the name and an attempt,
	// and takes the file's name once complete
	auto const temporary = [&name] (unsigned attempt) { return name + "." + std::to_string(attempt) + ".tmp"; };
	EXPECT_FALSE(fs::exists(temporary(0)));

	// a save that cannot complete leaves the good file as it was: every
	// name beside it is held by a folder, which stays
	state.d_long = 42;
	// Each possible temporary name is taken by a folder, and the blocker inside keeps that folder
	// from being empty, so it cannot be removed as an empty one.
	for (unsigned attempt = 0; attempt < OSD_BESIDE_ATTEMPTS; ++attempt)
		fs::create_directories(temporary(attempt) + "/blocker");
	EXPECT_EQ(m.save().save_state_to_path(name, open_error), state_result::write_failed);
	EXPECT_EQ(open_error, osd_beside_held_error(false));
	// d_long is already 42 in memory, so equal bytes prove that the failed save did not reach the
	// file.
	EXPECT_EQ(read_host_file(name), first);
	EXPECT_TRUE(fs::exists(temporary(OSD_BESIDE_ATTEMPTS - 1) + "/blocker"));

	// one name free: the save goes under it, and the folders stay
	fs::remove_all(temporary(7));
	EXPECT_EQ(m.save().save_state_to_path(name, open_error), state_result::ok);
	EXPECT_NE(read_host_file(name), first);
	// The temporary file has been renamed to the final name, so nothing is left under attempt 7.
	EXPECT_FALSE(fs::exists(temporary(7)));
	EXPECT_TRUE(fs::is_directory(temporary(0)));
	for (unsigned attempt = 0; attempt < OSD_BESIDE_ATTEMPTS; ++attempt)
		fs::remove_all(temporary(attempt));
	state.scramble();
	EXPECT_EQ(load_from(m.save(), name), state_result::ok);
	// The saved d_long was 42, not the initial value, so expect_saved_values would fail here.
	EXPECT_EQ(state.d_long, 42U);
}

TEST_F(statefile, late_registration_touches_nothing)
{
	test_machine m(save_test::driver_nosave);
	machine_state state;
	register_state(m.save(), state);
	std::string const good_name = path("before.sta");
	ASSERT_EQ(save_to(m.save(), good_name), state_result::ok);

	u8 late = 0;
	// Registration was closed by register_state, so this item is counted as late. From here on
	// every save and load on this registry is refused.
	m.save().register_item(nullptr, "global", nullptr, 0, "late", &late, 1, 1, 1, 1);
	ASSERT_EQ(m.save().late_item_count(), 1);

	std::string const name = path("late.sta");
	write_host_file(name, bytes{ 1, 2, 3 });
	EXPECT_EQ(save_to(m.save(), name), state_result::late_registration);
	state.scramble();
	EXPECT_EQ(load_from(m.save(), good_name), state_result::late_registration);
	state.expect_scrambled();

	std::error_condition open_error;
	EXPECT_EQ(m.save().save_state_to_path(good_name, open_error), state_result::late_registration);
	EXPECT_FALSE(fs::exists(good_name + "." + std::to_string(::getpid()) + ".tmp"));

	// The 0x77 filling would reveal any byte written by a refused save.
	bytes buffer(m.save().total_state_size(), 0x77);
	EXPECT_EQ(m.save().write_to_buffer(buffer.data(), buffer.size()), state_result::late_registration);
	EXPECT_EQ(buffer, bytes(buffer.size(), 0x77));
	// The buffer holds no valid header, yet the result is late_registration: the late items are
	// checked before the data is looked at.
	EXPECT_EQ(m.save().read_buffer_span(buffer.data(), buffer.size()), state_result::late_registration);
	std::istringstream stream(std::string(buffer.begin(), buffer.end()));
	EXPECT_EQ(m.save().read_from_stream(stream), state_result::late_registration);
	memory_snapshot snapshot(m.save());
	EXPECT_EQ(snapshot.capture(), state_result::late_registration);
	// The one call came from the good save at the start. The refused ones must stop before the
	// before-save callback.
	EXPECT_EQ(state.presaves, 1);
	state.expect_scrambled();
}

TEST_F(statefile, buffers)
{
	test_machine m(save_test::driver_savetest);
	machine_state state;
	register_state(m.save(), state);
	u64 const total = m.save().total_state_size();
	bytes const expected = concat(header_for("savetest", m.save().layout_crc()), state_body);

	// only the exact length is written
	for (u64 length : { total - 1, total + 1 })
	{
		// One byte larger than a state, so that the length total + 1 still lies within the vector.
		bytes buffer(total + 1, 0x77);
		EXPECT_EQ(m.save().write_to_buffer(buffer.data(), length), state_result::write_failed);
		EXPECT_EQ(buffer, bytes(total + 1, 0x77));
	}
	bytes buffer(total, 0);
	EXPECT_EQ(m.save().write_to_buffer(buffer.data(), total), state_result::ok);
	EXPECT_EQ(buffer, expected);
	EXPECT_EQ(state.presaves, 1);

	// reading: the exact length, and all of it within the span
	state.scramble();
	// Four ways to fall short: a length one below the state, a span ending inside the header, a
	// span ending one byte before the data does, and no buffer at all. None may change an item or
	// run a callback.
	EXPECT_EQ(m.save().read_buffer_span(buffer.data(), total - 1), state_result::read_failed);
	EXPECT_EQ(m.save().read_from_buffer(total, buffer.data(), buffer.data() + 31), state_result::read_failed);
	EXPECT_EQ(m.save().read_from_buffer(total, buffer.data(), buffer.data() + total - 1), state_result::read_failed);
	EXPECT_EQ(m.save().read_buffer_span(nullptr, total), state_result::read_failed);
	state.expect_scrambled();
	EXPECT_EQ(m.save().read_buffer_span(buffer.data(), total), state_result::ok);
	state.expect_saved_values();
	EXPECT_EQ(state.postloads, 1);

	bytes wrong = buffer;
	// Offset 12 is the third letter of the system name in the header.
	wrong[12] = 'x';
	state.scramble();
	EXPECT_EQ(m.save().read_buffer_span(wrong.data(), total), state_result::header_mismatch);
	state.expect_scrambled();

	bytes swapped = concat(header_for("savetest", m.save().layout_crc(), 0x02), state_body_big_endian);
	// The members are still scrambled from before the refused read, so the values checked next
	// come from this buffer.
	EXPECT_EQ(m.save().read_buffer_span(swapped.data(), total), state_result::ok);
	state.expect_saved_values();
}

TEST_F(statefile, streams_and_snapshots)
{
	test_machine m(save_test::driver_savetest);
	machine_state state;
	register_state(m.save(), state);
	bytes const expected = concat(header_for("savetest", m.save().layout_crc()), state_body);

	memory_snapshot snapshot(m.save());
	EXPECT_EQ(snapshot.capture(), state_result::ok);
	EXPECT_EQ(state.presaves, 1);
	std::vector<char> const &data = snapshot.stream().contents();
	EXPECT_EQ(bytes(data.begin(), data.end()), expected);
	// Kept to show later that a second capture writes into the same memory.
	char const *const storage = data.data();

	state.scramble();
	// Reading begins at the current position of the stream, so it has to be rewound before each
	// load from a snapshot.
	snapshot.stream().seekg(0);
	EXPECT_EQ(m.save().read_from_stream(snapshot.stream()), state_result::ok);
	state.expect_saved_values();
	EXPECT_EQ(state.postloads, 1);

	// a second capture reuses the storage and overwrites from the start;
	// neither it nor a second load allocates
	state.d_long = 7;
	// The first capture and load have already set up the storage they need. Anything that
	// allocates between here and the comparison below would count against them, so keep other work
	// out of this stretch.
	std::size_t const allocations_before = allocation_count;
	EXPECT_EQ(snapshot.capture(), state_result::ok);
	// A value different from the captured 7, so that finding 7 afterwards proves the load took
	// place.
	state.d_long = 8;
	snapshot.stream().seekg(0);
	EXPECT_EQ(m.save().read_from_stream(snapshot.stream()), state_result::ok);
	EXPECT_EQ(allocation_count, allocations_before);
	EXPECT_EQ(state.d_long, 7U);
	EXPECT_EQ(snapshot.stream().contents().data(), storage);
	// An unchanged size shows that the second capture did not append to the first.
	EXPECT_EQ(snapshot.stream().contents().size(), expected.size());

	// a short stream is refused before anything is applied
	std::istringstream short_stream(std::string(expected.begin(), expected.end() - 1));
	state.scramble();
	EXPECT_EQ(m.save().read_from_stream(short_stream), state_result::read_failed);
	state.expect_scrambled();
	// 20 bytes end in the middle of the system name, so not even the header is complete.
	std::istringstream tiny(std::string(expected.begin(), expected.begin() + 20));
	EXPECT_EQ(m.save().read_from_stream(tiny), state_result::read_failed);
	std::istringstream whole(std::string(expected.begin(), expected.end()));
	EXPECT_EQ(m.save().read_from_stream(whole), state_result::ok);
	state.expect_saved_values();
}

// Items added to the layout as optional: a state written before them (the
// layout without them, its signature and size) still loads, in every form a
// state takes, and leaves them as they are; one written with them holds
// them.  Any other change of the layout is still refused.
TEST_F(statefile, states_without_the_optional_items_still_load)
{
	std::string const old_name = path("old.sta");
	bytes old_buffer;
	{
		test_machine m(save_test::driver_savetest);
		machine_state state;
		register_state(m.save(), state);
		ASSERT_EQ(save_to(m.save(), old_name), state_result::ok);
		// This is the layout without optional items, so the buffer has 67 bytes. The machine is
		// then destroyed and only the file and the buffer are kept.
		old_buffer.resize(std::size_t(m.save().total_state_size()));
		ASSERT_EQ(m.save().write_to_buffer(old_buffer.data(), old_buffer.size()), state_result::ok);
	}

	test_machine m(save_test::driver_savetest);
	machine_state state;
	// named to sort between the others, so that the data after it moves
	u16 rows[3] = { 0xaaaa, 0xbbbb, 0xcccc };
	u8 count = 3;
	m.save().save_optional_pointer(nullptr, "global", nullptr, 0, rows, 3, "b_rows");
	// The name order becomes a_bytes, b_rows, b_words, c_blocks, c_count, d_long. An old state has
	// neither b_rows nor c_count, so its data lies at other offsets than in the new layout.
	m.save().save_optional_item(nullptr, "global", nullptr, 0, count, "c_count", save_range::between(0, 3));
	register_state(m.save(), state);
	// Passing false leaves out the optional items: 67 bytes against 74, the difference being three
	// 2-byte rows and one count.
	EXPECT_EQ(m.save().total_state_size(false), 32U + state_body.size());
	EXPECT_EQ(m.save().total_state_size(), 32U + state_body.size() + 7U);
	EXPECT_NE(m.save().layout_crc(), m.save().layout_crc(false));

	// the old state by file, buffer and stream: the optional items stay
	struct load_case { char const *what; std::function<state_result ()> load; };
	// The stream is built anew inside its function, so each call reads from the start.
	load_case const cases[] = {
		{ "file", [&] { return load_from(m.save(), old_name); } },
		{ "buffer", [&] { return m.save().read_buffer_span(old_buffer.data(), old_buffer.size()); } },
		{ "stream", [&] { std::istringstream in(std::string(old_buffer.begin(), old_buffer.end())); return m.save().read_from_stream(in); } },
	};
	for (auto const &c : cases)
	{
		state.scramble();
		// scramble does not reach count or rows. The 2 set here has to survive, as the old state
		// has no value for it.
		count = 2;
		EXPECT_EQ(c.load(), state_result::ok) << c.what;
		state.expect_saved_values();
		EXPECT_EQ(count, 2) << c.what;
		EXPECT_EQ(rows[0], 0xaaaa) << c.what;
	}
	// an old state of another length is refused
	EXPECT_EQ(m.save().read_buffer_span(old_buffer.data(), old_buffer.size() - 1), state_result::read_failed);

	// a new state holds them
	std::string const new_name = path("new.sta");
	count = 1;
	rows[2] = 0x1234;
	ASSERT_EQ(save_to(m.save(), new_name), state_result::ok);
	state.scramble();
	count = 0;
	rows[2] = 0;
	EXPECT_EQ(load_from(m.save(), new_name), state_result::ok);
	state.expect_saved_values();
	EXPECT_EQ(count, 1);
	EXPECT_EQ(rows[2], 0x1234);

	// a new state's optional values are checked like any other
	bytes wide(std::size_t(m.save().total_state_size()));
	ASSERT_EQ(m.save().write_to_buffer(wide.data(), wide.size()), state_result::ok);
	// The sum is offset 65, and 8 bytes of d_long follow it up to the full 74. The value 4 lies
	// outside the range 0 to 3 given at registration, while header and length stay right.
	wide[32 + 5 + 6 + 6 + 16] = 4;   // c_count, after a_bytes, b_rows, b_words and c_blocks
	count = 1;
	EXPECT_EQ(m.save().read_buffer_span(wide.data(), wide.size()), state_result::read_failed);
	EXPECT_EQ(count, 1);

	// the old state is refused by a layout that changed otherwise too
	test_machine other(save_test::driver_savetest);
	machine_state other_state;
	u8 extra = 0;
	other.save().save_optional_item(nullptr, "global", nullptr, 0, count, "c_count");
	// e_extra is not optional, so it belongs to this layout even when the optional count is left
	// out. Neither signature then fits the old file.
	other.save().register_item(nullptr, "global", nullptr, 0, "e_extra", &extra, 1, 1, 1, 1);
	register_state(other.save(), other_state);
	other_state.scramble();
	EXPECT_EQ(load_from(other.save(), old_name), state_result::header_mismatch);
	other_state.expect_scrambled();
}

// A generation of optional items written on demand: a state holds its
// items only when a before-save callback asks for them, in files and
// snapshots alike, and every other state keeps the smaller layout of the
// generations before it (its signature and size); each state asks anew.
// A buffer of the layout's full size holds every generation.  Both load.
TEST_F(statefile, a_generation_on_demand_is_written_only_when_asked_for)
{
	test_machine m(save_test::driver_savetest);
	machine_state state;
	u8 count = 0;
	u16 rows[3] = { 0xaaaa, 0xbbbb, 0xcccc };
	bool ask = false;
	m.save().save_optional_item(nullptr, "global", nullptr, 0, count, "b_count");
	// The final 2 puts the rows in the second generation, while b_count stays in the first. The
	// ordinary state thus has 32 + 35 + 1 = 68 bytes and the full one 74.
	m.save().save_optional_pointer(nullptr, "global", nullptr, 0, rows, 3, "b_rows", save_range(), 2);
	m.save().set_generation_on_demand(2);
	// The function reads ask by reference each time a state is saved, so the loop below can switch
	// the request without registering anything again.
	m.save().add_before_save_callback(save_prepost_delegate([&] { if (ask) m.save().write_generation(2); }, "ask"));
	register_state(m.save(), state);
	ASSERT_EQ(m.save().ordinary_generations(), 1);
	u64 const ordinary = 32U + state_body.size() + 1U;
	EXPECT_EQ(m.save().total_state_size(1), ordinary);
	EXPECT_EQ(m.save().total_state_size(), ordinary + 6U);

	auto const header_signature = [] (bytes const &data)
	{
		return u32(data[28]) | (u32(data[29]) << 8) | (u32(data[30]) << 16) | (u32(data[31]) << 24);
	};
	auto const file_bytes = [&] (std::string const &name)
	{
		bytes const file = read_host_file(name);
		// Unpacking the body brings a file into the same raw form as a snapshot, so that the two
		// can be compared byte for byte.
		bytes const body = zlib_uncompress(bytes(file.begin() + 32, file.end()), std::size_t(m.save().total_state_size()));
		return concat(bytes(file.begin(), file.begin() + 32), body);
	};
	struct write_case { char const *what; bool ask; };
	// The third case follows one that did ask. It fails if a request carries over into the next
	// state.
	for (write_case const c : { write_case{ "not asked", false }, write_case{ "asked", true }, write_case{ "not asked again", false } })
	{
		ask = c.ask;
		u64 const size = c.ask ? m.save().total_state_size() : ordinary;
		u32 const signature = c.ask ? m.save().layout_crc() : m.save().layout_crc(1);

		std::string const name = path("demand.sta");
		count = 7;
		rows[1] = 0x1234;
		ASSERT_EQ(save_to(m.save(), name), state_result::ok) << c.what;
		bytes const file = file_bytes(name);
		EXPECT_EQ(file.size(), size) << c.what;
		EXPECT_EQ(header_signature(file), signature) << c.what;

		memory_snapshot snapshot(m.save());
		ASSERT_EQ(snapshot.capture(), state_result::ok) << c.what;
		EXPECT_EQ(snapshot.size(), size) << c.what;
		// Only the first size() bytes are compared, since the stored contents are not assumed to
		// end there.
		EXPECT_EQ(bytes(snapshot.stream().contents().begin(), snapshot.stream().contents().begin() + std::ptrdiff_t(size)), file) << c.what;

		// each loads; the rows only from a state that holds them
		for (int form = 0; form < 2; form++)
		{
			state.scramble();
			count = 0;
			rows[1] = 0;
			snapshot.stream().seekg(0);
			EXPECT_EQ(form == 0 ? load_from(m.save(), name) : m.save().read_from_stream(snapshot.stream()), state_result::ok) << c.what;
			state.expect_saved_values();
			EXPECT_EQ(count, 7) << c.what;
			// The row was cleared before the load, so 0 means that the state did not hold it and
			// the load left it alone.
			EXPECT_EQ(rows[1], c.ask ? 0x1234 : 0) << c.what;
			EXPECT_EQ(m.save().read_buffer_span(file.data(), file.size()), state_result::ok) << c.what;
		}
	}

	// a buffer of the full size holds every generation, asked for or not
	ask = false;
	rows[1] = 0x5678;
	// Here the length decides: a full-size buffer takes the rows and the full signature although
	// ask is false.
	bytes buffer(std::size_t(m.save().total_state_size()));
	ASSERT_EQ(m.save().write_to_buffer(buffer.data(), buffer.size()), state_result::ok);
	EXPECT_EQ(header_signature(buffer), m.save().layout_crc());
	rows[1] = 0;
	EXPECT_EQ(m.save().read_buffer_span(buffer.data(), buffer.size()), state_result::ok);
	EXPECT_EQ(rows[1], 0x5678);
	// a span between the two sizes is neither
	EXPECT_EQ(m.save().read_buffer_span(buffer.data(), ordinary + 2U), state_result::read_failed);
}

TEST_F(statefile, load_checks_refuse_unusable_values)
{
	// a device whose saved bank number selects one of four banks
	struct banked_device
	{
		u8 bank = 0;
		u8 banks[4][2] = { };
		// Derived from bank and not registered, so a load cannot restore it. postload has to work
		// it out again.
		u8 const *current = banks[0];
		int postloads = 0;

		// An empty string accepts the loaded values; any other text refuses them and becomes the
		// load error.
		std::string check() const
		{
			if (bank >= 4)
				return "bank " + std::to_string(bank) + " out of range";
			return std::string();
		}
		// Indexes banks without a test of its own, so it depends on check having refused a bank of
		// 4 or more beforehand.
		void postload() { current = banks[bank]; ++postloads; }
	};

	test_machine m(save_test::driver_savetest);
	banked_device dev;
	machine_state state;
	m.save().register_item(nullptr, "banked", ":dev", 0, "bank", &dev.bank, 1, 1, 1, 1);
	m.save().add_load_check_callback(save_check_delegate(VORN_FUNC(banked_device::check), &dev));
	m.save().add_after_load_callback(save_prepost_delegate(VORN_FUNC(banked_device::postload), &dev));
	register_state(m.save(), state);

	u64 const total = m.save().total_state_size();
	bytes buffer(total);
	dev.bank = 2;
	ASSERT_EQ(m.save().write_to_buffer(buffer.data(), total), state_result::ok);

	// the item "banked/:dev/0/bank" sorts first: its byte follows the header
	bytes hostile = buffer;
	// Only the value changes. Header, signature and length stay valid, which leaves the load check
	// as the one thing that can refuse this state.
	hostile[32] = 200;
	std::string const name = path("hostile.sta");
	write_host_file(name, concat(bytes(hostile.begin(), hostile.begin() + 32), zlib_compress(bytes(hostile.begin() + 32, hostile.end()))));

	// Bank 1 is neither the saved 2 nor the forged 200, so a partly applied load would show in
	// bank or in current.
	dev.bank = 1;
	dev.current = dev.banks[1];
	state.scramble();
	for (int pass = 0; pass < 2; ++pass)
	{
		state_result const result = pass ? load_from(m.save(), name) : m.save().read_buffer_span(hostile.data(), total);
		EXPECT_EQ(result, state_result::read_failed);
		// check reads bank from the device itself and its message names 200, so the loaded value
		// was in place while it ran. The refused load must therefore put the old values back.
		EXPECT_EQ(dev.bank, 1);                // the machine keeps its state
		EXPECT_EQ(dev.current, dev.banks[1]);
		state.expect_scrambled();
		EXPECT_EQ(dev.postloads, 0);
		EXPECT_EQ(m.save().last_load_error(), "bank 200 out of range");
	}
	EXPECT_EQ(m.log.back(), "State refused: bank 200 out of range\n");

	EXPECT_EQ(m.save().read_buffer_span(buffer.data(), total), state_result::ok);
	EXPECT_EQ(dev.bank, 2);
	EXPECT_EQ(dev.current, dev.banks[2]);
	EXPECT_EQ(dev.postloads, 1);
	// A successful load also clears the message left by the refused one.
	EXPECT_TRUE(m.save().last_load_error().empty());
	state.expect_saved_values();
}

} // anonymous namespace
