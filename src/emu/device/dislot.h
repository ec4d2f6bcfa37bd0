// Slot interface: a device into which one of several cards can be plugged
// (a bus connector, a serial or parallel port, a floppy connector, a
// keyboard port).  The slot lists its card options; the machine
// configuration creates the chosen card as a child of the slot device.
#pragma once

#include "device/device.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace util { class core_file; }


//**************************************************************************
//  CARD SOFTWARE QUERY
//**************************************************************************

// What a slot may look at to choose a card for the software mounted in it:
// the opened image file, its file type and, on request, the extra
// information the hash files hold for it.
class card_software_query
{
public:
	// given the open image, writes the hash files' extra information to the
	// text and answers whether there was any
	using extra_info_func = std::function<bool (util::core_file &, std::string &)>;

	card_software_query(std::string_view path, extra_info_func &&get_extra_info);
	~card_software_query();

	card_software_query(card_software_query const &) = delete;
	card_software_query &operator=(card_software_query const &) = delete;

	util::core_file *image_file() const { return m_image_file.get(); }
	std::string const &file_type() const { return m_file_type; }

	// the extra information, looked up once on first request; empty when
	// there is none or no file is open
	bool has_extra_info();
	std::string const &extra_info();

private:
	void fetch_extra_info();

	std::unique_ptr<util::core_file> m_image_file;
	std::string m_file_type;
	extra_info_func m_get_extra_info;
	bool m_extra_info_requested = false;
	bool m_extra_info_present = false;
	std::string m_extra_info;
};


//**************************************************************************
//  SLOT INTERFACE
//**************************************************************************

class device_slot_interface : public device_interface
{
public:
	// one card that can be plugged into the slot
	class slot_option
	{
	public:
		slot_option(char const *name, device_type_record const &devtype, bool selectable, u32 clock);

		char const *name() const { return m_name; }
		device_type_record const &devtype() const { return m_devtype; }
		bool selectable() const { return m_selectable; }
		char const *default_bios() const { return m_default_bios; }
		std::function<void (device_t &)> const &card_configuration() const { return m_card_configuration; }
		void const *input_device_defaults() const { return m_input_device_defaults; }
		u32 clock() const { return m_clock; }

		// configuration, chainable
		slot_option &selectable(bool selectable) { m_selectable = selectable; return *this; }
		slot_option &default_bios(char const *bios) { m_default_bios = bios; return *this; }
		slot_option &card_configuration(std::function<void (device_t &)> &&config) { m_card_configuration = std::move(config); return *this; }
		slot_option &input_device_defaults(void const *defaults) { m_input_device_defaults = defaults; return *this; }
		slot_option &clock(u32 clock) { m_clock = clock; return *this; }

	private:
		char const *m_name;
		device_type_record const &m_devtype;
		bool m_selectable;
		char const *m_default_bios = nullptr;
		std::function<void (device_t &)> m_card_configuration;
		void const *m_input_device_defaults = nullptr;
		u32 m_clock;
	};

	using option_map = std::unordered_map<std::string, std::unique_ptr<slot_option>>;

	device_slot_interface(machine_config const &mconfig, device_t &device);
	virtual ~device_slot_interface();

	// configuration
	slot_option &add_card_option(char const *name, device_type_record const &devtype);
	void set_default_option(char const *option) { m_default_option = option; }
	void set_fixed(bool fixed) { m_fixed = fixed; }
	void set_option_clock(u32 clock) { m_default_clock = clock; }

	// the card option the slot asks for, given the software mounted in it;
	// empty when it has no preference
	virtual std::string default_card_software(card_software_query &query) const { return std::string(); }

	// reports a default option that names no configured option
	virtual void hook_validity_check(validity_checker &valid) const override;

	// lookups
	slot_option &card_option(char const *name) const;
	slot_option *card_option_or_null(char const *name) const;
	bool has_selectable_options() const;

	// accessors
	char const *default_option() const { return m_default_option; }
	bool fixed() const { return m_fixed; }
	u32 option_clock() const { return m_default_clock; }
	option_map const &option_list() const { return m_options; }
	device_t *card() const { return m_card_device; }

	// recorded by the machine configuration when it plugs the card
	void set_card_device(device_t *card) { m_card_device = card; }

protected:
	// "Card device %s (%s) does not implement %s" on the error channel, and
	// the same as the fatal error that stops the start
	void report_card_without_interface(device_t &card, char const *interface_name) const;
	[[noreturn]] void stop_for_card_without_interface(device_t &card, char const *interface_name) const;

private:
	option_map m_options;
	u32 m_default_clock;
	char const *m_default_option;
	bool m_fixed;
	device_t *m_card_device;
};


// A slot whose card is reached through the card's own interface class.  A
// selected card that does not implement it is reported by the validity
// check and stops the machine before the slot starts.
template <class Card>
class device_single_card_slot_interface : public device_slot_interface
{
public:
	using device_slot_interface::device_slot_interface;

	Card *get_card_device() const { return dynamic_cast<Card *>(card()); }

	void hook_validity_check(validity_checker &valid) const override
	{
		device_slot_interface::hook_validity_check(valid);
		device_t *const selected = card();
		if (selected && !dynamic_cast<Card *>(selected))
			report_card_without_interface(*selected, typeid(Card).name());
	}

	void hook_before_start() override
	{
		device_t *const selected = card();
		if (selected && !dynamic_cast<Card *>(selected))
			stop_for_card_without_interface(*selected, typeid(Card).name());
	}
};
