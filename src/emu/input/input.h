// The machine's host input manager: the four classes of host devices, the
// host layer's registration of devices, and the evaluation and text forms
// of codes and sequences the rest of the emulator asks for.
#pragma once

#include "input/inputcode.h"

#include "osdcomm.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class input_class;
class input_device;
class input_device_item;
class running_machine;

namespace osd {

// What the host layer sees of the input manager: it registers its devices
// here while the machine starts, then adds their items to them.
class input_manager
{
public:
	virtual ~input_manager() = default;

	virtual input_device &register_host_device(input_device_class devclass, std::string_view name, std::string_view id, void *host_object) = 0;
};

} // namespace osd


class input_manager : public osd::input_manager
{
public:
	explicit input_manager(running_machine &machine);
	~input_manager() override;

	running_machine &machine() const { return m_machine; }

	// the class of a device class number 1-4, none otherwise
	input_class &device_class(input_device_class devclass) const { return *m_classes[devclass]; }
	input_class *class_for(int devclass) const { return ((devclass >= DEVICE_CLASS_FIRST_VALID) && (devclass <= DEVICE_CLASS_LAST_VALID)) ? m_classes[devclass].get() : nullptr; }

	// registration by the host layer
	input_device &register_host_device(input_device_class devclass, std::string_view name, std::string_view id, void *host_object) override;
	// whether any class holds a device (they are added only while the
	// machine starts)
	bool has_devices() const;
	// the number of times the devices' states have changed so far, as the
	// host layer counts them; false when they cannot be counted.  A machine
	// without devices has nothing that changes: none so far, always.  One
	// without a host layer whose devices the program added itself cannot
	// count them.
	bool host_state_changes(u64 &count) const;

	// moves devices to the indexes the controller configuration names
	// ("mapdevice": device id text to controller text such as JOYCODE_2);
	// false at the first malformed entry
	bool apply_device_mapping(std::map<std::string, std::string> const &mapping);

	// evaluation of codes
	s32 code_value(input_code code);
	bool code_pressed(input_code code) { return code_value(code) != 0; }
	bool code_pressed_once(input_code code);
	input_code code_from_itemid(int itemid) const;

	// evaluation of sequences
	bool seq_pressed(osd::input_seq const &seq);
	// a sequence read group by group (the groups an OR splits), one bit
	// for each of the first 32: `keys` when the group's codes without NOT
	// all read pressed, `holds` when the whole group holds, its NOT codes
	// let go too (the sequence reads pressed when any group holds)
	struct seq_groups
	{
		u32 keys = 0;
		u32 holds = 0;
		// a press edge: a group holds now whose keys were not all held at
		// the reading before, so a key went down.  A group that holds only
		// because a modifier it must not have (Alt, for F12 alone) was let
		// go is no press.
		bool press_edge(u32 keys_before) const { return (holds & ~keys_before) != 0; }
	};
	seq_groups seq_group_states(osd::input_seq const &seq);
	s32 seq_axis_value(osd::input_seq const &seq, input_item_class &itemclass);
	osd::input_seq seq_clean(osd::input_seq const &seq) const;

	// text forms
	std::string code_to_token(input_code code) const;
	input_code code_from_token(std::string_view token) const;
	std::string code_name(input_code code) const;
	std::string seq_to_tokens(osd::input_seq const &seq) const;
	osd::input_seq seq_from_tokens(std::string_view text) const;
	std::string seq_name(osd::input_seq const &seq) const;

	// the item a code names, none when its device or item is absent
	input_device_item *item_from_code(input_code code) const;

	// a frame's reads of every control, between these two: the host layer
	// looks at its clock for a poll once for all of them, so that every
	// reader of the frame sees one poll (a key tapped between two polls is
	// held for one of them only); reads of the last poll take no poll at
	// all (the readers before the frame's poll).  Pairs may nest: the
	// outermost makes the frame.
	void begin_frame_reads(bool last_poll = false)
	{
		if (m_frame_read_depth++ == 0)
		{
			m_reads_last_poll = last_poll;
			if (!last_poll)
				++m_frame_reads;
		}
	}
	void end_frame_reads() { if (m_frame_read_depth) --m_frame_read_depth; }
	// a frame's reads for as long as it lives
	class frame_read_scope
	{
	public:
		explicit frame_read_scope(input_manager *input, bool last_poll = false) : m_input(input) { if (m_input) m_input->begin_frame_reads(last_poll); }
		~frame_read_scope() { if (m_input) m_input->end_frame_reads(); }
		frame_read_scope(frame_read_scope const &) = delete;
		frame_read_scope &operator=(frame_read_scope const &) = delete;
	private:
		input_manager *const m_input;
	};
	// while a frame's reads run, their number (new each frame), else 0
	u64 frame_reads() const { return (m_frame_read_depth && !m_reads_last_poll) ? m_frame_reads : 0; }
	// while reads of the last poll run
	bool reads_last_poll() const { return m_frame_read_depth && m_reads_last_poll; }
	// while a frame's reads run, of its poll or of the last one: a read
	// then takes no poll of its own
	bool in_frame_reads() const { return m_frame_read_depth != 0; }

	// the number of changes so far to what sequences evaluate to other than
	// the devices' state: devices added or moved, classes turned on or off,
	// joystick maps
	u64 setup_changes() const { return m_setup_changes; }
	void note_setup_change() { ++m_setup_changes; }

private:
	running_machine &m_machine;
	u64 m_frame_reads = 0;
	u64 m_setup_changes = 0;
	int m_frame_read_depth = 0;
	bool m_reads_last_poll = false;
	std::array<input_code, 64> m_pressed_once_codes;
	std::array<std::unique_ptr<input_class>, DEVICE_CLASS_MAXIMUM> m_classes;
};
