// The searchable selector: ranking by similarity, the cap of 200 results,
// typing, backspace over multi-byte characters, cancel, and the handler's
// index.

#include "ui_harness.h"

#include "selector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

class Selector : public ::testing::Test
{
protected:
	Selector() { h.start(ui_test::test_system()); }

	ui::menu_selector &open(std::vector<std::string> items, int initial = -1)
	{
		auto menu = std::make_unique<ui::menu_selector>(h.ui(), h.container(), std::string("Pick"), std::move(items), initial, [this] (int index) { chosen.push_back(index); });
		ui::menu_selector &result = *menu;
		ui::menu::get_global_state(h.ui()).push_menu(std::move(menu));
		h.ui().activate_menu_ui();
		h.frame();
		return result;
	}

	void type(std::u32string const &text)
	{
		for (char32_t ch : text)
		{
			h.machine().ui_input().queue_char(h.target, ch);
			h.frame();
		}
		h.frame();
	}

	std::vector<std::string> texts(ui::menu const &menu)
	{
		std::vector<std::string> result;
		for (auto const &entry : menu.items())
			result.push_back(entry.text);
		return result;
	}

	ui_test::ui_harness h;
	std::vector<int> chosen;
};

TEST_F(Selector, RanksBySimilarity)
{
	auto &menu = open({ "xabc", "cab", "abcx" });
	EXPECT_THAT(texts(menu), ElementsAre("xabc", "cab", "abcx", "---", "Return to Previous Menu"));
	type(U"abc");
	EXPECT_EQ("abc", menu.search());
	// abcx 0.0583, xabc 0.0833, cab 1.0 (nothing within the window)
	EXPECT_THAT(texts(menu), ElementsAre("abcx", "xabc", "cab", "---", "Return to Previous Menu"));
	EXPECT_THAT(h.text_lines(), testing::Contains("Pick - Search: abc_"));

	// choosing an entry hands its index in the list to the handler
	menu.set_selected_index(1);
	h.press(ITEM_ID_ENTER);
	EXPECT_THAT(chosen, ElementsAre(0));
	EXPECT_FALSE(h.ui().menu_showing());
}

TEST_F(Selector, CaseAndComposedAccentsMatch)
{
	auto &menu = open({ "zzz", "e\u0301t\u00e9", "E" });
	std::vector<int> const ranked = menu.rank("\u00c9T\u00c9");
	ASSERT_FALSE(ranked.empty());
	EXPECT_EQ(1, ranked[0]);
	// equal distances keep the list's order
	auto &twins = open({ "ab", "ba", "ab" });
	EXPECT_THAT(twins.rank("ab"), ElementsAre(0, 2, 1));
}

TEST_F(Selector, AtMostTwoHundredResults)
{
	std::vector<std::string> items;
	for (int i = 0; i < 300; ++i)
		items.push_back("item " + std::to_string(i));
	auto &menu = open(std::move(items));
	EXPECT_EQ(200u, menu.rank("7").size());
	type(U"7");
	EXPECT_EQ(202, menu.item_count());   // 200, the separator, the way back
}

TEST_F(Selector, EmptyListsAndNoMatches)
{
	auto &menu = open({ });
	EXPECT_THAT(texts(menu), ElementsAre("[no choices]", "---", "Return to Previous Menu"));
	type(U"q");
	EXPECT_THAT(texts(menu), ElementsAre("[no matches]", "---", "Return to Previous Menu"));
}

TEST_F(Selector, TypingBackspaceAndCancel)
{
	auto &menu = open({ "one", "two", "three", "four", "five", "six", "seven" }, 5);
	EXPECT_EQ(5, menu.selected_index());
	// controls and unprintable characters are ignored
	type(U"\u00e9\u0007\uffffx");
	EXPECT_EQ("\u00e9x", menu.search());
	type(U"\b");
	EXPECT_EQ("\u00e9", menu.search());
	type(U"\x7f");
	EXPECT_EQ("", menu.search());
	type(U"\b");
	EXPECT_EQ("", menu.search());

	// cancel with a search text clears it; the first item is selected after
	type(U"tw");
	h.press(ITEM_ID_ESC);
	EXPECT_EQ("", menu.search());
	EXPECT_TRUE(h.ui().menu_showing());
	h.frame();
	EXPECT_EQ(0, menu.selected_index());
	// a second cancel closes without an answer
	h.press(ITEM_ID_ESC);
	EXPECT_FALSE(h.ui().menu_showing());
	EXPECT_TRUE(chosen.empty());
}

// a paste (shift and scroll lock) keeps the printable characters and
// drops bytes that are not UTF-8
TEST_F(Selector, PastedTextKeepsThePrintableCharacters)
{
	auto &menu = open({ "alpha", "beta" });
	h.osd.clipboard = "b\x80" "e\x01t\xc3\xa9\xff";
	h.hold(ITEM_ID_LSHIFT);
	h.hold(ITEM_ID_SCRLOCK);
	h.frame(2);
	h.hold(ITEM_ID_SCRLOCK, false);
	h.hold(ITEM_ID_LSHIFT, false);
	h.frame(2);
	EXPECT_EQ("bet\u00e9", menu.search());
	EXPECT_EQ("beta", texts(menu).front());
}

} // anonymous namespace
