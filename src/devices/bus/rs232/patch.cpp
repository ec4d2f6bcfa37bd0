// RS-232 patch box.
//
// Sources 0 to 12 are the lines in V.24 circuit order, 13 and 14 the
// constants asserted (0) and deasserted (1); output n is routed from the
// source its setting "CONF<n>" names.  A level coming in is stored before
// anything is driven, so a loop through outside cards ends when the level
// comes back unchanged.

#include "bus/rs232/patch.h"

#include "bus/rs232/rs232.h"

#include "device/devfind.h"
#include "input/ioport.h"
#include "runtime/mconfig.h"
#include "runtime/save.h"

namespace {

// the sources, and the outputs of the same numbers
enum : u8
{
	// These numbers index m_signals, m_sources and the label, name and tag tables, and the first
	// 13 are also the defaults and values of the settings. Reordering them would give stored
	// settings another meaning. RI has to stay the last line, directly before the two constants,
	// because the loop in bind_device_objects runs up to it.
	TXD = 0, RXD, RTS, CTS, DSR, DTR, DCD, SPDS, SI, ETC, TXC, RXC, RI,
	ASSERTED, DEASSERTED
};

// Two fewer than the sources: the constants can feed an output but are not outputs themselves.
constexpr unsigned OUTPUT_COUNT = 13;
constexpr unsigned SOURCE_COUNT = 15;

// the order in which outputs are driven: the host's lines, then the inner card's
constexpr u8 drive_order[OUTPUT_COUNT] = { RXD, DCD, DSR, RI, SI, CTS, RXC, TXC, TXD, DTR, RTS, ETC, SPDS };

char const *const source_labels[SOURCE_COUNT] = {
	"TxD", "RxD", "RTS", "CTS", "DSR", "DTR", "DCD", "SpdS", "SI", "ETC", "TxC", "RxC", "RI", "Asserted", "Deasserted" };

char const *const output_names[OUTPUT_COUNT] = {
	"TxD Source (V.24 103)", "RxD Source (V.24 104)", "RTS Source (V.24 105)", "CTS Source (V.24 106)",
	"DSR Source (V.24 107)", "DTR Source (V.24 108/2)", "DCD Source (V.24 109)", "SpdS Source (V.24 111)",
	"SI Source (V.24 112)", "ETC Source (V.24 113)", "TxC Source (V.24 114)", "RxC Source (V.24 115)",
	"RI Source (V.24 125)" };

// These must match the names the "CONF%u" array looks up, counting from 0.
char const *const conf_tags[OUTPUT_COUNT] = {
	"CONF0", "CONF1", "CONF2", "CONF3", "CONF4", "CONF5", "CONF6", "CONF7", "CONF8", "CONF9", "CONF10", "CONF11", "CONF12" };

class rs232_patch_box_device : public device_t, public device_rs232_port_interface
{
public:
	rs232_patch_box_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// The host's five lines enter here; the other eight come from the inner port's handlers. Both
	// kinds end in signal_in, so routing does not depend on which side a level came from.
	void receive_txd(int state) override { signal_in<TXD>(state); }
	void receive_dtr(int state) override { signal_in<DTR>(state); }
	void receive_rts(int state) override { signal_in<RTS>(state); }
	void receive_etc(int state) override { signal_in<ETC>(state); }
	void receive_spds(int state) override { signal_in<SPDS>(state); }

	template <u8 Source> void signal_in(int state);
	void source_changed(ioport_field &field, u32 output, ioport_value oldval, ioport_value newval);

protected:
	void add_device_configuration(machine_config &config) override;
	ioport_constructor input_port_definition() const override;
	void bind_device_objects() override;
	void on_start() override;
	void on_reset() override;

private:
	u8 configured_source(unsigned output) const;
	void drive(unsigned output, u8 level);

	required_device<rs232_port_device> m_dce;
	required_ioport_array<OUTPUT_COUNT> m_conf;
	// The source feeding each output, held as an index into m_signals. It is refilled from the
	// settings at reset and updated by source_changed; it is not registered for saving.
	u8 m_sources[OUTPUT_COUNT];
	// The last level of each source, as 0 or 1; the entries for the two constants never change
	// after binding.
	u8 m_signals[SOURCE_COUNT];
};

void patch_box_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);
	for (unsigned output = 0; output < OUTPUT_COUNT; ++output)
	{
		b.begin_port(conf_tags[output]);
		// The default value is the output's own number, so an untouched box is wired straight
		// through: CONF3 starts at 3, which feeds CTS from CTS.
		b.alloc_field(IPT_CONFIG, output, 0x0f, output_names[output]);
		for (unsigned source = 0; source < SOURCE_COUNT; ++source)
			b.alloc_setting(source, source_labels[source]);
		// The output number travels as the callback's parameter, which lets one handler serve all
		// the settings.
		b.field_set_dynamic_write(ioport_field_write_delegate(owner, nullptr, &rs232_patch_box_device::source_changed, "rs232_patch_box_device::source_changed"), output);
	}
}

} // anonymous namespace

DEFINE_DEVICE_TYPE(RS232_PATCH_BOX, rs232_patch_box_device, "rs232_patch_box", "RS-232 Patch Box")

