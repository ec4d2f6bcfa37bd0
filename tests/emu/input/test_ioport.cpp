// Tests of input port definitions and the port list.

#include "input/ioport.h"

#include "emu/device/devcb_fixture.h"
#include "emucore.h"

#include "emu/bare_root_device.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

DECLARE_DEVICE_TYPE(PORT_TEST_DEVICE, port_test_device)

// what the test device's port-construction function declares
std::function<void (port_definition_builder &)> s_definition;

void port_test_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder builder(owner, portlist, errorbuf);
	if (s_definition)
		s_definition(builder);
}

class port_test_device : public device_t
{
public:
	port_test_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, PORT_TEST_DEVICE, tag, owner, clock)
	{
	}

	virtual void on_start() override { }
	virtual ioport_constructor input_port_definition() const override { return &port_test_ports; }
};

void port_test_config(machine_config &config, device_t &owner)
{
	config.add_device_by_type("dev", PORT_TEST_DEVICE, 0);
}

DEFINE_DEVICE_TYPE(PORT_TEST_SYSTEM, vorn_test::bare_root_device, "porttest", "Port test system")
DEFINE_DEVICE_TYPE(PORT_TEST_DEVICE, port_test_device, "port_test", "Port Test Device")

game_driver const port_test_driver{
		PORT_TEST_SYSTEM, "0", "2026", "VORN", &port_test_config, nullptr, nullptr, nullptr, "0", nullptr, 0, "porttest" };


class PortTest : public ::testing::Test
{
protected:
	PortTest() : system(port_test_driver), device(*system.root().subdevice("dev")) { }
	~PortTest() { s_definition = nullptr; }

	// collects the test device's ports as declared by the function
	std::string collect(std::function<void (port_definition_builder &)> definition)
	{
		s_definition = std::move(definition);
		std::string errors = "left over";
		ports.collect_device_ports(device, errors);
		return errors;
	}

	// the masks of a port's fields in list order
	std::vector<ioport_value> masks(char const *tag)
	{
		std::vector<ioport_value> result;
		for (auto const &field : ports.at(tag)->fields())
			result.push_back(field->mask());
		return result;
	}

	// the message of the fatal error a definition raises
	std::string failure(std::function<void (port_definition_builder &)> definition)
	{
		try
		{
			collect(std::move(definition));
		}
		catch (emu_fatalerror const &err)
		{
			return err.what();
		}
		catch (tag_add_exception const &err)
		{
			return "tag added twice: " + err.tag();
		}
		return "no error";
	}

	vorn_test::test_machine system;
	device_t &device;
	ioport_list ports;
};


TEST_F(PortTest, PortsAreKeyedByAbsoluteTagAndFieldsOrderedByLowestBit)
{
	std::string const errors = collect(
			[] (port_definition_builder &b)
			{
				b.begin_port("IN0");
				b.alloc_field(IPT_OTHER, 0, 0x100);
				b.alloc_field(IPT_OTHER, 0, 0x10);
				b.alloc_field(IPT_OTHER, 0, 0x20);
				b.begin_port(":TOP");
				b.alloc_field(IPT_OTHER, 0, 0x01);
			});
	EXPECT_EQ("", errors);
	ASSERT_EQ(2u, ports.size());
	EXPECT_EQ(":TOP", ports.begin()->first);
	EXPECT_EQ(":dev:IN0", std::next(ports.begin())->first);
	EXPECT_EQ(":dev:IN0", ports.at(":dev:IN0")->tag());
	EXPECT_EQ(&device, &ports.at(":dev:IN0")->device());
	EXPECT_EQ((std::vector<ioport_value>{ 0x10, 0x20, 0x100 }), masks(":dev:IN0"));
	EXPECT_EQ(0x130u, ports.at(":dev:IN0")->active());
}

