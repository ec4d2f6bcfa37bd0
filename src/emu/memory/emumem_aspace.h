// The concrete address spaces: one class per dispatch level, data width,
// address shift and byte order.  Their behaviour is written once here and
// instantiated per (width, shift) pair in the emumem_inst_*.cpp files.
#pragma once

#include "memory/emumem_hedp.h"

#include "memory/addrmap.h"
#include "device/dimemory.h"
#include "runtime/machine.h"
#include "osdprint.h"

#include <bit>
#include <memory>
#include <type_traits>
#include <utility>

// Writes an installation's diagnostic to the error channel.
template <typename Format, typename... Params>
void output_error_message(Format const &format, Params const &... args)
{
	osd_print_error(format, args...);
}

namespace emu::detail {

// gives back one reference when a handler under construction goes out of scope
struct handler_release
{
	// Gives a unique_ptr a way to drop one reference instead of deleting. A handler that something
	// else has taken a reference on therefore survives when the pointer goes, while one nobody
	// took is given up. An empty unique_ptr never calls its deleter, so null needs no test here.
	void operator()(handler_entry *handler) const { handler->release_reference(); }
};

// calls f with a level size of 0 to 32 bits as a compile-time constant
template <int B = 0, typename F>
auto at_level_bits(int bits, F &&f) -> decltype(f(std::integral_constant<int, 0>()))
{
	// The recursion ends at B = 33, so a runtime value that matched none of 0 to 32, such as -1 or
	// 33, arrives here and throws. The compile-time test also stops the template from
	// instantiating itself further.
	if constexpr (B > 32)
		throw emu_fatalerror("Unhandled address bus width %d\n", bits);
	else
	{
		// Tries B = 0, 1, 2 and so on until one equals bits. The body of f is compiled for all 33
		// sizes although one call runs only one of them, so f must be valid for each size.
		if (bits == B)
			return f(std::integral_constant<int, B>());
		return at_level_bits<B + 1>(bits, std::forward<F>(f));
	}
}

// the root levels of a space or a view, by bit count
template <int Width, int AddrShift>
handler_entry_read<Width, AddrShift> *make_read_level(address_space *space, int bits, handler_entry::range const &r)
{
	// Each bit count makes a different dispatch class, so the lambda names the common base pointer
	// as its return type. Without that the instantiations would disagree on the type that
	// at_level_bits returns. The caller receives the new root's reference.
	return at_level_bits(bits, [&] (auto b) -> handler_entry_read<Width, AddrShift> * { return new handler_entry_read_dispatch<decltype(b)::value, Width, AddrShift>(space, r, nullptr); });
}

template <int Width, int AddrShift>
handler_entry_write<Width, AddrShift> *make_write_level(address_space *space, int bits, handler_entry::range const &r)
{
	return at_level_bits(bits, [&] (auto b) -> handler_entry_write<Width, AddrShift> * { return new handler_entry_write_dispatch<decltype(b)::value, Width, AddrShift>(space, r, nullptr); });
}

template <int Width, int AddrShift>
std::pair<handler_entry *, handler_entry *> make_view_roots(address_space &space, memory_view &view, int bits)
{
	return at_level_bits(bits, [&] (auto b) -> std::pair<handler_entry *, handler_entry *>
	{
		// Held by a releasing pointer while the write root is built: if that second construction
		// throws, the read root's reference is given back. Once both exist, release() hands the
		// reference over to the pair, read side first.
		std::unique_ptr<handler_entry, handler_release> r(new handler_entry_read_dispatch<decltype(b)::value, Width, AddrShift>(&space, view));
		handler_entry *const w = new handler_entry_write_dispatch<decltype(b)::value, Width, AddrShift>(&space, view);
		return { r.release(), w };
	});
}

// The split rule: one request of T at any address becomes the native
// accesses that serve it, merged in the space's byte order.  NativeRead is
// called with (unit address, native mask) and NativeWrite with (unit
// address, native data, native mask); units whose mask is empty are skipped.
template <int Width, int AddrShift, int Endian, typename T, bool Aligned>
struct split_access
{
	using uX = handler_entry_size_t<Width>;
	// With Width 1 a unit is 8 << 1 = 16 bits, and with T = u64 the request A is 64 bits.
	// Comparing N with A picks the branches of read and write at compile time.
	static constexpr int N = 8 << Width;           // bits of a bus unit
	static constexpr int A = 8 * sizeof(T);        // bits of the request
	// Covers the address bits that lie inside one bus unit, and STEP is the distance to the next
	// unit. A unit shift of 2 gives a mask of 3 and a step of 4; a unit shift of 0 gives 0 and 1,
	// so each address is a unit of its own.
	static constexpr offs_t NATIVE_MASK = (offs_t(1) << unit_shift(Width, AddrShift)) - 1;
	static constexpr offs_t STEP = NATIVE_MASK + 1;
	static constexpr bool LE = Endian == ENDIANNESS_LITTLE;

	// shifts by any count: a negative count shifts the other way, 64 or more gives 0
	static constexpr u64 shl(u64 v, int s) { return (s >= 64 || s <= -64) ? 0 : (s >= 0) ? (v << s) : (v >> -s); }
	// The count is tested because C++ leaves a shift by 64 or more undefined, and the code below
	// does reach such counts: on a 64-bit bus with b = 0, N - b is 64. The mirror image of shl,
	// with the same rule for negative counts.
	static constexpr u64 shr(u64 v, int s) { return (s >= 64 || s <= -64) ? 0 : (s >= 0) ? (v >> s) : (v << -s); }
	// The cut to the unit's width is part of the split: bits shifted past the top of this unit
	// belong to another one and must drop out. For a 16-bit unit nat(0x123400) is 0x3400.
	static constexpr uX nat(u64 v) { return uX(v); }

	// the request's byte address, its bit offset inside its first unit and that unit's address
	struct position
	{
		offs_t byteaddr;
		int b;
		offs_t x;
	};
	// On a 32-bit bus with byte addresses, address 0x1003 gives b = 8 * 3 = 24 and x = 0x1000.
	// With AddrShift -1 an address counts 16-bit words, so address 5 is byte 10. Only b and
	// byteaddr are in bytes or bits; x stays in the space's own address units, ready for a native
	// access.
	static constexpr position locate(offs_t address)
	{
		offs_t const byteaddr = (AddrShift >= 0) ? (address >> AddrShift) : (address << -AddrShift);
		return { byteaddr, 8 * int(byteaddr & (N / 8 - 1)), address & ~NATIVE_MASK };
	}

