// Waiting for the user to operate a host input: code pollers report one
// newly pressed switch or moved axis at a time, ignoring what was already
// held when they were reset; sequence pollers build an input sequence from
// such codes (pressing a switch again toggles a "not" before it, cycling an
// axis steps through its half-axis and reverse forms) and count a sequence
// complete one second after its last addition.
#pragma once

#include "input/inputcode.h"

#include "osdcomm.h"

#include <utility>
#include <vector>

class input_device_item;
class input_manager;

class input_code_poller
{
public:
	virtual ~input_code_poller();
	virtual void reset();
	virtual input_code poll() = 0;

protected:
	explicit input_code_poller(input_manager &manager) noexcept;

	// true once for a switch that went down since it was last seen up
	bool newly_pressed(input_code code, bool allowed);
	// the reference entry of an axis item, or none
	std::pair<input_device_item *, s32> *find_reference(input_device_item *item);

	input_manager &m_manager;
	std::vector<std::pair<input_device_item *, s32>> m_axis_references;
	std::vector<u32> m_held_switches;
};

class switch_code_poller : public input_code_poller
{
public:
	explicit switch_code_poller(input_manager &manager) noexcept : input_code_poller(manager) { }
	input_code poll() override;
};

class keyboard_code_poller : public input_code_poller
{
public:
	explicit keyboard_code_poller(input_manager &manager) noexcept : input_code_poller(manager) { }
	input_code poll() override;
};

class axis_code_poller : public input_code_poller
{
public:
	explicit axis_code_poller(input_manager &manager) noexcept : input_code_poller(manager) { }
	void reset() override;
	input_code poll() override;

private:
	std::vector<bool> m_axis_reported;
};

class input_sequence_poller
{
public:
	virtual ~input_sequence_poller();

	void start();
	void start(osd::input_seq const &sequence);
	// true when the recording is complete
	bool poll();

	osd::input_seq const &sequence() const { return m_sequence; }
	bool valid() const;
	bool modified() const { return m_modified; }

protected:
	explicit input_sequence_poller(input_manager &manager) noexcept : m_manager(manager) { }

	virtual void begin_recording() = 0;
	virtual input_code next_code() = 0;

	input_manager &m_manager;
	osd::input_seq m_sequence;
	s64 m_last_change = 0;
	bool m_modified = false;
};

class switch_sequence_poller : public input_sequence_poller
{
public:
	explicit switch_sequence_poller(input_manager &manager) noexcept : input_sequence_poller(manager), m_code_poller(manager) { }

protected:
	void begin_recording() override;
	input_code next_code() override;

private:
	switch_code_poller m_code_poller;
};

class axis_sequence_poller : public input_sequence_poller
{
public:
	explicit axis_sequence_poller(input_manager &manager) noexcept : input_sequence_poller(manager), m_code_poller(manager) { }

protected:
	void begin_recording() override;
	input_code next_code() override;

private:
	axis_code_poller m_code_poller;
};
