// The registered client windows of the window message provider and the
// identifier text block they are sent.

#include "modules/output/output_clients.h"

#include <gtest/gtest.h>

namespace {

TEST(OutputClients, RegisterTwiceKeepsOneRecordWithTheNewWindow)
{
	output_client_list list;
	EXPECT_EQ(0, list.register_client(7, 0x100, nullptr));
	EXPECT_EQ(0, list.register_client(9, 0x200, nullptr));
	EXPECT_EQ(1, list.register_client(7, 0x300, nullptr));
	ASSERT_EQ(2u, list.clients().size());
	EXPECT_EQ(7u, list.clients()[0].id);
	EXPECT_EQ(0x300u, list.clients()[0].window);
	EXPECT_EQ(9u, list.clients()[1].id);
}

TEST(OutputClients, UnregisterRemovesOnlyKnownIds)
{
	output_client_list list;
	list.register_client(1, 0x10, nullptr);
	list.register_client(2, 0x20, nullptr);
	EXPECT_EQ(1, list.unregister_client(3));
	EXPECT_EQ(2u, list.clients().size());
	EXPECT_EQ(0, list.unregister_client(1));
	ASSERT_EQ(1u, list.clients().size());
	EXPECT_EQ(2u, list.clients()[0].id);
	EXPECT_EQ(1, list.unregister_client(1));
}

TEST(OutputClients, IdStringBlock)
{
	std::vector<u8> const block = output_id_string_block(0x04030201, "nabupc");
	ASSERT_EQ(6u + 9u, block.size());
	EXPECT_EQ((std::vector<u8>{ 1, 2, 3, 4, 'n', 'a', 'b', 'u', 'p', 'c', 0, 0, 0, 0, 0 }), block);
	// an id without an output: the empty text, nine bytes
	EXPECT_EQ((std::vector<u8>{ 5, 0, 0, 0, 0, 0, 0, 0, 0 }), output_id_string_block(5, ""));
}

} // anonymous namespace