	// Both directions test the same cases in the same order: a request that is exactly one unit,
	// one that fits inside a unit, one that straddles two units, and one wider than the bus. A
	// change to the lane arithmetic in read has to be matched in write, or data would come back
	// from other lanes than it went to.
	template <typename NativeRead> static T read(NativeRead &&rop, offs_t address, T mask);
	template <typename NativeWrite> static void write(NativeWrite &&wop, offs_t address, T data, T mask);
};

template <int Width, int AddrShift, int Endian, typename T, bool Aligned>
template <typename NativeRead>
T split_access<Width, AddrShift, Endian, T, Aligned>::read(NativeRead &&rop, offs_t address, T mask)
{
	auto const [byteaddr, b, x] = locate(address);

	if constexpr (A == N)
	{
		// The aligned form does not look at the low address bits at all; locate has already
		// removed them from x, so the request is served by the unit that contains the address.
		if (Aligned || !(address & NATIVE_MASK))
			return T(rop(x, uX(mask)));
	}
	if constexpr (A < N)
	{
		// The aligned form rounds the position down to a multiple of the request's size. For a u16
		// on a 32-bit bus the mask is 4 - 2 = 2, so byte address 3 gives bp = 16, the upper half,
		// and the odd bit is dropped. The unaligned form keeps the exact position.
		int const bp = Aligned ? 8 * int(byteaddr & (N / 8 - A / 8)) : b;
		// An unaligned request still takes one access when it does not cross the unit's end: a u16
		// on a 32-bit bus fits at bit 16 (16 + 16 = 32) but not at bit 24 (24 + 16 = 40), which
		// falls through to the two-unit case.
		if (Aligned || bp + A <= N)
		{
			// Turns a position counted from the lowest address into a shift. For byte 1 of a
			// 32-bit unit bp is 8: little endian shifts by 8, while big endian, whose first byte
			// sits at the top, shifts by 32 - 8 - 8 = 16.
			int const k = LE ? bp : (N - A - bp);
			return T(shr(rop(x, nat(shl(mask, k))), k));
		}
	}
	// What remains here is an unaligned request that runs over a unit's end, so at most two units
	// take part. The one at the lower address is accessed first in both byte orders, which a
	// device with side effects can notice.
	if constexpr (A <= N)
	{
		if constexpr (LE)
		{
			u64 result = 0;
			// A u32 at b = 8 on a 32-bit bus asks the first unit for 0xffffff00 and shifts the
			// answer down by 8 to fill the low 24 bits. The second unit is asked for 0xff, and its
			// answer goes up by 32 - 8 = 24 into the top byte.
			uX const m1 = nat(shl(mask, b));
			if (m1)
				result = shr(rop(x, m1), b);
			uX const m2 = nat(shr(mask, N - b));
			if (b && m2)
				result |= shl(rop(x + STEP, m2), N - b);
			return T(result);
		}
		else
		{
			// Big endian first lines the request up with the top of a unit, then slides it down by
			// b. A u16 at b = 24 on a 32-bit bus has j = 16 and mp = 0xffff0000; the first unit
			// gets mask 0xff and supplies the high byte, the second gets 0xff000000 and supplies
			// the low one. The last shift by j brings the result back down.
			int const j = N - A;
			u64 const mp = shl(mask, j);
			u64 r = 0;
			uX const m1 = nat(shr(mp, b));
			if (m1)
				r = nat(shl(rop(x, m1), b));
			uX const m2 = nat(shl(mp, N - b));
			if (b && m2)
				r |= shr(rop(x + STEP, m2), N - b);
			return T(shr(r, j));
		}
	}
	else
	{
		// Counts the units that follow the first one and are covered whole or, with b = 0,
		// complete the request. A u64 on a 16-bit bus has K = 3: four accesses when it starts on a
		// unit boundary, and five when it does not, the fifth being the tail after the loop.
		constexpr int K = A / N - 1;
		offs_t ux = x;
		u64 result = 0;
		if constexpr (LE)
		{
			uX const m1 = nat(shl(mask, b));
			if (m1)
				result = shr(rop(ux, m1), b);
			// In little endian c is the number of request bits already served, and so also the
			// place of the next unit's data in the result. For a u64 on a 16-bit bus at b = 8 it
			// runs 8, 24, 40 through the loop and ends at 56, leaving 8 bits for the tail.
			int c = N - b;
			for (int i = 0; i != K; ++i)
			{
				ux += STEP;
				uX const mi = nat(shr(mask, c));
				if (mi)
					result |= shl(rop(ux, mi), c);
				c += N;
			}
			// With b = 0 the loop ends at c = A and there is no tail. The aligned form compiles
			// the tail out, so a caller asking for more than the bus width through it must pass an
			// address on a unit boundary.
			if (!Aligned && c < A)
			{
				uX const ml = nat(shr(mask, c));
				if (ml)
					result |= shl(rop(ux + STEP, ml), c);
			}
		}
		else
		{
			// In big endian c is the position, inside the request, of the current unit's lowest
			// bit, so it counts down. For a u64 on a 16-bit bus at b = 8 the first unit lands at
			// 56, the loop serves 40, 24 and 8, and a tail of 8 bits is left. With b = 0 it runs
			// 48, 32, 16, 0 with no tail.
			int c = A - (N - b);
			uX const m1 = nat(shr(mask, c));
			if (m1)
				result = shl(rop(ux, m1), c);
			for (int i = 0; i != K; ++i)
			{
				// Subtracted before use, whereas the little endian loop adds after use: here c
				// must already describe the unit being read, not the bits finished so far.
				c -= N;
				ux += STEP;
				uX const mi = nat(shr(mask, c));
				if (mi)
					result |= shl(rop(ux, mi), c);
			}
			if (!Aligned && c != 0)
			{
				// The tail's data sits at the top of its unit, so the last c bits of the mask move
				// up by N - c and the answer moves down by the same amount. With N = 16 and c = 8
				// the mask 0xff becomes 0xff00.
				int const d = N - c;
				uX const ml = nat(shl(mask, d));
				if (ml)
					result |= shr(rop(ux + STEP, ml), d);
			}
		}
		return T(result);
	}
}

template <int Width, int AddrShift, int Endian, typename T, bool Aligned>
template <typename NativeWrite>
void split_access<Width, AddrShift, Endian, T, Aligned>::write(NativeWrite &&wop, offs_t address, T data, T mask)
{
	// The same cases and the same shifts as in read, applied to data and mask together. Data is
	// handed on without being ANDed with the mask, so a native write may carry set bits in lanes
	// the mask leaves out, and the receiver has to go by the mask.
	auto const [byteaddr, b, x] = locate(address);

	if constexpr (A == N)
	{
		if (Aligned || !(address & NATIVE_MASK))
		{
			wop(x, uX(data), uX(mask));
			return;
		}
	}
	if constexpr (A < N)
	{
		int const bp = Aligned ? 8 * int(byteaddr & (N / 8 - A / 8)) : b;
		if (Aligned || bp + A <= N)
		{
			// Data and mask move by the same k, which keeps each data bit under its own mask bit.
			// A u8 of 0x5a at byte 1 of a little endian 32-bit unit is written as data 0x5a00 with
			// mask 0xff00.
			int const k = LE ? bp : (N - A - bp);
			wop(x, nat(shl(data, k)), nat(shl(mask, k)));
			return;
		}
	}
	if constexpr (A <= N)
	{
		if constexpr (LE)
		{
			// A little endian u16 of 0x1234 at b = 8 on a 16-bit bus writes data 0x3400 with mask
			// 0xff00 to the first unit, then 0x12 with mask 0xff to the next.
			uX const m1 = nat(shl(mask, b));
			if (m1)
				wop(x, nat(shl(data, b)), m1);
			uX const m2 = nat(shr(mask, N - b));
			if (b && m2)
				wop(x + STEP, nat(shr(data, N - b)), m2);
		}
		else
		{
			int const j = N - A;
			u64 const mp = shl(mask, j);
			// Data is lined up at the top of the unit exactly as the mask is. A u16 of 0x1234 at b
			// = 24 on a 32-bit bus becomes 0x12340000, so the first unit receives 0x12 in its low
			// byte and the second 0x34000000.
			u64 const dp = shl(data, j);
			uX const m1 = nat(shr(mp, b));
			if (m1)
				wop(x, nat(shr(dp, b)), m1);
			uX const m2 = nat(shl(mp, N - b));
			if (b && m2)
				wop(x + STEP, nat(shl(dp, N - b)), m2);
		}
	}
	else
	{
		constexpr int K = A / N - 1;
		offs_t ux = x;
		if constexpr (LE)
		{
			uX const m1 = nat(shl(mask, b));
			if (m1)
				wop(ux, nat(shl(data, b)), m1);
			// Counts served bits as in the little endian read: each later unit takes the data from
			// bit c upwards, and nat cuts off what belongs to the units after it.
			int c = N - b;
			for (int i = 0; i != K; ++i)
			{
				ux += STEP;
				uX const mi = nat(shr(mask, c));
				if (mi)
					wop(ux, nat(shr(data, c)), mi);
				c += N;
			}
			if (!Aligned && c < A)
			{
				uX const ml = nat(shr(mask, c));
				if (ml)
					wop(ux + STEP, nat(shr(data, c)), ml);
			}
		}
		else
		{
			// Counts down as in the big endian read, so the unit at the lowest address receives
			// the most significant bits of the data.
			int c = A - (N - b);
			uX const m1 = nat(shr(mask, c));
			if (m1)
				wop(ux, nat(shr(data, c)), m1);
			for (int i = 0; i != K; ++i)
			{
				c -= N;
				ux += STEP;
				uX const mi = nat(shr(mask, c));
				if (mi)
					wop(ux, nat(shr(data, c)), mi);
			}
			if (!Aligned && c != 0)
			{
				int const d = N - c;
				uX const ml = nat(shl(mask, d));
				if (ml)
					wop(ux + STEP, nat(shl(data, d)), ml);
			}
		}
	}
}

} // namespace emu::detail