TEST_F(PortTest, AFieldGoesBeforeTheFirstFieldWhoseMaskExceedsItsLowestBit)
{
	collect(
			[] (port_definition_builder &b)
			{
				b.begin_port("IN0");
				b.alloc_field(IPT_OTHER, 0, 0x06);
				b.alloc_field(IPT_OTHER, 0, 0x01);
				b.alloc_field(IPT_OTHER, 0, 0x18);
				b.alloc_field(IPT_OTHER, 0, 0x20);
			});
	EXPECT_EQ((std::vector<ioport_value>{ 0x01, 0x06, 0x18, 0x20 }), masks(":dev:IN0"));
}

TEST_F(PortTest, OverlappingUnconditionalFieldsAreReportedAndTheLaterOneWins)
{
	std::string const errors = collect(
			[] (port_definition_builder &b)
			{
				b.begin_port("IN0");
				b.alloc_field(IPT_OTHER, 0, 0x03, "first");
				b.alloc_field(IPT_OTHER, 0, 0x06, "second");
			});
	EXPECT_EQ("INPUT_TOKEN_FIELD specifies duplicate port bits (port=:dev:IN0 mask=6)\n", errors);
	ASSERT_EQ(1u, ports.at(":dev:IN0")->fields().size());
	EXPECT_STREQ("second", ports.at(":dev:IN0")->first_field()->specific_name());
}

TEST_F(PortTest, AModificationReplacesFieldsSilentlyAndConditionalAlternativesStay)
{
	std::string const errors = collect(
			[] (port_definition_builder &b)
			{
				b.begin_port("IN0");
				b.alloc_field(IPT_OTHER, 0, 0x0f, "old");
				b.alloc_field(IPT_OTHER, 0, 0x30, "a");
				b.set_field_condition(ioport_condition::EQUALS, "CONF", 1, 1);
				b.alloc_field(IPT_OTHER, 0, 0x30, "b");
				b.set_field_condition(ioport_condition::EQUALS, "CONF", 1, 0);
				b.select_port_to_modify("IN0");
				b.alloc_field(IPT_OTHER, 0, 0x0f, "new");
			});
	EXPECT_EQ("", errors);
	ioport_port const &port = *ports.at(":dev:IN0");
	EXPECT_EQ(1, port.modcount());
	ASSERT_EQ(3u, port.fields().size());
	EXPECT_STREQ("new", port.fields()[0]->specific_name());
	EXPECT_EQ(1, port.fields()[0]->modcount());
	// "b" went in front of "a", whose mask 0x30 exceeds b's lowest bit 0x10
	EXPECT_STREQ("b", port.fields()[1]->specific_name());
	EXPECT_STREQ("a", port.fields()[2]->specific_name());
}

TEST_F(PortTest, FieldsStartWithMaskedDefaultsAndTheMaskAsTheirRange)
{
	collect(
			[] (port_definition_builder &b)
			{
				b.begin_port("IN0");
				b.alloc_field(IPT_PADDLE, 0xff, 0x0f, "paddle");
				b.alloc_field(IPT_UNUSED, 0, 0x10);
				b.alloc_field(IPT_UNKNOWN, 0, 0x20);
				b.alloc_field(IPT_DIPSWITCH, 0xff, 0xc0, "dip");
				b.alloc_setting(0xff, input_string_token(INPUT_STRING_On));
				b.alloc_setting(0x00, "Custom");
			});
	ioport_port const &port = *ports.at(":dev:IN0");
	ioport_field const &paddle = *port.fields()[0];
	EXPECT_EQ(0x0fu, paddle.defvalue());
	EXPECT_EQ(0u, paddle.minval());
	EXPECT_EQ(0x0fu, paddle.maxval());
	EXPECT_FALSE(paddle.toggle());
	EXPECT_TRUE(paddle.is_analog());

	// unused and unknown bits are not active
	EXPECT_EQ(0xcfu, port.active());

	ioport_field const &dip = *port.fields()[3];
	EXPECT_TRUE(dip.toggle());
	ASSERT_EQ(2u, dip.settings().size());
	EXPECT_EQ(0xc0u, dip.settings()[0].value());
	EXPECT_EQ(port_definition_builder::builtin_string(INPUT_STRING_On), dip.settings()[0].name());
	EXPECT_STREQ("Custom", dip.settings()[1].name());
}

