// Dispatch levels: arrays of handlers over a block of addresses, one entry
// per bus unit on levels of up to 14 address bits, one entry per 0x4000
// addresses above (each a handler or a 14-bit lower level made on demand).
// Every algorithm is written once for both directions and every size in
// handler_entry_dispatch_core; the classes named per size only fix the
// constants of the access path.  Included by the instantiation files.
#pragma once

#include "memory/emumem_hand.h"

#include <algorithm>
#include <vector>

template <int HighBits, int Width, int AddrShift> class handler_entry_read_dispatch;
template <int HighBits, int Width, int AddrShift> class handler_entry_write_dispatch;

namespace emu::detail {

template <int Width, int AddrShift, bool Write> struct dispatch_traits;

template <int Width, int AddrShift> struct dispatch_traits<Width, AddrShift, false>
{
	using handler_type = handler_entry_read<Width, AddrShift>;
	using units_type = handler_entry_read_units<Width, AddrShift>;
	using passthrough_type = handler_entry_read_passthrough<Width, AddrShift>;
	using sublevel_type = handler_entry_read_dispatch<14, Width, AddrShift>;
	static handler_type *unmapped(address_space *space) { return static_cast<handler_type *>(space->unmapped_read_handler()); }
};

template <int Width, int AddrShift> struct dispatch_traits<Width, AddrShift, true>
{
	using handler_type = handler_entry_write<Width, AddrShift>;
	using units_type = handler_entry_write_units<Width, AddrShift>;
	using passthrough_type = handler_entry_write_passthrough<Width, AddrShift>;
	using sublevel_type = handler_entry_write_dispatch<14, Width, AddrShift>;
	static handler_type *unmapped(address_space *space) { return static_cast<handler_type *>(space->unmapped_write_handler()); }
};

} // namespace emu::detail


template <int Width, int AddrShift, bool Write>
class handler_entry_dispatch_core : public emu::detail::dispatch_traits<Width, AddrShift, Write>::handler_type
{
public:
	using traits = emu::detail::dispatch_traits<Width, AddrShift, Write>;
	using handler_type = typename traits::handler_type;
	using units_type = typename traits::units_type;
	using passthrough_type = typename traits::passthrough_type;
	using uX = typename handler_type::uX;
	using units_replacement = typename handler_type::units_replacement;
	using passthrough_replacement = typename handler_type::passthrough_replacement;
	using descriptor = access_unit_descriptor<Width, AddrShift>;
	using range = handler_entry::range;

	~handler_entry_dispatch_core();

	int level_bits() const { return m_level_bits; }
	int low_bits() const { return m_low_bits; }
	u32 entry_count() const { return m_entry_count; }
	u32 copy_count() const { return m_copies; }
	memory_view *owner_view() const { return m_view; }
	handler_type *update_handler(u32 entry) const { return m_u_dispatch[entry]; }
	range const &update_range(u32 entry) const { return m_u_ranges[entry]; }
	handler_type *access_handler(u32 entry) const { return m_a_dispatch[entry]; }
	range const &access_range(u32 entry) const { return m_a_ranges[entry]; }

	// handler operations common to every level
	void dump_map(std::vector<memory_entry> &map) const override;
	std::string handler_name() const override { return m_view ? "view" : "dispatch"; }
	void collect_references(handler_reference_tally &tally) const override;
	void select_a(int slot) override;
	void select_u(int slot) override;
	offs_t dispatch_entry(offs_t address) const override { return (address >> m_low_bits) & m_entry_mask; }
	void *direct_pointer(offs_t offset) const override { return m_a_dispatch[dispatch_entry(offset)]->direct_pointer(offset); }
	void lookup(offs_t address, offs_t &start, offs_t &end, handler_type *&handler) const override;
	void populate_unmirrored(offs_t start, offs_t end, offs_t ostart, offs_t oend, handler_type *handler) override;
	void populate_mirrored(offs_t start, offs_t end, offs_t ostart, offs_t oend, offs_t mirror, handler_type *handler) override;
	void populate_mismatched_unmirrored(offs_t start, offs_t end, offs_t ostart, offs_t oend, descriptor const &desc, u8 rkey, std::vector<units_replacement> &list) override;
	void populate_mismatched_mirrored(offs_t start, offs_t end, offs_t ostart, offs_t oend, offs_t mirror, descriptor const &desc, std::vector<units_replacement> &list) override;
	void populate_passthrough_unmirrored(offs_t start, offs_t end, offs_t ostart, offs_t oend, passthrough_type *handler, std::vector<passthrough_replacement> &list) override;
	void populate_passthrough_mirrored(offs_t start, offs_t end, offs_t ostart, offs_t oend, offs_t mirror, passthrough_type *handler, std::vector<passthrough_replacement> &list) override;
	void detach(std::unordered_set<handler_entry *> const &handlers) override;
	handler_type *const *get_dispatch() const override { return m_a_dispatch; }
	void init_handlers(offs_t start_entry, offs_t end_entry, u32 lowbits, offs_t ostart, offs_t oend, handler_type **dispatch, range *ranges) override;
	handler_type *duplicate() override;

	// the map of the addresses lo to hi that this level serves
	void dump_level(std::vector<memory_entry> &map, u64 lo, u64 hi, std::vector<memory_entry_context> const &context) const;

