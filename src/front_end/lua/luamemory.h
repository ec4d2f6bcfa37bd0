// The memory of the engine's Lua state.
#pragma once

#include <array>
#include <cstddef>
#include <unordered_set>

struct lua_State;

// Lua's allocation function over the C library, keeping a few large blocks
// that Lua frees for the next large request instead of handing them back at
// once.  A script that copies a bitmap's pixels into a string every frame
// frees and asks for the same few megabytes again and again; given back each
// time, they return as fresh pages from the host, and faulting those in and
// zeroing them costs more than the copy itself.
//
// It marks code, too: the function prototypes (what the closures of one
// function of a chunk share) that Lua makes while marking is on stay
// marked until Lua frees them.  Lua asks for a prototype as a new object
// whose kind (the old size) is LUA_NUMTAGS, the tag after the public ones,
// and frees it with its size: a block of that size freed at a marked
// address ends the mark, so only live prototypes are ever marked.
//
// It also bounds what the state may hold at once: a request that would take
// the bytes in use past the limit fails, so that Lua collects what it can
// and, when that is not enough, raises its "not enough memory" error in the
// script instead of the host running out.
class lua_memory
{
public:
	// what a state may hold at once unless told otherwise
	static constexpr std::size_t DEFAULT_LIMIT = std::size_t(512) * 1024 * 1024;

	explicit lua_memory(std::size_t limit = DEFAULT_LIMIT) : m_limit(limit) { }
	~lua_memory();

	lua_memory(lua_memory const &) = delete;
	lua_memory &operator=(lua_memory const &) = delete;

	// the lua_Alloc of a state made with this object as its user data
	static void *allocate(void *ud, void *ptr, std::size_t osize, std::size_t nsize) noexcept;

	// a new state over this allocator (which must outlive it), whose panic
	// handler prints the error on the standard error stream; null when even
	// that could not be made
	lua_State *new_state();

	// blocks from this size on are kept and reused
	static constexpr std::size_t LARGE_BLOCK = 256 * 1024;
	// at most this many blocks and bytes are kept
	static constexpr std::size_t KEPT_BLOCKS = 8;
	static constexpr std::size_t KEPT_BYTES = 64 * 1024 * 1024;

	std::size_t kept_bytes() const { return m_kept_bytes; }

	// the bytes the state holds now, and the most it may hold; a lower
	// limit than what it holds lets it shrink but not grow
	std::size_t bytes_in_use() const { return m_in_use; }
	std::size_t limit() const { return m_limit; }
	void set_limit(std::size_t limit) { m_limit = limit; }

	// whether the prototypes Lua makes now are marked; the previous setting
	bool mark_code(bool on) { bool const previous = m_marking; m_marking = on; return previous; }
	bool marked_code(void const *prototype) const { return !m_marked.empty() && m_marked.count(prototype); }
	std::size_t marked_code_count() const { return m_marked.size(); }

	// marking for as long as the object lives, then as it was
	class code_marking
	{
	public:
		code_marking(lua_memory &memory, bool on) : m_memory(memory), m_previous(memory.mark_code(on)) { }
		~code_marking() { m_memory.mark_code(m_previous); }
		code_marking(code_marking const &) = delete;
		code_marking &operator=(code_marking const &) = delete;

	private:
		lua_memory &m_memory;
		bool m_previous;
	};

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
	std::size_t m_limit;
	std::size_t m_in_use = 0;
	bool m_marking = false;
	std::size_t m_prototype_size = 0;   // learnt from the first prototype made
	std::unordered_set<void const *> m_marked;
};
