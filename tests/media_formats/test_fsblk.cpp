// Block devices over a byte vector and the counted handles on their blocks.

#include "fsblk.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(BlockDevice, BlocksAreWindowsOnTheVector)
{
	std::vector<u8> bytes(360 * 1024, 0);
	fs::fsblk_vec_t dev(bytes);
	EXPECT_EQ(0u, dev.count_blocks());   // no block size yet
	EXPECT_THROW(dev.block_at(0), std::out_of_range);

	dev.assign_block_size(1024);
	EXPECT_EQ(360u, dev.count_blocks());
	{
		fs::fsblk_t::block_t b = dev.block_at(359);
		ASSERT_TRUE(b);
		EXPECT_TRUE(b.is_weak());
		EXPECT_EQ(1024u, b->size());
		EXPECT_EQ(&bytes[359 * 1024], b->data());
		EXPECT_EQ(b->data(), b->const_data());
		b->data()[0] = 0x12;
		b->data()[1023] = 0x34;
	}
	EXPECT_EQ(0x12, bytes[359 * 1024]);
	EXPECT_EQ(0x34, bytes.back());

	// a size that is no whole number of blocks rounds down
	dev.assign_block_size(1000);
	EXPECT_EQ(368u, dev.count_blocks());
	dev.assign_block_size(1024);

	dev.fill_all(0xe5);
	for (u8 b : bytes)
		ASSERT_EQ(0xe5, b);
}

TEST(BlockDevice, BlockPastTheEndThrowsWithTheDeviceSize)
{
	std::vector<u8> bytes(368'640);
	fs::fsblk_vec_t dev(bytes);
	dev.assign_block_size(1024);
	try
	{
		dev.block_at(360);
		FAIL() << "no exception";
	}
	catch (std::out_of_range const &e)
	{
		EXPECT_EQ(std::string("Block number overflow: requiring block 360 on device of size 360 (368640 bytes, block size 1024)\n"), e.what());
	}
	EXPECT_THROW(dev.block_at(0xffffffffu), std::out_of_range);
}

// an object that notes its own end and the loss of its strong handles
class counted : public fs::refcounted_inner
{
public:
	counted(int &deleted, int &gone) : m_deleted(deleted), m_gone(gone) { }
	~counted() override { m_deleted++; }

protected:
	void strong_refs_gone() override { m_gone++; }

private:
	int &m_deleted;
	int &m_gone;
};

TEST(BlockDevice, HandlesCountStrongAndWeakReferences)
{
	int deleted = 0, gone = 0;
	{
		// strong handles only: the last one deletes the object
		fs::refcounted_outer<counted> a(new counted(deleted, gone), false);
		{
			fs::refcounted_outer<counted> b = a;
			EXPECT_EQ(2, a->strong_count());
		}
		EXPECT_EQ(1, a->strong_count());
		EXPECT_EQ(0, deleted);
	}
	EXPECT_EQ(1, deleted);
	EXPECT_EQ(0, gone);

	// strong and weak: the last strong one tells the object, the last weak
	// one deletes it
	{
		fs::refcounted_outer<counted> weak(new counted(deleted, gone), true);
		{
			fs::refcounted_outer<counted> strong(weak.get(), false);
			EXPECT_EQ(1, weak->strong_count());
			EXPECT_EQ(1, weak->weak_count());
		}
		EXPECT_EQ(1, gone);
		EXPECT_EQ(1, deleted);
		fs::refcounted_outer<counted> moved = std::move(weak);
		EXPECT_FALSE(weak);
		EXPECT_EQ(1, moved->weak_count());
		fs::refcounted_outer<counted> copy(true);
		copy = moved;
		EXPECT_EQ(2, moved->weak_count());
	}
	EXPECT_EQ(2, deleted);
	EXPECT_EQ(1, gone);
}

} // namespace
