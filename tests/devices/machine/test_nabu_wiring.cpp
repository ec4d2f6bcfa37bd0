// The support chips wired as the NABU PC wires them: "pclk" clocks the
// AY-3-1015's receiver and transmitter, "sclk" the 8251's receive clock,
// ":ram" is 64K and an output latch drives eight lines.  Bytes pass
// through both UARTs by their ports, timed by the clocks through the
// scheduler.

#include "machine/ay31015.h"
#include "machine/clock.h"
#include "machine/i8251.h"
#include "machine/output_latch.h"
#include "machine/ram.h"

#include "devices/machine/chip_test_system.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u32 MASTER = 10'738'635;

class NabuWiringTest : public chip_test::fixture
{
protected:
	void build_nabu_chips()
	{
		build([this] (machine_config &config, device_t &owner) {
			auto &kbd = add<i8251_device>(config, owner, "kbduart", I8251, MASTER / 6);
			kbd.rxrdy_handler().set([this] (int s) { m_rxrdy = s; });
			auto &hcca = add<ay31015_device>(config, owner, "hccauart", AY31015);
			hcca.set_clear_dav_on_read(true);
			// the network port loops its data back
			hcca.serial_out_cb().set([this] (int s) { m_hcca_line = s; });
			hcca.serial_in_cb().set([this] () { return m_hcca_line; });
			hcca.data_available_cb().set([this] (int s) { m_dav = s; });
			hcca.tx_buffer_empty_cb().set([this] (int s) { m_tbre = s; });
			add<clock_device>(config, owner, "sclk", CLOCK, MASTER / 96).signal_handler().set("kbduart", VORN_FUNC(i8251_device::write_rxc));
			auto &pclk = add<clock_device>(config, owner, "pclk", CLOCK, MASTER / 6);
			pclk.signal_handler().set("hccauart", VORN_FUNC(ay31015_device::write_rcp));
			pclk.signal_handler().append().set("hccauart", VORN_FUNC(ay31015_device::write_tcp));
			add<ram_device>(config, owner, "ram", RAM).set_default_size("64K");
			auto &latch = add<output_latch_device>(config, owner, "prndata", OUTPUT_LATCH);
			for (unsigned bit = 0; bit < 8; ++bit)
				latch.bit_handler(bit).set([this, bit] (int s) { m_printer = u8((m_printer & ~(1 << bit)) | (s << bit)); });
		});
		// the machine's start-up of the network UART
		ay31015_device &hcca = dev<ay31015_device>("hccauart");
		hcca.write_np(1);
		hcca.write_tsb(0);
		hcca.write_nb1(1);
		hcca.write_nb2(1);
		hcca.write_eps(0);
		hcca.write_cs(1);
		hcca.write_swe(0);
	}

	// the keyboard's serial line: one 8N1 byte at the rate of 16 "sclk" periods
	void keyboard_sends(u8 data)
	{
		i8251_device &kbd = dev<i8251_device>("kbduart");
		attotime const bit = attotime::from_ticks(16 * 96, MASTER);
		std::vector<int> levels{ 0 };
		for (int i = 0; i < 8; ++i)
			levels.push_back((data >> i) & 1);
		levels.push_back(1);
		for (int level : levels)
		{
			kbd.write_rxd(level);
			run_for(bit);
		}
		run_for(bit);
	}

	int m_hcca_line = 1;
	int m_dav = 0, m_tbre = 0, m_rxrdy = 0;
	u8 m_printer = 0;
};

TEST_F(NabuWiringTest, BytesPassThroughBothUartsByTheirPorts)
{
	build_nabu_chips();
	EXPECT_EQ(65536u, dev<ram_device>("ram").size());
	EXPECT_EQ(0xff, dev<ram_device>("ram").read(0x8000));

	// keyboard: mode 8N1 x16, receiver enabled, RxRDY raised per byte
	i8251_device &kbd = dev<i8251_device>("kbduart");
	kbd.write(1, 0x4e);
	kbd.write(1, 0x04);
	run_for(attotime::from_usec(100));
	for (u8 key : { u8(0x41), u8(0x95), u8(0xff), u8(0x00) })
	{
		keyboard_sends(key);
		EXPECT_EQ(1, m_rxrdy) << int(key);
		EXPECT_EQ(key, kbd.read(0));
		EXPECT_EQ(0, m_rxrdy);
	}
	EXPECT_EQ(0, kbd.read(1) & 0x38);   // no parity, overrun or framing error

	// network port: bytes written to the transmit port come back through
	// the receive port, one 8N1 character per 160 "pclk" pulses
	ay31015_device &hcca = dev<ay31015_device>("hccauart");
	run_for(attotime::from_usec(100));
	// the framing reset sets TBMT without calling out
	EXPECT_EQ(1, hcca.pin_level(ay31015_device::TBMT));
	std::vector<u8> received;
	for (u8 b : { u8(0x83), u8(0x00), u8(0xa5), u8(0x7e) })
	{
		hcca.transmit(b);
		run_for(attotime::from_ticks(6 * 170, MASTER));
		EXPECT_EQ(1, m_dav) << int(b);
		received.push_back(hcca.receive());
		EXPECT_EQ(0, m_dav);
		EXPECT_EQ(1, m_tbre);
	}
	EXPECT_EQ((std::vector<u8>{ 0x83, 0x00, 0xa5, 0x7e }), received);

	// the printer data latch
	dev<output_latch_device>("prndata").write(0x5a);
	EXPECT_EQ(0x5a, m_printer);
}

} // anonymous namespace
