// The memory of the engine's Lua state.
#pragma once

#include <array>
#include <cstddef>

// Lua's allocation function over the C library, keeping a few large blocks
// that Lua frees for the next large request instead of handing them back at
// once.  A script that copies a bitmap's pixels into a string every frame
// frees and asks for the same few megabytes again and again; given back each
// time, they return as fresh pages from the host, and faulting those in and
// zeroing them costs more than the copy itself.
class lua_memory
{
public:
	lua_memory() = default;
	~lua_memory();

	lua_memory(lua_memory const &) = delete;
	lua_memory &operator=(lua_memory const &) = delete;

	// the lua_Alloc of a state made with this object as its user data
	static void *allocate(void *ud, void *ptr, std::size_t osize, std::size_t nsize) noexcept;

	// blocks from this size on are kept and reused
	static constexpr std::size_t LARGE_BLOCK = 256 * 1024;
	// at most this many blocks and bytes are kept
	static constexpr std::size_t KEPT_BLOCKS = 8;
	static constexpr std::size_t KEPT_BYTES = 64 * 1024 * 1024;

	std::size_t kept_bytes() const { return m_kept_bytes; }

private:
	struct block
	{
		void *memory;
		std::size_t size;
	};

	void *take(std::size_t size) noexcept;
	bool keep(void *memory, std::size_t size) noexcept;
	void release_kept() noexcept;

	std::array<block, KEPT_BLOCKS> m_kept{};
	std::size_t m_count = 0;
	std::size_t m_kept_bytes = 0;
};