// The installation slots: each owns its delegate copies, which the one
// installer binds in place and copies into the handlers it makes.
#define VORN_DEFINE_INSTALL_HANDLER(dir, kind, T) \
	void install_##dir##_handler(offs_t addrstart, offs_t addrend, offs_t addrmask, offs_t addrmirror, offs_t addrselect, emu::dir##_delegate_##kind<T> handler, u64 unitmask, int cswidth, u16 flags) override \
	{ install_##dir##_handler_impl<T>(addrstart, addrend, addrmask, addrmirror, addrselect, unitmask, cswidth, flags, handler); }

// Takes dir like the macro above although the body does not use it, because both are expanded by
// the same list of kinds and must accept the same arguments. The delegates are named parameters,
// so the installer can bind them in place before it copies them.
#define VORN_DEFINE_INSTALL_RW_HANDLER(dir, kind, T) \
	void install_readwrite_handler(offs_t addrstart, offs_t addrend, offs_t addrmask, offs_t addrmirror, offs_t addrselect, emu::read_delegate_##kind<T> rhandler, emu::write_delegate_##kind<T> whandler, u64 unitmask, int cswidth, u16 flags) override \
	{ install_readwrite_handler_bound<T>(addrstart, addrend, addrmask, addrmirror, addrselect, unitmask, cswidth, flags, rhandler, whandler); }

// Everything of a space that depends only on its bus layout (data width and
// address shift): construction, installation, inspection.  The dispatch
// level and the byte order only change the typed accesses, which the
// classes below add; a narrow handler takes the byte order as a value.
template <int Width, int AddrShift>
class address_space_layout : public address_space
{
public:
	using uX = emu::detail::handler_entry_size_t<Width>;
	using read_type = handler_entry_read<Width, AddrShift>;
	using write_type = handler_entry_write<Width, AddrShift>;
	// Used to round a handler's address base down to a unit boundary, because the space hands
	// handlers unit addresses, whatever address the original request had.
	static constexpr u32 NATIVE_MASK = read_type::NATIVE_MASK;

	address_space_layout(memory_manager &manager, device_memory_interface &memory, int spacenum, int address_width)
		: address_space(manager, memory, spacenum)
	{
		// Handlers shared by ranges that need no flags of their own; unmap_generic adds a
		// reference for each side it places them on. The unmapped pair carries F_UNMAP, which
		// set_quiet_queries and set_runs test to pass over ranges where nothing is mapped.
		m_unmap_r = new handler_entry_read_unmapped<Width, AddrShift>(this, handler_entry::F_UNMAP);
		m_unmap_w = new handler_entry_write_unmapped<Width, AddrShift>(this, handler_entry::F_UNMAP);
		m_nop_r = new handler_entry_read_nop<Width, AddrShift>(this, 0);
		m_nop_w = new handler_entry_write_nop<Width, AddrShift>(this, 0);

		// Checked before the shift below relies on it. Width 16 gives a range of 0 to 0xffff, and
		// width 32 gives 0 to 0xffffffff, which works because the shift is done in 64 bits.
		if (address_width < 1 || address_width > 32)
			throw emu_fatalerror("Unhandled address bus width %d\n", address_width);
		handler_entry::range const r{ 0, offs_t((u64(1) << address_width) - 1) };
		// The level gets at least Width bits: a 2-bit address space on a 64-bit bus (Width 3) is
		// built with 3.
		int const bits = std::max(address_width, Width);
		m_root_read = emu::detail::make_read_level<Width, AddrShift>(this, bits, r);
		try
		{
			m_root_write = emu::detail::make_write_level<Width, AddrShift>(this, bits, r);
		}
		catch (...)
		{
			// A constructor that throws does not get its own class's destructor run, so the read
			// root has to be given back here before the exception goes on.
			m_root_read->release_reference();
			m_root_read = nullptr;
			throw;
		}
		// Kept so that a native access can index the table without going through the root object.
		// The pointers belong to the roots and are valid only as long as those live.
		m_dispatch_read = m_root_read->get_dispatch();
		m_dispatch_write = m_root_write->get_dispatch();
		m_target_read = m_root_read;
		m_target_write = m_root_write;
	}

	~address_space_layout()
	{
		// Gives back the one reference each root was made with. The dispatch and target pointers
		// own nothing, so they need no release.
		if (m_root_read)
			m_root_read->release_reference();
		if (m_root_write)
			m_root_write->release_reference();
	}

	using address_space::install_read_handler;
	using address_space::install_write_handler;
	using address_space::install_readwrite_handler;
	using address_space::install_read_tap;
	using address_space::install_write_tap;
	using address_space::install_readwrite_tap;
	using address_space::install_view;

	// Gives the space's real roots even while set_install_target sends installations elsewhere,
	// and adds no reference for the caller.
	std::pair<handler_entry *, handler_entry *> root_handlers() const override { return { m_root_read, m_root_write }; }

	int set_quiet_queries(offs_t start, offs_t end, quiet_read_query const *read, quiet_write_query const *write) override
	{
		int marked = 0;
		// One body serves both sides: the type of the root decides whether the handlers looked for
		// are read or write ones. It walks the current installation targets, so with a target set
		// by set_install_target it marks handlers there and not in the space's own tree.
		auto const mark = [&] (auto *root, auto const &query)
		{
			using entry_type = typename std::remove_pointer_t<decltype(root)>::entry_type;
			using address_type = std::conditional_t<std::is_same_v<entry_type, read_type>, handler_entry_read_address<Width, AddrShift>, handler_entry_write_address<Width, AddrShift>>;
			// window by window; what is not a device's own handler (plain
			// memory, a level, a splitter, a passthrough or tap, nothing
			// mapped) is never asked
			offs_t address = start & this->addrmask();
			offs_t const last = end & this->addrmask();
			for (;;)
			{
				// The window is the stretch around address that lookup reports for one handler. It
				// may reach beyond start or end, and the handler is marked as a whole, so its
				// query then also covers addresses outside the requested range.
				offs_t wstart, wend;
				entry_type *handler;
				root->lookup(address, wstart, wend, handler);
				u32 const kinds = handler_entry::F_DISPATCH | handler_entry::F_UNITS | handler_entry::F_PASSTHROUGH | handler_entry::F_VIEW | handler_entry::F_UNMAP | handler_entry::F_QUIET;
				// Copies, so that whatever memory_window stores in them cannot disturb wend, which
				// drives the loop.
				offs_t mstart = wstart, mend = wend;
				if (!(handler->flags() & kinds) && !handler->memory_window(address, mstart, mend))
					if (address_type *const device_handler = dynamic_cast<address_type *>(handler))
					{
						device_handler->set_quiet_query(query);
						++marked;
					}
				// Leaves when the range is covered, and also if a window ends before the address
				// it was asked for, which would otherwise keep the loop from advancing. The first
				// test also stops the step below from wrapping: a window ending at 0xffffffff is
				// at or past any last.
				if (wend >= last || wend < address)
					break;
				address = wend + 1;
			}
		};
		// A null query leaves its side alone. The result adds up both sides, so one range served
		// by a read handler and a write handler can count as two.
		if (read)
			mark(m_target_read, *read);
		if (write)
			mark(m_target_write, *write);
		return marked;
	}

	int set_write_runs(offs_t start, offs_t end, write_run_handler const &run) override
	{
		// A handler that already has a run keeps it and is not counted, so the first run given
		// wins. The result is therefore the number of handlers newly given one, and 0 can mean
		// that all of them had a run before.
		return set_runs<handler_entry_write_address<Width, AddrShift>>(m_target_write, start, end,
				[&run] (auto &handler) { if (handler.has_write_run()) return false; handler.set_write_run(run); return true; });
	}
	int set_read_runs(offs_t start, offs_t end, read_run_handler const &run) override
	{
		return set_runs<handler_entry_read_address<Width, AddrShift>>(m_target_read, start, end,
				[&run] (auto &handler) { if (handler.has_read_run()) return false; handler.set_read_run(run); return true; });
	}
	// window by window, as for the quiet answers: only a device's own
	// handler takes a run entry
	template <typename AddressType, typename Root, typename Set>
	int set_runs(Root *root, offs_t start, offs_t end, Set &&set)
	{
		int marked = 0;
		offs_t address = start & this->addrmask();
		offs_t const last = end & this->addrmask();
		for (;;)
		{
			offs_t wstart, wend;
			typename Root::entry_type *handler;
			root->lookup(address, wstart, wend, handler);
			// The same kinds as in set_quiet_queries except F_QUIET: a handler flagged quiet can
			// still take a run entry.
			u32 const kinds = handler_entry::F_DISPATCH | handler_entry::F_UNITS | handler_entry::F_PASSTHROUGH | handler_entry::F_VIEW | handler_entry::F_UNMAP;
			offs_t mstart = wstart, mend = wend;
			if (!(handler->flags() & kinds) && !handler->memory_window(address, mstart, mend))
				if (auto *const device_handler = dynamic_cast<AddressType *>(handler))
					marked += set(*device_handler) ? 1 : 0;
			if (wend >= last || wend < address)
				break;
			address = wend + 1;
		}
		return marked;
	}

	void set_install_target(handler_entry *rroot, handler_entry *wroot) override
	{
		// A null root puts that side back to the space's own tree, so passing two nulls ends a
		// redirection. The casts are unchecked: the roots must have this space's width and shift.
		// No reference is taken, so they must stay alive while they are the target.
		m_target_read = rroot ? static_cast<read_type *>(rroot) : m_root_read;
		m_target_write = wroot ? static_cast<write_type *>(wroot) : m_root_write;
	}

	//**********************************************************************
	//  INSTALLATION
	//**********************************************************************

	void install_ram_generic(offs_t addrstart, offs_t addrend, offs_t addrmirror, u16 flags, read_or_write readorwrite, void *baseptr) override
	{
		// The n-prefixed values come back from the validation and are what the placement uses; the
		// original ones serve only for messages. Validation and the null test come before any
		// change, so a refused call leaves the tree as it was.
		offs_t nstart, nend, nmask, nmirror;
		validate_range_mirror("install_ram_generic", addrstart, addrend, addrmirror, nstart, nend, nmask, nmirror);
		if (!baseptr)
			throw emu_fatalerror("install_ram_generic: In range %x-%x mirror %x, no memory to install.\n", addrstart, addrend, addrmirror);
		place_and_notify(readorwrite, [&] ()
		{
			if (readorwrite & READ)
			{
				// Read and write sides get separate handler objects over the same memory, each
				// with its own flags and base. The reference made by new passes to populate, so
				// there is no release here.
				auto *const hand = new handler_entry_read_memory<Width, AddrShift>(this, flags, baseptr);
				// With a NATIVE_MASK of 3 a start of 0x1002 gives a base of 0x1000, the address at
				// which the native access for that unit arrives.
				hand->set_address_base_and_mask(nstart & ~NATIVE_MASK, nmask);
				m_target_read->populate(nstart, nend, nmirror, hand);
			}
			if (readorwrite & WRITE)
			{
				auto *const hand = new handler_entry_write_memory<Width, AddrShift>(this, flags, baseptr);
				hand->set_address_base_and_mask(nstart & ~NATIVE_MASK, nmask);
				m_target_write->populate(nstart, nend, nmirror, hand);
			}
		});
	}

	void install_bank_generic(offs_t addrstart, offs_t addrend, offs_t addrmirror, u16 flags, memory_bank *rbank, memory_bank *wbank) override
	{
		offs_t nstart, nend, nmask, nmirror;
		validate_range_mirror("install_bank_generic", addrstart, addrend, addrmirror, nstart, nend, nmask, nmirror);
		// A null bank leaves its side untouched, and the announcement names just the sides that
		// have a bank, so the caches of the other side keep their windows.
		place_and_notify(rbank ? (wbank ? READWRITE : READ) : WRITE, [&] ()
		{
			if (rbank)
			{
				auto *const hand = new handler_entry_read_memory_bank<Width, AddrShift>(this, flags, *rbank);
				hand->set_address_base_and_mask(nstart & ~NATIVE_MASK, nmask);
				m_target_read->populate(nstart, nend, nmirror, hand);
			}
			if (wbank)
			{
				auto *const hand = new handler_entry_write_memory_bank<Width, AddrShift>(this, flags, *wbank);
				hand->set_address_base_and_mask(nstart & ~NATIVE_MASK, nmask);
				m_target_write->populate(nstart, nend, nmirror, hand);
			}
		});
	}

	void unmap_generic(offs_t addrstart, offs_t addrend, offs_t addrmirror, u16 flags, read_or_write readorwrite, bool quiet) override
	{
		offs_t nstart, nend, nmask, nmirror;
		validate_range_mirror("unmap_generic", addrstart, addrend, addrmirror, nstart, nend, nmask, nmirror);
		place_and_notify(readorwrite, [&] ()
		{
			if (readorwrite & READ)
			{
				// the space keeps its own reference on its shared handlers
				read_type *hand;
				// Flags belong to the handler object, so a range with flags needs a handler of its
				// own; with flags 0 the shared one serves. The added reference is the one that
				// populate takes over, and without it the space's own would be used up by the
				// first installation.
				if (!flags)
				{
					hand = static_cast<read_type *>(quiet ? m_nop_r : m_unmap_r);
					hand->add_references();
				}
				else if (quiet)
					hand = new handler_entry_read_nop<Width, AddrShift>(this, flags);
				else
					hand = new handler_entry_read_unmapped<Width, AddrShift>(this, flags | handler_entry::F_UNMAP);
				m_target_read->populate(nstart, nend, nmirror, hand);
			}
			if (readorwrite & WRITE)
			{
				// The same choice as on the read side, from the shared write handlers.
				write_type *hand;
				if (!flags)
				{
					hand = static_cast<write_type *>(quiet ? m_nop_w : m_unmap_w);
					hand->add_references();
				}
				else if (quiet)
					hand = new handler_entry_write_nop<Width, AddrShift>(this, flags);
				else
					hand = new handler_entry_write_unmapped<Width, AddrShift>(this, flags | handler_entry::F_UNMAP);
				m_target_write->populate(nstart, nend, nmirror, hand);
			}
		});
	}

	void install_readwrite_port(offs_t addrstart, offs_t addrend, offs_t addrmirror, u16 flags, std::string rtag, std::string wtag) override
	{
		offs_t nstart, nend, nmask, nmirror;
		validate_range_mirror("install_readwrite_port", addrstart, addrend, addrmirror, nstart, nend, nmask, nmirror);

		// both ports are found before either side changes, so a missing
		// write port leaves the read side as it was too
		device_t const &base = device().owner() ? *device().owner() : device();
		// A pointer left null means that side is not installed: an empty tag skips the search,
		// whereas a tag that is not found throws. Tags are searched from the device's owner, or
		// from the device itself when it has none.
		ioport_port *rport = nullptr, *wport = nullptr;
		if (!rtag.empty())
		{
			rport = base.find_ioport(rtag);
			if (!rport)
				throw emu_fatalerror("Attempted to map non-existent port '%s' for read in space %s of device '%s'\n", rtag, name(), device().tag());
		}
		if (!wtag.empty())
		{
			wport = base.find_ioport(wtag);
			if (!wport)
				throw emu_fatalerror("Attempted to map non-existent port '%s' for write in space %s of device '%s'\n", wtag, name(), device().tag());
		}
		place_and_notify(rport ? (wport ? READWRITE : READ) : WRITE, [&] ()
		{
			// Unlike the memory handlers, a port handler is given no address base or mask, so
			// nmask goes unused here.
			if (rport)
				m_target_read->populate(nstart, nend, nmirror, new handler_entry_read_ioport<Width, AddrShift>(this, flags, *rport));
			if (wport)
				m_target_write->populate(nstart, nend, nmirror, new handler_entry_write_ioport<Width, AddrShift>(this, flags, *wport));
		});
	}

	void install_view(offs_t addrstart, offs_t addrend, offs_t addrmirror, memory_view &view) override
	{
		offs_t nstart, nend, nmask, nmirror;
		validate_range_mirror("install_view", addrstart, addrend, addrmirror, nstart, nend, nmask, nmirror);
		auto const roots = view.install_into_space(*this, addrstart, addrend);
		// fill_tally goes through this list to count the references the views keep on their roots;
		// a view left out of it would make the counts disagree.
		m_installed_views.push_back(&view);

		// The view's roots show the space's own handlers until a slot is
		// chosen, and choosing a slot tells the caches, so a successful
		// installation announces nothing.  One that fails part-way has
		// changed the space and says so.
		// Each population takes over the reference its root was made with,
		// failing or not; a root whose population never ran gives it back.
		bool write_given = false;
		try
		{
			m_target_read->populate(nstart, nend, nmirror, static_cast<read_type *>(roots.first));
			write_given = true;
			m_target_write->populate(nstart, nend, nmirror, static_cast<write_type *>(roots.second));
			view.populate_entries(std::string());
		}
		catch (...)
		{
			if (!write_given)
				roots.second->release_reference();
			invalidate_caches(READWRITE);
			throw;
		}
	}

	void install_device_delegate(offs_t addrstart, offs_t addrend, device_t &device, address_map_delegate &delegate, u64 unitmask, int cswidth, u16 flags) override
	{
		validate_range("install_device_delegate", addrstart, addrend);
		// The map is filled by the device's delegate and exists only during this call. Submaps are
		// brought in first, using this space's width, byte order and shift, then the memory is
		// prepared, and only then are the entries installed.
		address_map map(*this, addrstart, addrend, unitmask, cswidth, flags, device, delegate);
		map.import_submap(machine(), device, data_width(), endianness(), addr_shift());
		prepare_map_memory(map, false);
		apply_address_map(&map);
	}

	// taps of the bus's own width; other widths are refused by the base
	memory_passthrough_handler install_read_tap(offs_t addrstart, offs_t addrend, offs_t addrmirror, std::string name, tap_function<uX> tap, memory_passthrough_handler *mph) override
	{
		// The taps are passed by address so that a null pointer can stand for a side without one.
		// install_taps moves the function out of the parameter, which is this call's own copy.
		return install_taps("install_read_tap", addrstart, addrend, addrmirror, std::move(name), &tap, nullptr, mph);
	}

	memory_passthrough_handler install_write_tap(offs_t addrstart, offs_t addrend, offs_t addrmirror, std::string name, tap_function<uX> tap, memory_passthrough_handler *mph) override
	{
		return install_taps("install_write_tap", addrstart, addrend, addrmirror, std::move(name), nullptr, &tap, mph);
	}

	memory_passthrough_handler install_readwrite_tap(offs_t addrstart, offs_t addrend, offs_t addrmirror, std::string name, tap_function<uX> tapr, tap_function<uX> tapw, memory_passthrough_handler *mph) override
	{
		return install_taps("install_readwrite_tap", addrstart, addrend, addrmirror, std::move(name), &tapr, &tapw, mph);
	}

	VORN_MEMORY_HANDLER_KINDS(VORN_DEFINE_INSTALL_HANDLER, read)
	VORN_MEMORY_HANDLER_KINDS(VORN_DEFINE_INSTALL_HANDLER, write)
	VORN_MEMORY_HANDLER_KINDS(VORN_DEFINE_INSTALL_RW_HANDLER, rw)

	//**********************************************************************
	//  INSPECTION
	//**********************************************************************

	void check_reference_counts() const override
	{
		handler_reference_tally tally;
		fill_tally(tally);
		tally.check();
	}

	unsigned reference_count_errors() const override
	{
		handler_reference_tally tally;
		fill_tally(tally);
		return tally.report();
	}

	void detach_passthroughs(std::unordered_set<handler_entry *> const &handlers) override
	{
		// the caches let go of the taps before the taps go
		invalidate_caches_for_passthroughs(READWRITE);
		// Each root is handed the whole set, although a handler in it may belong to the other
		// side.
		m_root_read->detach(handlers);
		m_root_write->detach(handlers);
	}

	// the read side for kind 1, the write side for any other
	std::string handler_name_at(read_or_write readorwrite, offs_t address) const override
	{
		// The window bounds are required by lookup and not used further. READWRITE is not equal to
		// READ, so it names the write handler.
		offs_t start, end;
		address &= m_addrmask;
		if (readorwrite == READ)
		{
			read_type *handler;
			m_root_read->lookup(address, start, end, handler);
			return handler->handler_name();
		}
		write_type *handler;
		m_root_write->lookup(address, start, end, handler);
		return handler->handler_name();
	}

	std::pair<std::vector<memory_entry>, std::vector<memory_entry>> dump_maps() const override
	{
		std::pair<std::vector<memory_entry>, std::vector<memory_entry>> result;
		m_root_read->dump_map(result.first);
		m_root_write->dump_map(result.second);
		return result;
	}

	// The address is cut to the space first: with an address mask of 0xffff, 0x12345 is looked up
	// as 0x2345, the same wrap that a normal access gets.
	void *read_pointer(offs_t address) const override { return m_root_read->direct_pointer(address & m_addrmask); }
	void *write_pointer(offs_t address) const override { return m_root_write->direct_pointer(address & m_addrmask); }

protected:
	// The inverse of 8 << Width: 1, 2, 4 and 8 bytes give 0, 1, 2 and 3. Any other size would also
	// give 3, so T must be one of the four unsigned types.
	template <typename T> static constexpr int width_code() { return (sizeof(T) == 1) ? 0 : (sizeof(T) == 2) ? 1 : (sizeof(T) == 4) ? 2 : 3; }

	void fill_tally(handler_reference_tally &tally) const
	{
		// Every reference the space holds itself is entered before the walk follows the handlers
		// from there. A new member that owns a handler has to be added here, or the check would
		// find one reference more than it can account for.
		tally.add(m_root_read);
		tally.add(m_root_write);
		tally.add(m_unmap_r);
		tally.add(m_unmap_w);
		tally.add(m_nop_r);
		tally.add(m_nop_w);
		// the views keep one reference on each of their roots
		for (memory_view const *view : m_installed_views)
		{
			tally.add(view->read_root());
			tally.add(view->write_root());
		}
		tally.walk();
	}


	// Runs the placements of one installation and announces the sides it
	// names.  A failure part-way is announced too before it passes on, so no
	// cached window keeps a handler that has gone.
	template <typename F>
	void place_and_notify(read_or_write sides, F &&place, bool passthroughs_only = false)
	{
		// The change is announced after the placement, not before: a cache that refilled in
		// between would pick up the handler about to be replaced. The failure path announces the
		// same sides, because some of the placements may already have been made.
		try
		{
			place();
		}
		catch (...)
		{
			announce_change(sides, passthroughs_only);
			throw;
		}
		announce_change(sides, passthroughs_only);
	}

	template <typename D>
	void bind_delegate(D &delegate, char const *kind, offs_t addrstart, offs_t addrend, offs_t addrmask, offs_t addrmirror, offs_t addrselect, u64 unitmask)
	{
		try
		{
			// Binds the caller's object itself, so the copies made later for the handlers are
			// already bound. A binding type error is reported with the range, since the exception
			// alone would not tell which installation failed, and then passed on; other exceptions
			// pass straight through.
			delegate.bind_by_tag();
		}
		catch (binding_type_exception const &)
		{
			output_error_message("Binding error while installing %s handler %s for range 0x%X-0x%X mask 0x%X mirror 0x%X select 0x%X umask 0x%X\n", kind, delegate.name() ? delegate.name() : "", addrstart, addrend, addrmask, addrmirror, addrselect, unitmask);
			throw;
		}
	}

	// The one installer of device handlers, for the read side, the write side
	// or both (a null delegate pointer leaves that side alone).  Both
	// delegates are bound before anything else; then a handler as wide as the
	// bus is placed directly, a narrower one through its lanes of the bus
	// word, and a wider one is refused.  One range check, one descriptor and
	// one announcement serve both sides.
	template <typename T, typename R, typename W>
	void install_delegates(char const *opname, offs_t addrstart, offs_t addrend, offs_t addrmask, offs_t addrmirror, offs_t addrselect, R *rdelegate, W *wdelegate, u64 unitmask, int cswidth, u16 flags)
	{
		// A side is absent when its delegate type is nullptr_t. That is known at compile time, so
		// the code for the absent side is never instantiated and its null pointer never followed.
		constexpr int HW = width_code<T>();
		constexpr bool HAS_R = !std::is_same_v<R, std::nullptr_t>;
		constexpr bool HAS_W = !std::is_same_v<W, std::nullptr_t>;
		if constexpr (HAS_R)
			bind_delegate(*rdelegate, "read", addrstart, addrend, addrmask, addrmirror, addrselect, unitmask);
		if constexpr (HAS_W)
			bind_delegate(*wdelegate, "write", addrstart, addrend, addrmask, addrmirror, addrselect, unitmask);

		// Refused at run time and not by the compiler, because the slot macros create an override
		// for each handler width on every bus. Installing a 32-bit handler in a 16-bit bus gives
		// HW = 2 against Width = 1 and throws before the tree is touched.
		if constexpr (HW > Width)
			throw emu_fatalerror("%s: cannot install a %d-wide handler in a %d-wide bus", opname, 8 << HW, 8 << Width);
		else
		{
			offs_t nstart, nend, nmask, nmirror;
			u64 nunitmask;
			int ncswidth;
			validate_range_full(opname, 8 << HW, addrstart, addrend, addrmask, addrmirror, addrselect, unitmask, cswidth, nstart, nend, nmask, nmirror, nunitmask, ncswidth);
			read_or_write const sides = read_or_write((HAS_R ? READ : 0) | (HAS_W ? WRITE : 0));

			if constexpr (HW == Width)
			{
				place_and_notify(sides, [&] ()
				{
					if constexpr (HAS_R)
					{
						// A handler as wide as the bus has no lanes to choose, so the unit mask
						// and chip-select width from the validation play no part in this branch.
						auto *const hand = new handler_entry_read_delegate<Width, AddrShift, R>(this, flags, *rdelegate);
						hand->set_address_base_and_mask(nstart & ~NATIVE_MASK, nmask);
						m_target_read->populate(nstart, nend, nmirror, hand);
					}
					if constexpr (HAS_W)
					{
						auto *const hand = new handler_entry_write_delegate<Width, AddrShift, W>(this, flags, *wdelegate);
						hand->set_address_base_and_mask(nstart & ~NATIVE_MASK, nmask);
						m_target_write->populate(nstart, nend, nmirror, hand);
					}
				});
			}
			else
			{
				// the lane splitters take their own references on a narrow
				// handler; the installer's goes when its side is placed
				std::unique_ptr<handler_entry_read_address<HW, -HW>, emu::detail::handler_release> rhand;
				// The shift of -HW makes one address stand for one HW-wide unit, so a narrow
				// handler counts in its own units whatever the bus's addressing is. Holding both
				// sides in releasing pointers also gives the references back if a later step
				// throws.
				std::unique_ptr<handler_entry_write_address<HW, -HW>, emu::detail::handler_release> whand;
				if constexpr (HAS_R)
					rhand.reset(new handler_entry_read_delegate<HW, -HW, R>(this, flags, *rdelegate));
				if constexpr (HAS_W)
					whand.reset(new handler_entry_write_delegate<HW, -HW, W>(this, flags, *wdelegate));
				// The descriptor needs a handler when it is built, so it starts with the read one
				// if there is one, and otherwise with the write one.
				handler_entry *const first = rhand ? static_cast<handler_entry *>(rhand.get()) : static_cast<handler_entry *>(whand.get());
				access_unit_descriptor<Width, AddrShift> desc(HW, endianness(), first, nstart, nend, nmask, uX(nunitmask), ncswidth);
				place_and_notify(sides, [&] ()
				{
					if (rhand)
					{
						// The base and mask come from the descriptor and not from nstart and
						// nmask, because the narrow handler is addressed by lanes and not by bus
						// addresses.
						rhand->set_address_base_and_mask(desc.handler_address_base(), desc.handler_address_mask());
						m_target_read->populate_mismatched(nstart, nend, nmirror, desc);
						rhand.reset();
					}
					if (whand)
					{
						// The lanes are the same for both sides, so the descriptor is reused with
						// only its handler changed. This must come before the write placement:
						// after a read side it still points at the read handler, whose reference
						// the installer has just dropped.
						desc.set_target_handler(whand.get());
						whand->set_address_base_and_mask(desc.handler_address_base(), desc.handler_address_mask());
						m_target_write->populate_mismatched(nstart, nend, nmirror, desc);
						whand.reset();
					}
				});
			}
		}
	}

	// the entries the slots reach, by the names of their three families
	template <typename T, typename D>
	void install_read_handler_impl(offs_t addrstart, offs_t addrend, offs_t addrmask, offs_t addrmirror, offs_t addrselect, u64 unitmask, int cswidth, u16 flags, D &delegate)
	{
		// The typed null pointer lets the compiler deduce nullptr_t for the write side, which is
		// how install_delegates learns to leave it out. A bare nullptr could not be deduced as a W
		// pointer.
		install_delegates<T>("install_read_handler", addrstart, addrend, addrmask, addrmirror, addrselect, &delegate, static_cast<std::nullptr_t *>(nullptr), unitmask, cswidth, flags);
	}

	template <typename T, typename D>
	void install_write_handler_impl(offs_t addrstart, offs_t addrend, offs_t addrmask, offs_t addrmirror, offs_t addrselect, u64 unitmask, int cswidth, u16 flags, D &delegate)
	{
		install_delegates<T>("install_write_handler", addrstart, addrend, addrmask, addrmirror, addrselect, static_cast<std::nullptr_t *>(nullptr), &delegate, unitmask, cswidth, flags);
	}

	template <typename T, typename R, typename W>
	void install_readwrite_handler_bound(offs_t addrstart, offs_t addrend, offs_t addrmask, offs_t addrmirror, offs_t addrselect, u64 unitmask, int cswidth, u16 flags, R &rdelegate, W &wdelegate)
	{
		install_delegates<T>("install_readwrite_handler", addrstart, addrend, addrmask, addrmirror, addrselect, &rdelegate, &wdelegate, unitmask, cswidth, flags);
	}

	// One tap installation: a prototype per side, whose clones the root
	// places in front of every handler of the range.
	memory_passthrough_handler install_taps(char const *opname, offs_t addrstart, offs_t addrend, offs_t addrmirror, std::string name, tap_function<uX> *tapr, tap_function<uX> *tapw, memory_passthrough_handler *mph)
	{
		offs_t nstart, nend, nmask, nmirror;
		validate_range_mirror(opname, addrstart, addrend, addrmirror, nstart, nend, nmask, nmirror);
		// One owner record is shared by the taps of both sides and wrapped in the returned handle,
		// so a read and write pair installed together is also managed together.
		auto const impl = make_passthrough_owner(mph);
		place_and_notify(read_or_write((tapr ? READ : 0) | (tapw ? WRITE : 0)), [&] ()
		{
			if (tapr)
			{
				// The prototype is never placed itself; its reference ends with this block and
				// only the clones remain. The tap function is moved out of the caller's object,
				// while the name is copied because the write side may need it as well.
				std::unique_ptr<handler_entry_read_tap<Width, AddrShift>, emu::detail::handler_release> const proto(
						new handler_entry_read_tap<Width, AddrShift>(this, *impl, name, std::move(*tapr)));
				m_target_read->populate_passthrough(nstart, nend, nmirror, proto.get());
			}
			if (tapw)
			{
				std::unique_ptr<handler_entry_write_tap<Width, AddrShift>, emu::detail::handler_release> const proto(
						new handler_entry_write_tap<Width, AddrShift>(this, *impl, name, std::move(*tapw)));
				m_target_write->populate_passthrough(nstart, nend, nmirror, proto.get());
			}
		}, true);
		// The announcement above is marked as concerning passthroughs only, unlike that of the
		// other installers, which report a full change of their sides.
		return memory_passthrough_handler(impl);
	}

	// The roots are the only pointers here that own a reference. Accesses and inspection start
	// from the roots or their tables, while installations go to the targets, which equal the roots
	// unless set_install_target has changed them.
	read_type *m_root_read = nullptr;
	write_type *m_root_write = nullptr;
	read_type *const *m_dispatch_read = nullptr;
	write_type *const *m_dispatch_write = nullptr;
	read_type *m_target_read = nullptr;
	write_type *m_target_write = nullptr;
};

template <int Level, int Width, int AddrShift, int Endian>
class address_space_specific : public address_space_layout<Width, AddrShift>
{
	using layout_type = address_space_layout<Width, AddrShift>;

public:
	using uX = emu::detail::handler_entry_size_t<Width>;
	// At level 0 the table has one entry per bus unit. At level 1 an entry stands for 0x4000
	// addresses, so 0x0000 to 0x3fff use entry 0 and 0x4000 starts entry 1. The shift has to agree
	// with the way the root built for the address width lays out its table, or accesses would
	// reach the wrong handlers.
	static constexpr int INDEX_SHIFT = (Level == 0) ? emu::detail::unit_shift(Width, AddrShift) : 14;

	address_space_specific(memory_manager &manager, device_memory_interface &memory, int spacenum, int address_width)
		: layout_type(manager, memory, spacenum, address_width)
	{
	}

	// hot path: one mask, one shift, one load and one call
	uX read_native(offs_t offset, uX mask)
	{
		// The mask comes first because it keeps the index inside the table. The handler then
		// receives the masked address too, not the one the caller gave.
		offset &= this->m_addrmask;
		return this->m_dispatch_read[offset >> INDEX_SHIFT]->read_data(offset, mask);
	}
	void write_native(offs_t offset, uX data, uX mask)
	{
		offset &= this->m_addrmask;
		this->m_dispatch_write[offset >> INDEX_SHIFT]->write_data(offset, data, mask);
	}

	template <typename T, bool Aligned> T read_generic(offs_t address, T mask)
	{
		// The splitter works on unmasked addresses and read_native masks each unit separately, so
		// a request can wrap. On a 16-bit bus with byte addresses and an address mask of 0xffff,
		// an unaligned u16 at 0xffff reads the units 0xfffe and 0x10000, the latter arriving at 0.
		return emu::detail::split_access<Width, AddrShift, Endian, T, Aligned>::read([this] (offs_t a, uX m) { return read_native(a, m); }, address, mask);
	}
	template <typename T, bool Aligned> void write_generic(offs_t address, T data, T mask)
	{
		emu::detail::split_access<Width, AddrShift, Endian, T, Aligned>::write([this] (offs_t a, uX d, uX m) { write_native(a, d, m); }, address, data, mask);
	}

	// A single byte cannot cross a unit boundary, so the aligned form is enough and there is no
	// unaligned variant.
	u8 read_8(offs_t address) override { return read_generic<u8, true>(address, 0xff); }
	u16 read_16_masked(offs_t address, u16 mask) override { return read_generic<u16, true>(address, mask); }
	u16 read_16(offs_t address) override { return read_generic<u16, true>(address, 0xffff); }
	u16 read_16_unaligned_masked(offs_t address, u16 mask) override { return read_generic<u16, false>(address, mask); }
	u16 read_16_unaligned(offs_t address) override { return read_generic<u16, false>(address, 0xffff); }
	// On a narrower bus the mask also decides which units are touched. With mask 0xffff on a
	// 16-bit bus only one of the two units is read: the first in little endian, the second in big
	// endian.
	u32 read_32_masked(offs_t address, u32 mask) override { return read_generic<u32, true>(address, mask); }
	u32 read_32(offs_t address) override { return read_generic<u32, true>(address, 0xffffffff); }
	u32 read_32_unaligned_masked(offs_t address, u32 mask) override { return read_generic<u32, false>(address, mask); }
	u32 read_32_unaligned(offs_t address) override { return read_generic<u32, false>(address, 0xffffffff); }
	u64 read_64_masked(offs_t address, u64 mask) override { return read_generic<u64, true>(address, mask); }
	u64 read_64(offs_t address) override { return read_generic<u64, true>(address, ~u64(0)); }
	u64 read_64_unaligned_masked(offs_t address, u64 mask) override { return read_generic<u64, false>(address, mask); }
	u64 read_64_unaligned(offs_t address) override { return read_generic<u64, false>(address, ~u64(0)); }
	void write_8(offs_t address, u8 data) override { write_generic<u8, true>(address, data, 0xff); }
	void write_16_masked(offs_t address, u16 data, u16 mask) override { write_generic<u16, true>(address, data, mask); }
	void write_16(offs_t address, u16 data) override { write_generic<u16, true>(address, data, 0xffff); }
	void write_16_unaligned_masked(offs_t address, u16 data, u16 mask) override { write_generic<u16, false>(address, data, mask); }
	void write_16_unaligned(offs_t address, u16 data) override { write_generic<u16, false>(address, data, 0xffff); }
	void write_32_masked(offs_t address, u32 data, u32 mask) override { write_generic<u32, true>(address, data, mask); }
	void write_32(offs_t address, u32 data) override { write_generic<u32, true>(address, data, 0xffffffff); }
	void write_32_unaligned_masked(offs_t address, u32 data, u32 mask) override { write_generic<u32, false>(address, data, mask); }
	void write_32_unaligned(offs_t address, u32 data) override { write_generic<u32, false>(address, data, 0xffffffff); }
	void write_64_masked(offs_t address, u64 data, u64 mask) override { write_generic<u64, true>(address, data, mask); }
	void write_64(offs_t address, u64 data) override { write_generic<u64, true>(address, data, ~u64(0)); }
	void write_64_unaligned_masked(offs_t address, u64 data, u64 mask) override { write_generic<u64, false>(address, data, mask); }
	void write_64_unaligned(offs_t address, u64 data) override { write_generic<u64, false>(address, data, ~u64(0)); }

	// Raw pointers into the roots' tables, so they live no longer than the space. Whoever uses
	// them must index with the same INDEX_SHIFT and cast back to the handler type of this width
	// and shift.
	std::pair<void const *, void const *> dispatch_tables() const override { return { this->m_dispatch_read, this->m_dispatch_write }; }

	// The same accesses as plain functions.  The 64-bit writes reach a
	// second unit when the address is not on a unit boundary: unaligned on
	// buses narrower than 64 bits, and for the masked form on every bus.
	void fill_accessors(fast_access_table &table) const override
	{
		// The lambdas capture nothing, so they convert to plain function pointers, and the space
		// comes in as an argument. Since self gives the concrete class, read_generic is called
		// directly and not through a virtual function.
		table.read_8 = [] (address_space &s, offs_t a) -> u8 { return self(s).template read_generic<u8, true>(a, 0xff); };
		table.read_16 = [] (address_space &s, offs_t a) -> u16 { return self(s).template read_generic<u16, true>(a, 0xffff); };
		table.read_16_masked = [] (address_space &s, offs_t a, u16 m) -> u16 { return self(s).template read_generic<u16, true>(a, m); };
		table.read_32 = [] (address_space &s, offs_t a) -> u32 { return self(s).template read_generic<u32, true>(a, 0xffffffff); };
		table.read_32_masked = [] (address_space &s, offs_t a, u32 m) -> u32 { return self(s).template read_generic<u32, true>(a, m); };
		table.read_64 = [] (address_space &s, offs_t a) -> u64 { return self(s).template read_generic<u64, true>(a, ~u64(0)); };
		table.read_64_masked = [] (address_space &s, offs_t a, u64 m) -> u64 { return self(s).template read_generic<u64, true>(a, m); };
		table.write_8 = [] (address_space &s, offs_t a, u8 d) { self(s).template write_generic<u8, true>(a, d, 0xff); };
		table.write_16 = [] (address_space &s, offs_t a, u16 d) { self(s).template write_generic<u16, true>(a, d, 0xffff); };
		table.write_16_masked = [] (address_space &s, offs_t a, u16 d, u16 m) { self(s).template write_generic<u16, true>(a, d, m); };
		table.write_32 = [] (address_space &s, offs_t a, u32 d) { self(s).template write_generic<u32, true>(a, d, 0xffffffff); };
		table.write_32_masked = [] (address_space &s, offs_t a, u32 d, u32 m) { self(s).template write_generic<u32, true>(a, d, m); };
		// On a 64-bit bus the aligned form takes one access and drops the low address bits. On a
		// 32-bit bus with byte addresses a write to address 2 goes through the unaligned form and
		// touches the units at 0, 4 and 8.
		table.write_64 = [] (address_space &s, offs_t a, u64 d) { self(s).template write_generic<u64, Width == 3>(a, d, ~u64(0)); };
		table.write_64_masked = [] (address_space &s, offs_t a, u64 d, u64 m) { self(s).template write_generic<u64, false>(a, d, m); };
	}

private:
	// The cast is unchecked, so a filled table may only be used with spaces of exactly this class;
	// the level, width, shift and byte order are all built into its functions.
	static address_space_specific &self(address_space &space) { return static_cast<address_space_specific &>(space); }
};

#undef VORN_DEFINE_INSTALL_HANDLER
#undef VORN_DEFINE_INSTALL_RW_HANDLER

namespace emu::detail {

template <int Width, int AddrShift>
address_space *make_address_space(memory_manager &manager, device_memory_interface &memory, int spacenum, int level, int endianness, int addrwidth)
{
	// Turns the runtime level and byte order into template arguments. Any level other than 0
	// selects level 1, and any byte order other than big selects little. The caller receives the
	// new space and owns it.
	if (level == 0)
	{
		if (endianness == ENDIANNESS_BIG)
			return new address_space_specific<0, Width, AddrShift, ENDIANNESS_BIG>(manager, memory, spacenum, addrwidth);
		return new address_space_specific<0, Width, AddrShift, ENDIANNESS_LITTLE>(manager, memory, spacenum, addrwidth);
	}
	if (endianness == ENDIANNESS_BIG)
		return new address_space_specific<1, Width, AddrShift, ENDIANNESS_BIG>(manager, memory, spacenum, addrwidth);
	return new address_space_specific<1, Width, AddrShift, ENDIANNESS_LITTLE>(manager, memory, spacenum, addrwidth);
}

} // namespace emu::detail

// Instantiates everything of one (width, shift) pair.
#define VORN_INSTANTIATE_MEMORY_PAIR(W, S) \
	template class handler_entry_read<W, S>; \
	template class handler_entry_write<W, S>; \
	template class handler_entry_dispatch_core<W, S, false>; \
	template class handler_entry_dispatch_core<W, S, true>; \
	template class address_space_layout<W, S>; \
	template class address_space_specific<0, W, S, ENDIANNESS_LITTLE>; \
	template class address_space_specific<0, W, S, ENDIANNESS_BIG>; \
	template class address_space_specific<1, W, S, ENDIANNESS_LITTLE>; \
	template class address_space_specific<1, W, S, ENDIANNESS_BIG>; \
	template std::pair<handler_entry *, handler_entry *> emu::detail::make_view_roots<W, S>(address_space &space, memory_view &view, int bits); \
	template address_space *emu::detail::make_address_space<W, S>(memory_manager &manager, device_memory_interface &memory, int spacenum, int level, int endianness, int addrwidth);