TEST_F(PortTest, BuiltInNamesAreTheTablesOwnTexts)
{
	EXPECT_EQ(nullptr, port_definition_builder::builtin_string_or_token(nullptr));
	struct case_t
	{
		unsigned index;
		char const *text;
	};
	case_t const cases[] = {
			{ 1, "Off" }, { 2, "On" }, { 8, "Demo Sounds" }, { 12, "9 Coins/1 Credit" }, { 29, "1 Coin/1 Credit" },
			{ 47, "1 Coin/9 Credits" }, { 50, "Upright" }, { 52, "Flip Screen" }, { 121, "None" } };
	for (case_t const &c : cases)
	{
		char const *const text = port_definition_builder::builtin_string_or_token(input_string_token(c.index));
		EXPECT_STREQ(c.text, text);
		EXPECT_EQ(port_definition_builder::builtin_string(c.index), text);
	}
	EXPECT_EQ(nullptr, port_definition_builder::builtin_string(0));
	EXPECT_EQ(nullptr, port_definition_builder::builtin_string(122));

	// real texts pass through, even with the same characters
	char const on[] = "On";
	EXPECT_EQ(on, port_definition_builder::builtin_string_or_token(on));
}

TEST_F(PortTest, ConfigurationDefaultsOverrideSwitchesOfTheSameMask)
{
	static input_device_default const defaults[] = {
			{ "CONFIG", 0x03, 0x01 },
			{ "CONFIG", 0x01, 0x00 },
			{ "OTHER", 0x0c, 0x0c },
			{ nullptr, 0, 0 } };
	device.set_input_default_table(defaults);
	collect(
			[] (port_definition_builder &b)
			{
				b.begin_port("CONFIG");
				b.alloc_field(IPT_CONFIG, 0x02, 0x03, "Mode");
				b.alloc_field(IPT_DIPSWITCH, 0x04, 0x0c, "Other");
				b.alloc_field(IPT_OTHER, 0x10, 0x30, "Plain");
			});
	ioport_port const &port = *ports.at(":dev:CONFIG");
	EXPECT_EQ(0x01u, port.fields()[0]->defvalue());
	EXPECT_TRUE(port.fields()[0]->toggle());
	EXPECT_EQ(0x04u, port.fields()[1]->defvalue());
	EXPECT_EQ(0x10u, port.fields()[2]->defvalue());
	EXPECT_EQ(0x15u, port.default_value());
}

TEST_F(PortTest, OnOffSwitchesHaveOffThenOn)
{
	collect(
			[] (port_definition_builder &b)
			{
				b.begin_port("DSW");
				b.add_onoff_dipswitch(input_string_token(INPUT_STRING_Flip_Screen), 0x01, 0x01);
			});
	ioport_field const &field = *ports.at(":dev:DSW")->first_field();
	EXPECT_EQ(IPT_DIPSWITCH, field.type());
	EXPECT_STREQ("Flip Screen", field.specific_name());
	ASSERT_EQ(2u, field.settings().size());
	EXPECT_STREQ("Off", field.settings()[0].name());
	EXPECT_EQ(0x01u, field.settings()[0].value());
	EXPECT_STREQ("On", field.settings()[1].name());
	EXPECT_EQ(0x00u, field.settings()[1].value());
}

TEST_F(PortTest, ConditionsApplyToTheCurrentSettingElseTheField)
{
	collect(
			[] (port_definition_builder &b)
			{
				b.begin_port("DSW");
				b.alloc_field(IPT_DIPSWITCH, 0, 0x03, "Coins");
				b.set_field_condition(ioport_condition::NOTEQUALS, "MODE", 0x80, 0x00);
				b.alloc_setting(0x01, "One");
				b.set_field_condition(ioport_condition::EQUALS, "MODE", 0x40, 0x40);
			});
	ioport_field const &field = *ports.at(":dev:DSW")->first_field();
	EXPECT_EQ(int(ioport_condition::NOTEQUALS), field.condition().condition());
	EXPECT_STREQ("MODE", field.condition().tag());
	EXPECT_EQ(0x80u, field.condition().mask());
	ioport_condition const &cond = field.settings()[0].condition();
	EXPECT_EQ(int(ioport_condition::EQUALS), cond.condition());
	EXPECT_EQ(0x40u, cond.value());

	// equal conditions: same kind, mask, value and tag text
	std::string const tag = "MODE";
	EXPECT_TRUE(cond == ioport_condition(ioport_condition::EQUALS, tag.c_str(), 0x40, 0x40));
	EXPECT_FALSE(cond == ioport_condition(ioport_condition::EQUALS, "MODE2", 0x40, 0x40));
	EXPECT_FALSE(cond == ioport_condition(ioport_condition::EQUALS, "MODE", 0x40, 0x00));
}

