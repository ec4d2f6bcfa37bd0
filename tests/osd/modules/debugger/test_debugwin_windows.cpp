// The native Windows debugger's Win32 parts without a machine: its place in
// the provider table, its font and colours, and its menus as Win32 builds
// them.

#include "modules/debugger/debugwin_windows.h"
#include "modules/provider_creators.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

using namespace osd::debugger::win;

// The table's order matters here: rows are created in turn and the search stops at the first
// module of type "debugger", so a debugger row placed ahead of this one would change the result.
// Modules of other types are released at the end of their pass.
TEST(WindowsDebugger, FirstDebuggerProvider)
{
	osd_module::ptr first;
	for (provider_table_row const &row : provider_table)
	{
		osd_module::ptr module = row.creator();
		if (module->type() == "debugger")
		{
			first = std::move(module);
			break;
		}
	}
	// An assertion, because the lines below dereference the pointer.
	ASSERT_TRUE(first);
	EXPECT_EQ("windows", first->name());
	EXPECT_TRUE(first->is_available());
	EXPECT_NE(nullptr, dynamic_cast<debug_module *>(first.get()));
}

TEST(WindowsDebugger, MetricsFontAndThemes)
{
	debugger_metrics metrics(0.0f, "auto");
	ASSERT_NE(nullptr, metrics.font());
	EXPECT_GT(metrics.char_width(), 0);
	EXPECT_GT(metrics.char_height(), 0);
	// The baseline is measured from the top of the cell, so it cannot exceed the cell height.
	EXPECT_GE(metrics.char_height(), metrics.baseline());
	EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), metrics.hscroll_height());
	EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), metrics.vscroll_width());

	// a larger point size gives larger cells
	debugger_metrics large(18.0f, "");
	EXPECT_GT(large.char_height(), metrics.char_height());

	EXPECT_EQ(THEME_LIGHT, metrics.theme());
	EXPECT_EQ(RGB(255, 255, 255), metrics.colors_for(0).background);
	metrics.use_theme(THEME_DARK);
	EXPECT_EQ(THEME_DARK, metrics.theme());
	EXPECT_EQ(RGB(0, 0, 0), metrics.colors_for(0).background);
	EXPECT_EQ(RGB(224, 224, 224), metrics.colors_for(0).foreground);
	// A theme number of 2 is expected to leave the dark theme in force.
	metrics.use_theme(2);
	EXPECT_EQ(THEME_DARK, metrics.theme());
}

TEST(WindowsDebugger, DebugMenuAsBuilt)
{
	HMENU const menu = make_popup_menu(debug_menu_entries());
	ASSERT_NE(nullptr, menu);
	// Separators count as items, so positions 4 and 7 below include them.
	ASSERT_EQ(19, GetMenuItemCount(menu));
	wchar_t text[128] = { 0 };
	GetMenuStringW(menu, 0, text, 128, MF_BYPOSITION);
	EXPECT_EQ(std::wstring(L"New Memory Window\tCtrl+M"), text);
	EXPECT_EQ(ID_NEW_MEMORY_WND, int(GetMenuItemID(menu, 0)));
	EXPECT_EQ(ID_NEXT_CPU, int(GetMenuItemID(menu, 7)));
	MENUITEMINFOW info{};
	// Win32 checks cbSize before filling the structure, and fMask limits the query to the item
	// type.
	info.cbSize = sizeof(info);
	info.fMask = MIIM_FTYPE;
	// TRUE makes 4 a position; FALSE would make it a command id.
	ASSERT_TRUE(GetMenuItemInfoW(menu, 4, TRUE, &info));
	EXPECT_TRUE(info.fType & MFT_SEPARATOR);
	GetMenuStringW(menu, ID_EXIT, text, 128, MF_BYCOMMAND);
	EXPECT_EQ(std::wstring(L"Exit"), text);
	DestroyMenu(menu);

	HMENU const bar = CreateMenu();
	append_popup(bar, make_popup_menu(settings_entries()), "Settings");
	EXPECT_EQ(1, GetMenuItemCount(bar));
	GetMenuStringW(bar, 0, text, 128, MF_BYPOSITION);
	EXPECT_EQ(std::wstring(L"Settings"), text);
	// DestroyMenu is recursive, so the popup attached to the bar goes with it.
	DestroyMenu(bar);
}

} // anonymous namespace
