// The kit's base library: the orthographic projection the views use, the
// matrix product the OpenGL back end takes the view-projection from, and the
// file reader the shader loader reads with.

#include "osd/scratch_folder.h"

#include "modules/render/kit/bx.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(kit_ortho, maps_the_window_corners_and_depth_range)
{
	// left 0, right 4, bottom 2, top 0, near 0, far 100
	float m[16];
	bx::mtxOrtho(m, 0.0f, 4.0f, 2.0f, 0.0f, 0.0f, 100.0f, 0.0f, false);
	float const expected[16] = { 0.5f, 0, 0, 0, 0, -1.0f, 0, 0, 0, 0, 0.01f, 0, -1.0f, 1.0f, 0, 1.0f };
	for (int i = 0; i < 16; ++i)
		EXPECT_FLOAT_EQ(expected[i], m[i]) << "element " << i;

	// homogeneous depth takes near to -1; right-handed turns depth round
	bx::mtxOrtho(m, 0.0f, 4.0f, 2.0f, 0.0f, 0.0f, 100.0f, 0.0f, true);
	EXPECT_FLOAT_EQ(0.02f, m[10]);
	EXPECT_FLOAT_EQ(-1.0f, m[14]);
	bx::mtxOrtho(m, 0.0f, 4.0f, 2.0f, 0.0f, 0.0f, 100.0f, 0.5f, false, bx::Handedness::Right);
	EXPECT_FLOAT_EQ(-0.01f, m[10]);
	EXPECT_FLOAT_EQ(-0.5f, m[12]);
}

TEST(kit_matrix, multiplies_column_major)
{
	// a translation by (3, 0) after scaling x by 2: x = 1 goes to 5
	float const scale[16] = { 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
	float const move[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1 };
	float m[16];
	bx::mtxMul(m, move, scale);
	EXPECT_FLOAT_EQ(2.0f, m[0]);
	EXPECT_FLOAT_EQ(3.0f, m[12]);
	EXPECT_FLOAT_EQ(5.0f, m[0] * 1.0f + m[12]);
	bx::mtxMul(m, scale, move);
	EXPECT_FLOAT_EQ(6.0f, m[12]);
}

TEST(kit_file_reader, gives_size_and_bytes_and_reports_a_missing_file)
{
	vorn_test::scratch_folder folder;
	folder.write("shader.bin", std::string("abc\0def", 7));
	bx::FileReader reader;
	bx::Error error;
	ASSERT_TRUE(reader.open(folder.file("shader.bin").c_str(), &error));
	EXPECT_TRUE(error.isOk());
	EXPECT_EQ(7, reader.seek(0, bx::Whence::End));
	EXPECT_EQ(0, reader.seek(0, bx::Whence::Begin));
	char buffer[16] = {};
	EXPECT_EQ(7, reader.read(buffer, sizeof(buffer), &error));
	EXPECT_EQ(std::string("abc\0def", 7), std::string(buffer, 7));
	EXPECT_EQ(0, reader.read(buffer, 4, &error));
	reader.close();
	EXPECT_EQ(-1, reader.seek(0, bx::Whence::End));

	EXPECT_FALSE(reader.open(folder.file("missing.bin").c_str(), &error));
	EXPECT_FALSE(error.isOk());
}

} // anonymous namespace