TEST_F(PortTest, CharactersFillFourSlotsAndAFifthIsFatal)
{
	collect(
			[] (port_definition_builder &b)
			{
				b.begin_port("ROW0");
				b.alloc_field(IPT_KEYBOARD, 0, 0x01, "A");
				b.add_field_char({ U'a' });
				b.add_field_char({ U'A', U'!' });
			});
	ioport_field const &field = *ports.at(":dev:ROW0")->first_field();
	EXPECT_EQ(std::vector<char32_t>{ U'a' }, field.keyboard_codes(0));
	EXPECT_EQ((std::vector<char32_t>{ U'A', U'!' }), field.keyboard_codes(1));
	EXPECT_TRUE(field.keyboard_codes(3).empty());

	for (int slot : { 4, -1 })
	{
		try
		{
			field.keyboard_codes(slot);
			ADD_FAILURE() << "slot " << slot << " was read";
		}
		catch (emu_fatalerror const &err)
		{
			EXPECT_EQ("Tried to access keyboard_code with out-of-range index " + std::to_string(slot) + "\n", err.what());
		}
	}

	ports.clear();
	EXPECT_EQ(
			"PORT_CHAR(65,97) could not be added - maximum amount exceeded\n",
			failure(
				[] (port_definition_builder &b)
				{
					b.begin_port("ROW0");
					b.alloc_field(IPT_KEYBOARD, 0, 0x01, "A");
					for (char32_t ch : { U'1', U'2', U'3', U'4' })
						b.add_field_char({ ch });
					b.add_field_char({ U'A', U'a' });
				}));
}

TEST_F(PortTest, DefinitionMistakesAreFatal)
{
	struct case_t
	{
		char const *what;
		std::function<void (port_definition_builder &)> definition;
		char const *message;
	};
	case_t const cases[] = {
			{ "field without port", [] (port_definition_builder &b) { b.alloc_field(IPT_OTHER, 0x12, 0x30); }, "alloc_field called with no active port (mask=30 defval=12)\n" },
			{ "setting without field", [] (port_definition_builder &b) { b.begin_port("IN0"); b.alloc_setting(0x1f, "Five"); }, "alloc_setting called with no active field (value=1F name=Five)\n" },
			{ "missing port", [] (port_definition_builder &b) { b.select_port_to_modify("IN9"); }, "Requested to modify nonexistent port ':dev:IN9'" },
			{ "same tag twice", [] (port_definition_builder &b) { b.begin_port("IN0"); b.begin_port(":dev:IN0"); }, "tag added twice: :dev:IN0" } };
	for (case_t const &c : cases)
	{
		SCOPED_TRACE(c.what);
		ports.clear();
		EXPECT_EQ(c.message, failure(c.definition));
	}
}

TEST_F(PortTest, CollectionEmptiesTheErrorTextOnlyForDevicesWithPorts)
{
	std::string errors = "earlier";
	ports.collect_device_ports(system.root(), errors);
	EXPECT_EQ("earlier", errors);
	EXPECT_TRUE(ports.empty());

	EXPECT_EQ("", collect([] (port_definition_builder &b) { b.begin_port("IN0"); }));
}