	void trim_ranges_before(offs_t bound, s64 entry);
	void trim_ranges_after(offs_t bound, s64 entry);

protected:
	handler_entry_dispatch_core(address_space *space, u32 flags, int level_bits, int low_bits, memory_view *view);

	// the three ways of filling a new level
	void init_range_root(range const &r, handler_type *handler);
	void init_view_root();
	void init_copy(handler_entry_dispatch_core const &src);

	// a new level of the same class and a copy of every copy's entries
	virtual handler_entry_dispatch_core *make_copy() const = 0;

private:
	bool big() const { return m_level_bits > 14; }
	offs_t entry_field() const;
	u64 entry_first(u32 entry, u64 base) const { return base + (u64(entry) << m_low_bits); }
	void add_copy();
	void point_access(u32 copy);
	void point_update(u32 copy);

	handler_entry_dispatch_core *sublevel_for(u32 entry);
	void view_step(offs_t first, offs_t last, offs_t ostart, offs_t oend, handler_type *handler);
	void store_entries(u32 first, u32 last, offs_t ostart, offs_t oend, handler_type *handler);
	void populate_in_sublevel(u32 entry, offs_t start, offs_t end, offs_t ostart, offs_t oend, handler_type *handler);
	void trim_block_edges(u32 entry, offs_t address);
	template <typename Unmirrored, typename Lower>
	void mirror_copies(offs_t start, offs_t mirror, char const *what, handler_entry *counted, Unmirrored const &unmirrored, Lower const &lower);
	void fill_from_caller(offs_t first, offs_t last, u32 lowbits, offs_t ostart, offs_t oend, handler_type **dispatch, range *ranges, offs_t clo, offs_t chi);
	void take_entry(u32 entry, handler_type *handler, range r);
	void clamp_ranges(offs_t lo, offs_t hi);
	void narrow_to_runs(u32 first, u32 last, offs_t start, offs_t ostart, offs_t oend);
	void replace_with_units(u32 entry, descriptor const &desc, u8 key, std::vector<units_replacement> &list);
	void replace_with_passthrough_clone(u32 entry, passthrough_type *handler, std::vector<passthrough_replacement> &list);
	bool whole_block_keeps_lanes(descriptor const &desc, u8 key) const;

	int m_level_bits;
	int m_low_bits;
	u32 m_entry_count;
	offs_t m_entry_mask;
	memory_view *m_view;
	std::vector<handler_type *> m_handler_copies;
	std::vector<range> m_range_copies;
	u32 m_copies = 0;
	u32 m_a_copy = 0;
	u32 m_u_copy = 0;
	handler_type **m_a_dispatch = nullptr;
	range *m_a_ranges = nullptr;
	handler_type **m_u_dispatch = nullptr;
	range *m_u_ranges = nullptr;
};


//**************************************************************************
//  THE LEVELS BY SIZE
//**************************************************************************

// What a level of one size adds to the common algorithm, for either
// direction: the constants of the access path, the constructors and the
// copy of the level's own class.  Level is the class named per direction.
template <int HighBits, int Width, int AddrShift, bool Write, typename Level>
class handler_entry_dispatch_shell : public handler_entry_dispatch_core<Width, AddrShift, Write>
{
protected:
	using core = handler_entry_dispatch_core<Width, AddrShift, Write>;

public:
	using uX = typename core::uX;
	static constexpr int LOW_BITS = (HighBits > 14) ? 14 : emu::detail::unit_shift(Width, AddrShift);
	static constexpr offs_t MASK = (HighBits > LOW_BITS) ? ((offs_t(1) << (HighBits - LOW_BITS)) - 1) : 0;

	// over a range, every entry holding the handler (the space's unmapped one when none)
	handler_entry_dispatch_shell(address_space *space, handler_entry::range const &r, typename core::handler_type *handler)
		: core(space, handler_entry::F_DISPATCH, HighBits, LOW_BITS, nullptr)
	{
		this->init_range_root(r, handler);
	}
	// the root of a view
	handler_entry_dispatch_shell(address_space *space, memory_view &view)
		: core(space, handler_entry::F_VIEW, HighBits, LOW_BITS, &view)
	{
		this->init_view_root();
	}

	u16 flags_lookup(offs_t offset, uX mem_mask) const override
	{
		return entry(offset)->flags_lookup(offset, mem_mask);
	}

protected:
	handler_entry_dispatch_shell(address_space *space, u32 flags, memory_view *view)
		: core(space, flags, HighBits, LOW_BITS, view)
	{
	}

	// the access path's handler: one shift, one mask and one load, the
	// table read without a virtual call
	typename core::handler_type *entry(offs_t offset) const
	{
		return this->core::get_dispatch()[(offset >> LOW_BITS) & MASK];
	}

	core *make_copy() const override
	{
		auto *const result = new Level(this->m_space, handler_entry::F_DISPATCH, nullptr);
		try
		{
			result->init_copy(*this);
		}
		catch (...)
		{
			result->release_reference();
			throw;
		}
		return result;
	}
};

