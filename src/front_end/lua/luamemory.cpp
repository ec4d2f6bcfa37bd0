// The memory of the engine's Lua state.

#include "luamemory.h"

#include "luabind.h"

#include <new>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// the kind Lua gives the allocation of a new function prototype
constexpr std::size_t PROTOTYPE_KIND = LUA_NUMTAGS;

int unprotected_error(lua_State *L)
{
	std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", lua_bind::error_text(L, -1).c_str());
	return 0;
}

} // anonymous namespace

lua_memory::~lua_memory()
{
	release_kept();
}

lua_State *lua_memory::new_state()
{
	lua_State *const L = lua_newstate(&allocate, this);
	if (L)
		lua_atpanic(L, &unprotected_error);
	return L;
}

void *lua_memory::allocate(void *ud, void *ptr, std::size_t osize, std::size_t nsize) noexcept
{
	lua_memory &self = *static_cast<lua_memory *>(ud);
	// without a block, osize tells the kind of object, not a size
	std::size_t const held = ptr ? osize : 0;
	if (nsize == 0)
	{
		self.m_in_use -= held;
		if (ptr && (osize == self.m_prototype_size) && !self.m_marked.empty())
			self.m_marked.erase(ptr);
		// osize is the size Lua asked for; a kept block may be larger,
		// never smaller
		if (ptr && (osize >= LARGE_BLOCK) && self.keep(ptr, osize))
			return nullptr;
		std::free(ptr);
		return nullptr;
	}

	// growing past the limit fails; shrinking never does (Lua counts on it)
	if ((nsize > held) && ((nsize - held) > (self.m_limit - std::min(self.m_limit, self.m_in_use))))
		return nullptr;

	void *result = nullptr;
	if (!ptr && (nsize >= LARGE_BLOCK))
		result = self.take(nsize);
	if (!result)
		result = std::realloc(ptr, nsize);
	if (!result && self.m_count)
	{
		// short of memory: what is kept goes back first
		self.release_kept();
		result = std::realloc(ptr, nsize);
	}
	if (result)
		self.m_in_use = self.m_in_use - held + nsize;
	if (result && !ptr && (osize == PROTOTYPE_KIND))
	{
		self.m_prototype_size = nsize;
		if (self.m_marking)
		{
			try
			{
				self.m_marked.insert(result);
			}
			catch (std::bad_alloc const &)
			{
				// an unmarked prototype would be taken for another's code:
				// the load fails with Lua's memory error instead
				std::free(result);
				self.m_in_use -= nsize;
				return nullptr;
			}
		}
	}
	return result;
}

// the block kept last that holds the size without wasting more than half of
// it again: the one most likely to be still in the processor's caches
void *lua_memory::take(std::size_t size) noexcept
{
	std::size_t best = m_count;
	for (std::size_t i = m_count; i-- > 0; )
	{
		if ((m_kept[i].size >= size) && (m_kept[i].size - size <= size / 2))
		{
			best = i;
			break;
		}
	}
	if (best == m_count)
		return nullptr;
	void *const memory = m_kept[best].memory;
	m_kept_bytes -= m_kept[best].size;
	for (std::size_t i = best + 1; i < m_count; ++i)
		m_kept[i - 1] = m_kept[i];
	--m_count;
	return memory;
}

// the oldest kept blocks make room for the newest, so that what is kept
// follows the sizes a script uses now
bool lua_memory::keep(void *memory, std::size_t size) noexcept
{
	if (size > KEPT_BYTES)
		return false;
	while ((m_count == KEPT_BLOCKS) || (size > KEPT_BYTES - m_kept_bytes))
	{
		std::free(m_kept[0].memory);
		m_kept_bytes -= m_kept[0].size;
		for (std::size_t i = 1; i < m_count; ++i)
			m_kept[i - 1] = m_kept[i];
		--m_count;
	}
	m_kept[m_count++] = block{ memory, size };
	m_kept_bytes += size;
	return true;
}

void lua_memory::release_kept() noexcept
{
	for (std::size_t i = 0; i < m_count; ++i)
		std::free(m_kept[i].memory);
	m_count = 0;
	m_kept_bytes = 0;
}
