// Block devices for file-system managers.

#include "fsblk.h"

#include "strformat.h"

#include <algorithm>
#include <stdexcept>

namespace fs {

// Deletes a counted object when its last handle of either sort goes, and serves blocks as views
// into the caller's vector, so writes through a handle land in the device itself.
bool refcounted_inner::release_strong()
{
	if (--m_ref != 0)
		return false;
	if (m_weak_ref)
		strong_refs_gone();
	else
		delete this;
	return true;
}

bool refcounted_inner::release_weak()
{
	if (--m_weak_ref != 0 || m_ref != 0)
		return false;
	delete this;
	return true;
}

fsblk_t::block_t fsblk_vec_t::block_at(u32 n)
{
	u32 const count = count_blocks();
	if (n >= count)
		throw std::out_of_range(util::string_format("Block number overflow: requiring block %d on device of size %d (%d bytes, block size %d)\n",
				n, count, m_data->size(), m_block_size));
	// The handle is weak, so dropping it deletes the view but not the bytes. Block 3 of 512 bytes
	// starts at byte 1536.
	return block_t(new blk_t(m_data->data() + std::size_t(n) * m_block_size, m_block_size), true);
}

void fsblk_vec_t::fill_all(u8 value)
{
	std::fill(m_data->begin(), m_data->end(), value);
}

} // namespace fs