template <int HighBits, int Width, int AddrShift>
class handler_entry_read_dispatch : public handler_entry_dispatch_shell<HighBits, Width, AddrShift, false, handler_entry_read_dispatch<HighBits, Width, AddrShift>>
{
	using shell = handler_entry_dispatch_shell<HighBits, Width, AddrShift, false, handler_entry_read_dispatch>;
	friend shell;

public:
	using typename shell::uX;
	using shell::shell;

	// hot path: one shift, one mask, one load and one call
	uX read_data(offs_t offset, uX mem_mask) const override
	{
		return this->entry(offset)->read_data(offset, mem_mask);
	}
	std::pair<uX, u16> read_data_flags(offs_t offset, uX mem_mask) const override
	{
		return this->entry(offset)->read_data_flags(offset, mem_mask);
	}
};

template <int HighBits, int Width, int AddrShift>
class handler_entry_write_dispatch : public handler_entry_dispatch_shell<HighBits, Width, AddrShift, true, handler_entry_write_dispatch<HighBits, Width, AddrShift>>
{
	using shell = handler_entry_dispatch_shell<HighBits, Width, AddrShift, true, handler_entry_write_dispatch>;
	friend shell;

public:
	using typename shell::uX;
	using shell::shell;

	// hot path: one shift, one mask, one load and one call
	void write_data(offs_t offset, uX data, uX mem_mask) const override
	{
		this->entry(offset)->write_data(offset, data, mem_mask);
	}
	u16 write_data_flags(offs_t offset, uX data, uX mem_mask) const override
	{
		return this->entry(offset)->write_data_flags(offset, data, mem_mask);
	}
};


//**************************************************************************
//  CONSTRUCTION AND RELEASE
//**************************************************************************

template <int Width, int AddrShift, bool Write>
handler_entry_dispatch_core<Width, AddrShift, Write>::handler_entry_dispatch_core(address_space *space, u32 flags, int level_bits, int low_bits, memory_view *view)
	: handler_type(space, flags)
	, m_level_bits(level_bits)
	, m_low_bits(low_bits)
	, m_entry_count((level_bits > low_bits) ? (u32(1) << (level_bits - low_bits)) : 1)
	, m_entry_mask(m_entry_count - 1)
	, m_view(view)
{
}

