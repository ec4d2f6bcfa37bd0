// The base library of the rendering kit: the orthographic projection the
// views use and a plain file reader.
#pragma once

#include <cstdint>
#include <cstdio>

namespace bx {

// an allocator the kit's callers may name; the kit's own is plain new/delete
struct AllocatorI
{
	virtual ~AllocatorI() = default;
};

struct Handedness
{
	enum Enum { Right, Left };
};

// a column-major 4 x 4 orthographic projection; homogeneous_ndc maps depth
// to -1..1 (OpenGL), otherwise to 0..1
void mtxOrtho(float *result, float left, float right, float bottom, float top, float near_plane, float far_plane,
		float offset, bool homogeneous_ndc, Handedness::Enum handedness = Handedness::Left);

// a 4 x 4 product of column-major matrices: result = a * b
void mtxMul(float *result, float const *a, float const *b);

struct Whence
{
	enum Enum { Begin, Current, End };
};

class Error
{
public:
	bool isOk() const { return m_ok; }
	void setError() { m_ok = false; }
	void reset() { m_ok = true; }

private:
	bool m_ok = true;
};

// reads a host file in binary
class FileReader
{
public:
	FileReader() = default;
	~FileReader() { close(); }
	FileReader(FileReader const &) = delete;
	FileReader &operator=(FileReader const &) = delete;

	bool open(char const *path, Error *error = nullptr);
	void close();
	// the new position, or -1 when the file is not open or cannot seek
	std::int64_t seek(std::int64_t offset = 0, Whence::Enum whence = Whence::Current);
	// the bytes read; fewer than asked at the end of the file
	std::int32_t read(void *data, std::int32_t size, Error *error = nullptr);

private:
	std::FILE *m_file = nullptr;
};

} // namespace bx