TEST_F(PortTest, SwitchLocationsGiveOneEntryPerMaskBit)
{
	struct location { std::string name; int number; bool inverted; };
	struct case_t
	{
		char const *text;
		ioport_value mask;
		std::vector<location> locations;
		char const *errors;
	};
	case_t const cases[] = {
			{ "SW1:1,2,3", 0x07, { { "SW1", 1, false }, { "SW1", 2, false }, { "SW1", 3, false } }, "" },
			{ "SW1:1,!2", 0x03, { { "SW1", 1, false }, { "SW1", 2, true } }, "" },
			{ "DSW:3,SW2:!1", 0x30, { { "DSW", 3, false }, { "SW2", 1, true } }, "" },
			{ "1,2", 0x03, { { "UNK", 1, false }, { "UNK", 2, false } },
					"Switch location '1,2' missing switch name!\nSwitch location '1,2' missing switch name!\n" },
			{ "SW1:x", 0x01, { { "SW1", 255, false } }, "Switch location 'SW1:x' has invalid format!\n" },
			{ "SW1:1,2,3", 0x03, { { "SW1", 1, false }, { "SW1", 2, false }, { "SW1", 3, false } },
					"Switch location 'SW1:1,2,3' does not describe enough bits for mask 3\n" },
			{ "SW1:300", 0x01, { { "SW1", 300 % 256, false } }, "" } };
	for (case_t const &c : cases)
	{
		SCOPED_TRACE(c.text);
		ports.clear();
		std::string const errors = collect(
				[&c] (port_definition_builder &b)
				{
					b.begin_port("DSW");
					b.alloc_field(IPT_DIPSWITCH, 0, c.mask, "Switch").field_set_diplocation(c.text);
				});
		EXPECT_EQ(c.errors, errors);
		auto const &found = ports.at(":dev:DSW")->fields()[0]->diplocations();
		ASSERT_EQ(c.locations.size(), found.size());
		for (std::size_t i = 0; i < found.size(); ++i)
		{
			EXPECT_EQ(c.locations[i].name, found[i].name);
			EXPECT_EQ(c.locations[i].number, found[i].number);
			EXPECT_EQ(c.locations[i].inverted, found[i].inverted);
		}
	}
}

TEST_F(PortTest, AnOnOffSwitchTakesItsLocation)
{
	std::string const errors = collect(
			[] (port_definition_builder &b)
			{
				b.begin_port("DSW");
				b.add_onoff_dipswitch("Flip", 0x01, 0x01, "SW1:!8");
			});
	EXPECT_EQ("", errors);
	ioport_field const &field = *ports.at(":dev:DSW")->fields()[0];
	ASSERT_EQ(1u, field.diplocations().size());
	EXPECT_EQ("SW1", field.diplocations()[0].name);
	EXPECT_EQ(8, field.diplocations()[0].number);
	EXPECT_TRUE(field.diplocations()[0].inverted);
}

TEST_F(PortTest, AddedCodesReplaceTheDefaultMarkerThenJoinWithOr)
{
	static constexpr input_code KEY_A = keycode(ITEM_ID_A);
	static constexpr input_code KEY_B = keycode(ITEM_ID_B);
	collect(
			[] (port_definition_builder &b)
			{
				b.begin_port("IN0");
				b.alloc_field(IPT_OTHER, 0, 0x01, "One").add_field_code(SEQ_TYPE_STANDARD, KEY_A);
				b.alloc_field(IPT_OTHER, 0, 0x02, "Two").add_field_code(SEQ_TYPE_INCREMENT, KEY_A).add_field_code(SEQ_TYPE_INCREMENT, KEY_B);
			});
	ioport_port const &port = *ports.at(":dev:IN0");
	EXPECT_EQ((osd::input_seq{ KEY_A }), port.fields()[0]->own_input_seq(SEQ_TYPE_STANDARD));
	EXPECT_TRUE(port.fields()[0]->own_input_seq(SEQ_TYPE_INCREMENT).is_default());
	EXPECT_EQ((osd::input_seq{ KEY_A, osd::input_seq::or_operator, KEY_B }), port.fields()[1]->own_input_seq(SEQ_TYPE_INCREMENT));
}

} // anonymous namespace
