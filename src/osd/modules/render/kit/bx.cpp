// The kit's base library: projection matrices and the file reader.

#include "bx.h"

#include <cstring>

namespace bx {

// Opposite planes must differ, since each pair's difference is a divisor.
void mtxOrtho(float *result, float left, float right, float bottom, float top, float near_plane, float far_plane,
		float offset, bool homogeneous_ndc, Handedness::Enum handedness)
{
	// x and y map to -1..1; depth to -1..1 or 0..1; column-major, the
	// translation in elements 12 to 14
	float const depth_scale = (homogeneous_ndc ? 2.0f : 1.0f) / (far_plane - near_plane);
	// Puts the near plane at the low end of the range: near 0 and far 100 give offset -1 and scale
	// 0.02 for -1..1, or 0 and 0.01 for 0..1.
	float const depth_offset = homogeneous_ndc ? (near_plane + far_plane) / (near_plane - far_plane) : near_plane / (near_plane - far_plane);
	std::memset(result, 0, sizeof(float) * 16);
	result[0] = 2.0f / (right - left);
	result[5] = 2.0f / (top - bottom);
	// Right-handed views look down negative z, so only the sign flips; z = -near_plane then gets
	// the same depth.
	result[10] = (handedness == Handedness::Left) ? depth_scale : -depth_scale;
	// The caller's offset is added after scaling, so it is in -1..1 units, not in those of left
	// and right.
	result[12] = (left + right) / (left - right) + offset;
	result[13] = (top + bottom) / (bottom - top);
	result[14] = depth_offset;
	result[15] = 1.0f;
}

void mtxMul(float *result, float const *a, float const *b)
{
	// Built in a local array so that result may be the same matrix as a or b.
	float out[16];
	for (int column = 0; column < 4; ++column)
		for (int row = 0; row < 4; ++row)
		{
			float sum = 0.0f;
			for (int k = 0; k < 4; ++k)
				sum += a[k * 4 + row] * b[column * 4 + k];
			out[column * 4 + row] = sum;
		}
	std::memcpy(result, out, sizeof(out));
}

bool FileReader::open(char const *path, Error *error)
{
	// Reopening must not leak the earlier file; after a failed open the reader is left closed.
	close();
	m_file = path ? std::fopen(path, "rb") : nullptr;
	if (!m_file && error)
		error->setError();
	return m_file != nullptr;
}

void FileReader::close()
{
	if (m_file)
		std::fclose(m_file);
	// Lets close run again, as the destructor does.
	m_file = nullptr;
}

std::int64_t FileReader::seek(std::int64_t offset, Whence::Enum whence)
{
	if (!m_file)
		return -1;
	int const origin = (whence == Whence::Begin) ? SEEK_SET : (whence == Whence::End) ? SEEK_END : SEEK_CUR;
	if (std::fseek(m_file, long(offset), origin) != 0)
		return -1;
	return std::ftell(m_file);
}

std::int32_t FileReader::read(void *data, std::int32_t size, Error *error)
{
	if (!m_file || (size <= 0))
		return 0;
	std::size_t const got = std::fread(data, 1, std::size_t(size), m_file);
	// A short read at the end of the file is not an error; only a stream failure is.
	if ((got < std::size_t(size)) && error && std::ferror(m_file))
		error->setError();
	return std::int32_t(got);
}

} // namespace bx