namespace {

rs232_patch_box_device::rs232_patch_box_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, RS232_PATCH_BOX, tag, owner, clock)
	, device_rs232_port_interface(mconfig, *this)
	, m_dce(*this, "dce")
	, m_conf(*this, "CONF%u", 0U)
	, m_sources{ }
	, m_signals{ }
{
}

void rs232_patch_box_device::add_device_configuration(machine_config &config)
{
	rs232_port_device &dce = m_dce(config, RS232_PORT, 0);
	dce.configure(rs232_port_options, nullptr, false);
	dce.rxd_handler().set(*this, &rs232_patch_box_device::signal_in<RXD>, "rs232_patch_box_device::signal_in<RXD>");
	dce.dcd_handler().set(*this, &rs232_patch_box_device::signal_in<DCD>, "rs232_patch_box_device::signal_in<DCD>");
	dce.dsr_handler().set(*this, &rs232_patch_box_device::signal_in<DSR>, "rs232_patch_box_device::signal_in<DSR>");
	dce.ri_handler().set(*this, &rs232_patch_box_device::signal_in<RI>, "rs232_patch_box_device::signal_in<RI>");
	dce.si_handler().set(*this, &rs232_patch_box_device::signal_in<SI>, "rs232_patch_box_device::signal_in<SI>");
	dce.cts_handler().set(*this, &rs232_patch_box_device::signal_in<CTS>, "rs232_patch_box_device::signal_in<CTS>");
	dce.rxc_handler().set(*this, &rs232_patch_box_device::signal_in<RXC>, "rs232_patch_box_device::signal_in<RXC>");
	dce.txc_handler().set(*this, &rs232_patch_box_device::signal_in<TXC>, "rs232_patch_box_device::signal_in<TXC>");
}

ioport_constructor rs232_patch_box_device::input_port_definition() const
{
	return &patch_box_ports;
}

void rs232_patch_box_device::bind_device_objects()
{
	// until the first reset nothing is routed from a line: levels that come
	// in earlier are only recorded
	for (u8 &source : m_sources)
		source = DEASSERTED;
	// Lines start deasserted, so a first incoming 1 counts as no change in signal_in, while a
	// first 0 is recorded.
	for (unsigned s = 0; s <= RI; ++s)
		m_signals[s] = 1;
	m_signals[ASSERTED] = 0;
	m_signals[DEASSERTED] = 1;
}

void rs232_patch_box_device::on_start()
{
	save_item(m_signals, "m_signals");
}

void rs232_patch_box_device::on_reset()
{
	// The whole table is filled before anything is driven, because driving the inner card can come
	// back through signal_in, which searches m_sources. The second loop reads m_signals afresh for
	// each output and so picks up levels changed by an earlier drive.
	for (unsigned output = 0; output < OUTPUT_COUNT; ++output)
		m_sources[output] = configured_source(output);
	for (u8 output : drive_order)
		drive(output, m_signals[m_sources[output]]);
}

// A stored 15 (a hand-edited configuration: inside the mask but no choice)
// routes the output from its own line, straight through.
u8 rs232_patch_box_device::configured_source(unsigned output) const
{
	u8 const source = u8(m_conf[output]->read() & 0x0f);
	return (source < SOURCE_COUNT) ? source : u8(output);
}

template <u8 Source>
void rs232_patch_box_device::signal_in(int state)
{
	// Any nonzero state becomes 1, so the comparison below sees only real changes of level.
	u8 const level = state ? 1 : 0;
	if (m_signals[Source] == level)
		return;
	m_signals[Source] = level;
	// One source may feed several outputs. With CONF0 and CONF1 both 0, a falling TxD drives RxD
	// to the host first, then TxD to the inner card.
	for (u8 output : drive_order)
		if (m_sources[output] == Source)
			drive(output, level);
}

void rs232_patch_box_device::source_changed(ioport_field &, u32 output, ioport_value, ioport_value)
{
	if (output >= OUTPUT_COUNT)
		return;
	// Decoding through configured_source gives a stored 15 the same meaning here as at reset.
	u8 const source = configured_source(output);
	// This has to be worked out before the old route is overwritten. Moving CTS from source 3 at
	// level 1 to source 13 drives a 0; moving it to source 14 drives nothing, as the level stays
	// 1.
	bool const differs = m_signals[source] != m_signals[m_sources[output]];
	// The new route is stored before driving, so a level that comes back during the drive is
	// already routed by it.
	m_sources[output] = source;
	if (differs)
		drive(output, m_signals[source]);
}

void rs232_patch_box_device::drive(unsigned output, u8 level)
{
	// Lines a host normally drives (TxD, RTS, DTR, SpdS, ETC) go to the inner port, the others out
	// to the host.
	switch (output)
	{
	case TXD: m_dce->write_txd(level); break;
	case RXD: output_rxd(level); break;
	case RTS: m_dce->write_rts(level); break;
	case CTS: output_cts(level); break;
	case DSR: output_dsr(level); break;
	case DTR: m_dce->write_dtr(level); break;
	case DCD: output_dcd(level); break;
	case SPDS: m_dce->write_spds(level); break;
	case SI: output_si(level); break;
	case ETC: m_dce->write_etc(level); break;
	case TXC: output_txc(level); break;
	case RXC: output_rxc(level); break;
	case RI: output_ri(level); break;
	default: break;
	}
}

} // anonymous namespace
