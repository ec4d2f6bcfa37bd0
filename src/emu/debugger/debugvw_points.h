// The point list views: every breakpoint, watchpoint or registerpoint of the
// machine's processors as one table under a fixed header row.  A click on a
// header cell sorts by that column (again to reverse it); a click on a point
// switches it on or off.
#pragma once

#include "debugger/debugvw.h"

#include <string>
#include <vector>

class debug_breakpoint;
class debug_register_point;
class debug_watchpoint;
class device_debug;

class debug_view_points : public debug_view
{
public:
	void on_click(int button, debug_view_xy pos) override;

	int sort_column() const { return m_sort_column; }
	bool sort_descending() const { return m_descending; }

protected:
	struct column
	{
		char const *header;
		int start;
	};

	debug_view_points(running_machine &machine, debug_view_kind kind, debug_view_update_func callback, void *user_data, std::vector<column> &&columns, int width);

	void recompute() override;

	// gathers the points in device order and sorts them by the sort column
	virtual void collect_points() = 0;
	virtual size_t point_count() const = 0;
	virtual std::string point_text(size_t row) const = 0;
	virtual bool point_enabled(size_t row) const = 0;
	virtual void toggle_point(size_t row) = 0;

	// appends spaces up to a column
	static void pad_to_column(std::string &text, int column);

	// ascending order of a column, or descending with the operands swapped
	template <typename T, typename Less>
	void sort_rows(std::vector<T> &rows, Less &&less) const;

	// the devices that can hold points
	std::vector<device_t *> source_devices() const;

private:
	void collect_sources();

	std::vector<column> m_columns;
	int m_width;
	int m_sort_column = 0;
	bool m_descending = false;
};

class debug_view_breakpoints : public debug_view_points
{
public:
	debug_view_breakpoints(running_machine &machine, debug_view_update_func callback, void *user_data);

protected:
	void collect_points() override;
	size_t point_count() const override { return m_rows.size(); }
	std::string point_text(size_t row) const override;
	bool point_enabled(size_t row) const override;
	void toggle_point(size_t row) override;

private:
	std::vector<debug_breakpoint *> m_rows;
};

class debug_view_watchpoints : public debug_view_points
{
public:
	debug_view_watchpoints(running_machine &machine, debug_view_update_func callback, void *user_data);

protected:
	void collect_points() override;
	size_t point_count() const override { return m_rows.size(); }
	std::string point_text(size_t row) const override;
	bool point_enabled(size_t row) const override;
	void toggle_point(size_t row) override;

private:
	std::vector<debug_watchpoint *> m_rows;
};

class debug_view_registerpoints : public debug_view_points
{
public:
	debug_view_registerpoints(running_machine &machine, debug_view_update_func callback, void *user_data);

protected:
	void collect_points() override;
	size_t point_count() const override { return m_rows.size(); }
	std::string point_text(size_t row) const override;
	bool point_enabled(size_t row) const override;
	void toggle_point(size_t row) override;

private:
	struct row
	{
		device_debug *owner;
		debug_register_point *point;
	};
	std::vector<row> m_rows;
};