template <int Width, int AddrShift, bool Write>
handler_entry_dispatch_core<Width, AddrShift, Write>::~handler_entry_dispatch_core()
{
	for (handler_type *h : m_handler_copies)
		if (h)
			h->release_reference();
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::add_copy()
{
	m_handler_copies.resize(std::size_t(m_copies + 1) * m_entry_count, nullptr);
	m_range_copies.resize(std::size_t(m_copies + 1) * m_entry_count, range{ 0, 0 });
	++m_copies;
	point_access(m_a_copy);
	point_update(m_u_copy);
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::point_access(u32 copy)
{
	m_a_copy = copy;
	m_a_dispatch = m_handler_copies.data() + std::size_t(copy) * m_entry_count;
	m_a_ranges = m_range_copies.data() + std::size_t(copy) * m_entry_count;
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::point_update(u32 copy)
{
	m_u_copy = copy;
	m_u_dispatch = m_handler_copies.data() + std::size_t(copy) * m_entry_count;
	m_u_ranges = m_range_copies.data() + std::size_t(copy) * m_entry_count;
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::init_range_root(range const &r, handler_type *handler)
{
	add_copy();
	if (!handler)
		handler = traits::unmapped(this->m_space);
	handler->add_references(m_entry_count);
	for (u32 i = 0; i != m_entry_count; ++i)
	{
		m_u_dispatch[i] = handler;
		m_u_ranges[i] = r;
	}
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::init_view_root()
{
	init_range_root(range{ 0, 0 }, nullptr);
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::init_copy(handler_entry_dispatch_core const &src)
{
	// a plain level with one copy, made from what the source's installations
	// change; lower levels are copied in turn, leaves and view roots shared
	add_copy();
	for (u32 i = 0; i != m_entry_count; ++i)
	{
		m_u_dispatch[i] = src.m_u_dispatch[i]->duplicate();
		m_u_ranges[i] = src.m_u_ranges[i];
	}
}

template <int Width, int AddrShift, bool Write>
typename handler_entry_dispatch_core<Width, AddrShift, Write>::handler_type *handler_entry_dispatch_core<Width, AddrShift, Write>::duplicate()
{
	// a view root is shared, so that its view's selection reaches every
	// place that holds it
	if (m_view)
	{
		this->add_references();
		return this;
	}
	return make_copy();
}


//**************************************************************************
//  VIEW COPIES
//**************************************************************************

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::select_a(int id)
{
	u32 const copy = u32(id) + 1;
	if (copy >= m_copies)
		throw emu_fatalerror("out-of-range view selection.");
	point_access(copy);
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::select_u(int id)
{
	u32 const copy = u32(id) + 1;
	if (copy > m_copies)
		throw emu_fatalerror("out-of-range view update selection.");
	if (copy == m_copies)
	{
		// a new copy starts as a duplicate of copy 0; it is built apart and
		// appended whole, so a failure part-way leaves the level as it was
		std::vector<handler_type *> fresh(m_entry_count, nullptr);
		std::vector<range> const freshr(m_range_copies.begin(), m_range_copies.begin() + m_entry_count);
		try
		{
			for (u32 i = 0; i != m_entry_count; ++i)
				fresh[i] = m_handler_copies[i]->duplicate();
			m_handler_copies.reserve(m_handler_copies.size() + m_entry_count);
			m_range_copies.reserve(m_range_copies.size() + m_entry_count);
		}
		catch (...)
		{
			for (handler_type *h : fresh)
				if (h)
					h->release_reference();
			point_access(m_a_copy);
			point_update(m_u_copy);
			throw;
		}
		m_handler_copies.insert(m_handler_copies.end(), fresh.begin(), fresh.end());
		m_range_copies.insert(m_range_copies.end(), freshr.begin(), freshr.end());
		++m_copies;
		point_access(m_a_copy);
	}
	point_update(copy);
}


//**************************************************************************
//  LOOKUPS, DUMPS AND REFERENCES
//**************************************************************************

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::lookup(offs_t address, offs_t &start, offs_t &end, handler_type *&handler) const
{
	u32 const entry = dispatch_entry(address);
	handler_type *const h = m_a_dispatch[entry];
	if (h->flags() & (handler_entry::F_DISPATCH | handler_entry::F_VIEW))
		h->lookup(address, start, end, handler);
	else
	{
		start = m_a_ranges[entry].start;
		end = m_a_ranges[entry].end;
		handler = h;
	}
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::collect_references(handler_reference_tally &tally) const
{
	for (handler_type *h : m_handler_copies)
		tally.add(h);
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::dump_map(std::vector<memory_entry> &map) const
{
	u64 const span = u64(1) << std::max(m_level_bits, m_low_bits);
	dump_level(map, 0, span - 1, {});
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::dump_level(std::vector<memory_entry> &map, u64 lo, u64 hi, std::vector<memory_entry_context> const &context) const
{
	u64 const span = u64(1) << std::max(m_level_bits, m_low_bits);
	u64 const base = lo & ~(span - 1);
	u64 const entrysize = u64(1) << m_low_bits;

	// walks entries, never addresses, so it always ends
	auto const walk = [&] (handler_type *const *dispatch, std::vector<memory_entry_context> const &ctx)
	{
		u32 const first = (m_entry_count == 1) ? 0 : u32((lo - base) >> m_low_bits);
		u32 const last = (m_entry_count == 1) ? 0 : u32((std::min(hi, base + span - 1) - base) >> m_low_bits);
		for (u32 e = first; e <= last; ++e)
		{
			u64 const estart = std::max(lo, base + u64(e) * entrysize);
			u64 const eend = std::min(hi, (m_entry_count == 1) ? (base + span - 1) : (base + u64(e + 1) * entrysize - 1));
			if (estart > eend)
				continue;
			handler_type *const h = dispatch[e];
			if (h->flags() & (handler_entry::F_DISPATCH | handler_entry::F_VIEW))
			{
				// a level held by a run of entries (a view root) dumps the
				// whole run at once, each of its copies as one stretch
				u32 r = e;
				while (r < last && dispatch[r + 1] == h)
					++r;
				u64 const rend = std::min(hi, (m_entry_count == 1) ? (base + span - 1) : (base + u64(r + 1) * entrysize - 1));
				static_cast<handler_entry_dispatch_core const *>(h)->dump_level(map, estart, rend, ctx);
				e = r;
				continue;
			}
			if (!map.empty())
			{
				memory_entry &prev = map.back();
				if (prev.entry == h && u64(prev.end) + 1 == estart && prev.context.size() == ctx.size()
						&& std::equal(ctx.begin(), ctx.end(), prev.context.begin(), [] (memory_entry_context const &a, memory_entry_context const &b) { return a.view == b.view && a.disabled == b.disabled && a.slot == b.slot; }))
				{
					prev.end = offs_t(eend);
					continue;
				}
			}
			map.push_back(memory_entry{ offs_t(estart), offs_t(eend), h, ctx });
		}
	};

	if (!m_view)
		walk(m_a_dispatch, context);
	else
	{
		// every copy of a view root: the disabled one, then one per slot
		for (u32 copy = 0; copy != m_copies; ++copy)
		{
			std::vector<memory_entry_context> ctx = context;
			if (copy == 0)
				ctx.push_back(memory_entry_context{ m_view, true, 0 });
			else
				ctx.push_back(memory_entry_context{ m_view, false, m_view->id_to_slot(int(copy) - 1) });
			walk(m_handler_copies.data() + std::size_t(copy) * m_entry_count, ctx);
		}
	}
}


//**************************************************************************
//  NEIGHBOUR TRIMMING
//**************************************************************************

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::trim_ranges_before(offs_t bound, s64 entry)
{
	for (s64 i = entry - 1; i >= 0; --i)
	{
		handler_type *const h = m_u_dispatch[i];
		if (!h)
			return;
		if (h->flags() & handler_entry::F_DISPATCH)
		{
			static_cast<handler_entry_dispatch_core *>(h)->trim_ranges_before(bound, static_cast<handler_entry_dispatch_core *>(h)->m_entry_count);
			return;
		}
		if (m_u_ranges[i].end <= bound)
			return;
		m_u_ranges[i].end = bound;
	}
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::trim_ranges_after(offs_t bound, s64 entry)
{
	for (s64 i = entry + 1; i < s64(m_entry_count); ++i)
	{
		handler_type *const h = m_u_dispatch[i];
		if (!h)
			return;
		if (h->flags() & handler_entry::F_DISPATCH)
		{
			static_cast<handler_entry_dispatch_core *>(h)->trim_ranges_after(bound, -1);
			return;
		}
		if (m_u_ranges[i].start >= bound)
			return;
		m_u_ranges[i].start = bound;
	}
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::trim_block_edges(u32 entry, offs_t address)
{
	// the bounds are full addresses, so a level whose addresses do not start
	// at 0 (a view root) trims against the block it really holds
	offs_t const block_first = address & ~offs_t(0x3fff);
	trim_ranges_before(block_first - 1, entry);
	trim_ranges_after(block_first + 0x4000, entry);
}


//**************************************************************************
//  PLAIN POPULATION
//**************************************************************************

template <int Width, int AddrShift, bool Write>
offs_t handler_entry_dispatch_core<Width, AddrShift, Write>::entry_field() const
{
	if (m_level_bits <= m_low_bits)
		return 0;
	offs_t const levelmask = (m_level_bits >= 32) ? ~offs_t(0) : ((offs_t(1) << m_level_bits) - 1);
	return levelmask & ~((offs_t(1) << m_low_bits) - 1);
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::view_step(offs_t first, offs_t last, offs_t ostart, offs_t oend, handler_type *handler)
{
	// the view root takes over what the entries hold before they are
	// replaced; the arrays are moved so that the root's entry for ostart
	// finds this level's entry for ostart
	s64 const delta = s64(dispatch_entry(ostart)) - s64(handler->dispatch_entry(ostart));
	try
	{
		handler->init_handlers(first >> m_low_bits, last >> m_low_bits, u32(m_low_bits), ostart, oend, m_u_dispatch + delta, m_u_ranges + delta);
	}
	catch (...)
	{
		// the reference handed over for these entries is never stored
		handler->release_reference();
		throw;
	}
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::store_entries(u32 first, u32 last, offs_t ostart, offs_t oend, handler_type *handler)
{
	// the count goes up before the old references go, so a handler installed
	// over itself never reaches zero
	handler->add_references(last - first);
	for (u32 i = first; i <= last; ++i)
	{
		m_u_dispatch[i]->release_reference();
		m_u_dispatch[i] = handler;
		m_u_ranges[i].set(ostart, oend);
	}
}

template <int Width, int AddrShift, bool Write>
handler_entry_dispatch_core<Width, AddrShift, Write> *handler_entry_dispatch_core<Width, AddrShift, Write>::sublevel_for(u32 entry)
{
	handler_type *const h = m_u_dispatch[entry];
	if (h->flags() & handler_entry::F_DISPATCH)
		return static_cast<handler_entry_dispatch_core *>(h);
	auto *const sub = new typename traits::sublevel_type(this->m_space, m_u_ranges[entry], h);
	h->release_reference();
	m_u_dispatch[entry] = sub;
	return sub;
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::populate_in_sublevel(u32 entry, offs_t start, offs_t end, offs_t ostart, offs_t oend, handler_type *handler)
{
	bool const existed = m_u_dispatch[entry]->flags() & handler_entry::F_DISPATCH;
	sublevel_for(entry)->populate_unmirrored(start, end, ostart, oend, handler);
	if (!existed)
		trim_block_edges(entry, start);
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::populate_unmirrored(offs_t start, offs_t end, offs_t ostart, offs_t oend, handler_type *handler)
{
	u32 first = dispatch_entry(start);
	u32 last = dispatch_entry(end);
	trim_ranges_before(ostart - 1, first);
	trim_ranges_after(oend + 1, last);
	if (first > last)
	{
		handler->release_reference();
		return;
	}

	if (!big())
	{
		if (handler->is_view())
			view_step(start, end, ostart, oend, handler);
		store_entries(first, last, ostart, oend, handler);
		return;
	}

	bool const starts_block = !(start & 0x3fff);
	bool const ends_block = (end & 0x3fff) == 0x3fff;
	if (first == last)
	{
		if (starts_block && ends_block)
		{
			if (handler->is_view())
				view_step(start, end, ostart, oend, handler);
			store_entries(first, first, ostart, oend, handler);
		}
		else
			populate_in_sublevel(first, start, end, ostart, oend, handler);
		return;
	}

	offs_t wstart = start;
	offs_t wend = end;
	if (!starts_block)
	{
		populate_in_sublevel(first, start, start | 0x3fff, ostart, oend, handler);
		++first;
		wstart = (start | 0x3fff) + 1;
		handler->add_references();
	}
	if (!ends_block)
	{
		if (first == last)
		{
			// the rest is the last partial block
			populate_in_sublevel(last, end & ~offs_t(0x3fff), end, ostart, oend, handler);
			return;
		}
		populate_in_sublevel(last, end & ~offs_t(0x3fff), end, ostart, oend, handler);
		--last;
		wend = (end & ~offs_t(0x3fff)) - 1;
		handler->add_references();
	}
	if (first > last)
	{
		handler->release_reference();
		return;
	}
	if (handler->is_view())
		view_step(wstart, wend, ostart, oend, handler);
	store_entries(first, last, ostart, oend, handler);
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::populate_mirrored(offs_t start, offs_t end, offs_t ostart, offs_t oend, offs_t mirror, handler_type *handler)
{
	// every copy after the first holds one more reference on the handler
	mirror_copies(start, mirror, "populate_mirrored", handler,
			[&] (offs_t copy) { populate_unmirrored(start | copy, end | copy, ostart | copy, oend | copy, handler); },
			[&] (handler_entry_dispatch_core *lower, offs_t copy, offs_t lmask) { lower->populate_mirrored(start | copy, end | copy, ostart | copy, oend | copy, lmask, handler); });
}

// Walks the copies of a mirrored range that differ in this level's entry
// bits.  Each is filled on this level, or, where the mirror has bits below
// a block of a big level, every copy lies within one entry and that entry's
// lower level expands the low bits.
template <int Width, int AddrShift, bool Write>
template <typename Unmirrored, typename Lower>
void handler_entry_dispatch_core<Width, AddrShift, Write>::mirror_copies(offs_t start, offs_t mirror, char const *what, handler_entry *counted, Unmirrored const &unmirrored, Lower const &lower)
{
	offs_t const field = entry_field();
	offs_t const hmask = mirror & field;
	offs_t const lmask = big() ? (mirror & 0x3fff) : 0;
	if (!big() && (mirror & ((offs_t(1) << m_low_bits) - 1)))
		throw emu_fatalerror("%s: mirror %x has bits inside one bus unit\n", what, mirror);

	offs_t copy = 0;
	do
	{
		if (copy && counted)
			counted->add_references();
		if (!lmask)
			unmirrored(copy);
		else
		{
			u32 const entry = dispatch_entry(start | copy);
			bool const existed = m_u_dispatch[entry]->flags() & handler_entry::F_DISPATCH;
			lower(sublevel_for(entry), copy, lmask);
			if (!existed)
				trim_block_edges(entry, start | copy);
		}
		copy = (copy - hmask) & hmask;
	}
	while (copy);
}


//**************************************************************************
//  NARROW HANDLERS
//**************************************************************************

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::replace_with_units(u32 entry, descriptor const &desc, u8 key, std::vector<units_replacement> &list)
{
	u8 const lanekey = desc.position_key(key);
	handler_type *const current = m_u_dispatch[entry];
	handler_entry const *const replaced = current->is_units() ? current : nullptr;

	handler_type *replacement = nullptr;
	for (units_replacement const &r : list)
		if (r.lane_key == lanekey && r.replaced == replaced)
		{
			replacement = r.replacement;
			replacement->add_references();
			break;
		}
	if (!replacement)
	{
		if (replaced)
			replacement = new units_type(desc, lanekey, static_cast<units_type const *>(replaced));
		else
			replacement = new units_type(desc, lanekey, this->m_space);
		list.push_back(units_replacement{ replaced, replacement, lanekey });
	}
	current->release_reference();
	m_u_dispatch[entry] = replacement;
}

template <int Width, int AddrShift, bool Write>
bool handler_entry_dispatch_core<Width, AddrShift, Write>::whole_block_keeps_lanes(descriptor const &desc, u8 key) const
{
	// one handler per block serves every unit of it alike: only possible
	// when the block's first and last units need the inner units' lanes
	return desc.position_key(key) == desc.position_key(0);
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::populate_mismatched_unmirrored(offs_t start, offs_t end, offs_t ostart, offs_t oend, descriptor const &desc, u8 rkey, std::vector<units_replacement> &list)
{
	u32 first = dispatch_entry(start);
	u32 last = dispatch_entry(end);
	trim_ranges_before(ostart - 1, first);
	trim_ranges_after(oend + 1, last);
	if (first > last)
		return;

	if (!big())
	{
		for (u32 e = first; e <= last; ++e)
		{
			u8 key = rkey;
			if (e != first)
				key &= ~1;
			if (e != last)
				key &= ~2;
			replace_with_units(e, desc, key, list);
			m_u_ranges[e].set(ostart, oend);
		}
		narrow_to_runs(first, last, start, ostart, oend);
		return;
	}

	// blocks of 0x4000 addresses: a block that is covered in part, or whose
	// first or last unit needs lanes of its own, goes to a lower level
	for (u32 e = first; e <= last; ++e)
	{
		offs_t const blockbase = (start & ~((offs_t(m_entry_mask) << 14) | 0x3fff)) | (offs_t(e) << 14);
		offs_t const s = (e == first) ? start : blockbase;
		offs_t const t = (e == last) ? end : (blockbase | 0x3fff);
		u8 key = rkey;
		if (e != first)
			key &= ~1;
		if (e != last)
			key &= ~2;
		bool const whole = !(s & 0x3fff) && ((t & 0x3fff) == 0x3fff);
		if (whole && whole_block_keeps_lanes(desc, key) && !(m_u_dispatch[e]->flags() & handler_entry::F_DISPATCH))
		{
			replace_with_units(e, desc, key, list);
			m_u_ranges[e].set(ostart, oend);
		}
		else
		{
			bool const existed = m_u_dispatch[e]->flags() & handler_entry::F_DISPATCH;
			sublevel_for(e)->populate_mismatched_unmirrored(s, t, ostart, oend, desc, key, list);
			if (!existed)
				trim_block_edges(e, s);
		}
	}
	narrow_to_runs(first, last, start, ostart, oend);
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::narrow_to_runs(u32 first, u32 last, offs_t start, offs_t ostart, offs_t oend)
{
	// the entries one installation fills may hold different units handlers
	// (a unit with lanes of its own at either end, or handlers derived from
	// different earlier ones): the window of each covers only its own run of
	// equal entries, so a cached accessor never carries one over to another
	offs_t const unitmask = (offs_t(1) << m_low_bits) - 1;
	u64 const base = start & ~((offs_t(m_entry_mask) << m_low_bits) | unitmask);
	u32 e = first;
	while (e <= last)
	{
		handler_type *const h = m_u_dispatch[e];
		u32 r = e;
		while (r < last && m_u_dispatch[r + 1] == h)
			++r;
		if (!h->is_dispatch())
		{
			u64 const lo = std::max<u64>(ostart, base + (u64(e) << m_low_bits));
			u64 const hi = std::min<u64>(oend, base + (u64(r + 1) << m_low_bits) - 1);
			for (u32 i = e; i <= r; ++i)
				m_u_ranges[i].intersect(offs_t(lo), offs_t(hi));
		}
		e = r + 1;
	}
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::populate_mismatched_mirrored(offs_t start, offs_t end, offs_t ostart, offs_t oend, offs_t mirror, descriptor const &desc, std::vector<units_replacement> &list)
{
	mirror_copies(start, mirror, "populate_mismatched_mirrored", nullptr,
			[&] (offs_t copy) { populate_mismatched_unmirrored(start | copy, end | copy, ostart | copy, oend | copy, desc, 3, list); },
			[&] (handler_entry_dispatch_core *lower, offs_t copy, offs_t lmask) { lower->populate_mismatched_mirrored(start | copy, end | copy, ostart | copy, oend | copy, lmask, desc, list); });
}


//**************************************************************************
//  PASSTHROUGHS
//**************************************************************************

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::replace_with_passthrough_clone(u32 entry, passthrough_type *handler, std::vector<passthrough_replacement> &list)
{
	handler_type *const current = m_u_dispatch[entry];
	handler_type *clone = nullptr;
	for (passthrough_replacement const &r : list)
		if (r.replaced == current)
		{
			clone = r.clone;
			clone->add_references();
			break;
		}
	if (!clone)
	{
		clone = handler->clone_with_next(current);
		list.push_back(passthrough_replacement{ current, clone });
	}
	current->release_reference();
	m_u_dispatch[entry] = clone;
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::populate_passthrough_unmirrored(offs_t start, offs_t end, offs_t ostart, offs_t oend, passthrough_type *handler, std::vector<passthrough_replacement> &list)
{
	u32 const first = dispatch_entry(start);
	u32 const last = dispatch_entry(end);
	trim_ranges_before(ostart - 1, first);
	trim_ranges_after(oend + 1, last);
	if (first > last)
		return;

	if (!big())
	{
		for (u32 e = first; e <= last; ++e)
		{
			replace_with_passthrough_clone(e, handler, list);
			m_u_ranges[e].intersect(ostart, oend);
		}
		return;
	}

	for (u32 e = first; e <= last; ++e)
	{
		offs_t const blockbase = (start & ~((offs_t(m_entry_mask) << 14) | 0x3fff)) | (offs_t(e) << 14);
		offs_t const s = (e == first) ? start : blockbase;
		offs_t const t = (e == last) ? end : (blockbase | 0x3fff);
		bool const whole = !(s & 0x3fff) && ((t & 0x3fff) == 0x3fff);
		if (whole && !(m_u_dispatch[e]->flags() & handler_entry::F_DISPATCH))
		{
			replace_with_passthrough_clone(e, handler, list);
			m_u_ranges[e].intersect(ostart, oend);
		}
		else
		{
			// a tap never stands in front of a lower level: the lower level's
			// own handlers get it, so a cached window never spans blocks
			bool const existed = m_u_dispatch[e]->flags() & handler_entry::F_DISPATCH;
			sublevel_for(e)->populate_passthrough_unmirrored(s, t, ostart, oend, handler, list);
			if (!existed)
				trim_block_edges(e, s);
		}
	}
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::populate_passthrough_mirrored(offs_t start, offs_t end, offs_t ostart, offs_t oend, offs_t mirror, passthrough_type *handler, std::vector<passthrough_replacement> &list)
{
	mirror_copies(start, mirror, "populate_passthrough_mirrored", nullptr,
			[&] (offs_t copy) { populate_passthrough_unmirrored(start | copy, end | copy, ostart | copy, oend | copy, handler, list); },
			[&] (handler_entry_dispatch_core *lower, offs_t copy, offs_t lmask) { lower->populate_passthrough_mirrored(start | copy, end | copy, ostart | copy, oend | copy, lmask, handler, list); });
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::detach(std::unordered_set<handler_entry *> const &handlers)
{
	// every copy, so that view slots and the disabled copy lose the taps too;
	// a level at the end of a chain (a view root that a tap stands in front
	// of) is entered as well, once for a run of entries that share it
	handler_entry *entered = nullptr;
	for (handler_type *&h : m_handler_copies)
	{
		while (h->is_passthrough() && handlers.find(h) != handlers.end())
		{
			handler_type *const next = static_cast<passthrough_type *>(h)->next();
			next->add_references();
			h->release_reference();
			h = next;
		}
		handler_type *tail = h;
		if (h->is_passthrough())
		{
			h->detach(handlers);
			while (tail->is_passthrough())
				tail = static_cast<passthrough_type *>(tail)->next();
		}
		if ((tail->flags() & (handler_entry::F_DISPATCH | handler_entry::F_VIEW)) && tail != entered)
		{
			tail->detach(handlers);
			entered = tail;
		}
	}
}


//**************************************************************************
//  VIEW ROOT INITIALISATION
//**************************************************************************

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::init_handlers(offs_t start_entry, offs_t end_entry, u32 lowbits, offs_t ostart, offs_t oend, handler_type **dispatch, range *ranges)
{
	if (!m_view)
		throw emu_fatalerror("init_handlers called on non-view class\n");
	fill_from_caller(start_entry, end_entry, lowbits, ostart, oend, dispatch, ranges, m_view->range_start(), m_view->range_end());
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::take_entry(u32 entry, handler_type *handler, range r)
{
	handler_type *const current = m_u_dispatch[entry];
	if (!current->is_unmapped())
		throw emu_fatalerror("Collision on multiple init_handlers calls");
	handler->add_references();
	current->release_reference();
	m_u_dispatch[entry] = handler;
	m_u_ranges[entry] = r;
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::clamp_ranges(offs_t lo, offs_t hi)
{
	for (u32 i = 0; i != m_entry_count; ++i)
	{
		handler_type *const h = m_u_dispatch[i];
		if ((h->flags() & (handler_entry::F_DISPATCH | handler_entry::F_VIEW)) == handler_entry::F_DISPATCH)
			static_cast<handler_entry_dispatch_core *>(h)->clamp_ranges(lo, hi);
		m_u_ranges[i].intersect(lo, hi);
	}
}

template <int Width, int AddrShift, bool Write>
void handler_entry_dispatch_core<Width, AddrShift, Write>::fill_from_caller(offs_t first, offs_t last, u32 lowbits, offs_t ostart, offs_t oend, handler_type **dispatch, range *ranges, offs_t clo, offs_t chi)
{
	// the ranges are cut to the view's range, in lower levels too, so that a
	// window found through the view never reaches past it
	auto const clamped = [clo, chi] (range r) { r.intersect(clo, chi); return r; };
	u32 const own = u32(m_low_bits);

	if (lowbits < own)
	{
		// the caller's entries are finer: one entry of this level gets a
		// lower level as fine as the caller, which takes the work
		u32 const s = own - lowbits;
		if ((first >> s) != (last >> s))
			throw emu_fatalerror("Recursive init_handlers spanning multiple entries.\n");
		u32 const e = (first >> s) & m_entry_mask;
		handler_type *const h = m_u_dispatch[e];
		if (!h->is_dispatch())
		{
			if (!h->is_unmapped())
				throw emu_fatalerror("Collision on multiple init_handlers calls");
			auto *const sub = new typename traits::sublevel_type(this->m_space, m_u_ranges[e], nullptr);
			h->release_reference();
			m_u_dispatch[e] = sub;
		}
		auto *const sub = static_cast<handler_entry_dispatch_core *>(m_u_dispatch[e]);
		s64 const delta = s64(dispatch_entry(ostart)) - s64(sub->dispatch_entry(ostart));
		sub->fill_from_caller(first, last, lowbits, ostart, oend, dispatch + delta, ranges + delta, clo, chi);
		return;
	}

	if (lowbits == own)
	{
		// one caller entry per entry
		u32 const firstentry = first & m_entry_mask;
		u32 const lastentry = last & m_entry_mask;
		for (u32 i = firstentry; i <= lastentry; ++i)
		{
			handler_type *const h = dispatch[i];
			take_entry(i, h, clamped(ranges[i]));
			if ((h->flags() & (handler_entry::F_DISPATCH | handler_entry::F_VIEW)) == handler_entry::F_DISPATCH)
				static_cast<handler_entry_dispatch_core *>(h)->clamp_ranges(clo, chi);
		}
		return;
	}

	// every caller entry covers 2^s entries of this level; a lower level in
	// a caller entry is as fine as this level, so its entries are taken one
	// by one rather than sharing the lower level between all of them
	u32 const s = lowbits - own;
	u32 const n = u32(1) << s;
	u32 const count = last - first;
	for (u32 k = 0; k <= count; ++k)
	{
		handler_type *const h = dispatch[k];
		bool const lower = (h->flags() & (handler_entry::F_DISPATCH | handler_entry::F_VIEW)) == handler_entry::F_DISPATCH
				&& static_cast<handler_entry_dispatch_core *>(h)->m_entry_count == n;
		for (u32 j = 0; j != n; ++j)
		{
			u32 const e = ((k << s) & m_entry_mask) | j;
			if (lower)
			{
				auto *const sub = static_cast<handler_entry_dispatch_core *>(h);
				take_entry(e, sub->m_u_dispatch[j], clamped(sub->m_u_ranges[j]));
			}
			else
				take_entry(e, h, clamped(ranges[k]));
		}
	}
}
