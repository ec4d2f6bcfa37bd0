// PPMd variant H decoding, as 7z archives hold it.
//
// The model predicts each byte from the contexts of the bytes before it, up
// to the order given: every context lists the symbols seen after it with
// their frequencies, and points to its suffix (the context one byte
// shorter).  A symbol not in the current context is coded as an escape, and
// the search continues in the suffix with the symbols already ruled out
// masked.  Contexts with one symbol use an adaptive binary probability; the
// escape frequencies of the others come from secondary estimation (SEE)
// tables.  Contexts and symbol lists live in a memory arena of the size the
// archive gives, cut into 12-byte units by a small allocator with free lists
// of 38 block sizes; when the arena is full the model starts again from
// order 0.  Encoder and decoder must run the very same model, allocator
// included, for the arithmetic code to stay in step.
//
// References inside the arena are 32-bit offsets from its base, 0 standing
// for none.  The arena begins with the text area (the bytes already seen,
// which raw successors point into), and units are handed out from its top.

#include "ppmd_h.h"

#include "osdlib.h"


#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace util::sevenzip {

namespace {

constexpr unsigned MAX_ORDER = 64;
constexpr unsigned UNIT_SIZE = 12;
constexpr unsigned NUM_INDEXES = 38;
constexpr unsigned MAX_FREQ = 124;
constexpr unsigned INT_BITS = 7;
constexpr unsigned PERIOD_BITS = 7;
constexpr unsigned BIN_SCALE = 1 << (INT_BITS + PERIOD_BITS);
constexpr std::uint32_t TOP_VALUE = 1 << 24;

constexpr std::uint16_t INIT_BIN_ESC[8] = { 0x3cdd, 0x1f3f, 0x59bf, 0x48f3, 0x64a1, 0x5abc, 0x6632, 0x6051 };
constexpr std::uint8_t EXP_ESCAPE[16] = { 25, 14, 9, 7, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 2 };

// a symbol of a context: its byte, its frequency and the context that
// follows it (or, while none has been made, the place in the text after it)
struct __attribute__((may_alias)) ppmd_state
{
	std::uint8_t symbol;
	std::uint8_t freq;
	std::uint16_t successor_low;
	std::uint16_t successor_high;

	std::uint32_t successor() const noexcept { return std::uint32_t(successor_low) | (std::uint32_t(successor_high) << 16); }
	void set_successor(std::uint32_t v) noexcept { successor_low = std::uint16_t(v); successor_high = std::uint16_t(v >> 16); }
};

// a context: with one symbol, the symbol's state sits in place of the
// frequency total and the list reference
struct __attribute__((may_alias)) ppmd_context
{
	std::uint16_t num_stats;
	std::uint16_t summ_freq;
	std::uint32_t stats;
	std::uint32_t suffix;

	ppmd_state *one_state() noexcept { return reinterpret_cast<ppmd_state *>(&summ_freq); }
};

// a free block while the allocator glues neighbours together; the stamp
// overlays a context's symbol count, which is never 0
struct __attribute__((may_alias)) ppmd_node
{
	std::uint16_t stamp;
	std::uint16_t nu;
	std::uint32_t next;
	std::uint32_t prev;
};

struct __attribute__((may_alias)) ppmd_ref
{
	std::uint32_t value;
};

static_assert(sizeof(ppmd_state) == 6);
static_assert(sizeof(ppmd_context) == UNIT_SIZE);
static_assert(sizeof(ppmd_node) == UNIT_SIZE);

// secondary escape estimation: a running sum scaled by a shift
struct ppmd_see
{
	std::uint16_t summ;
	std::uint8_t shift;
	std::uint8_t count;

	// the mean, taken out of the sum
	std::uint32_t mean() noexcept
	{
		unsigned const r = summ >> shift;
		summ = std::uint16_t(summ - r);
		return r + (r == 0);
	}

	void update() noexcept
	{
		if ((shift < PERIOD_BITS) && (--count == 0))
		{
			summ = std::uint16_t(summ << 1);
			count = std::uint8_t(3 << shift++);
		}
	}
};


//**************************************************************************
//  RANGE DECODER
//**************************************************************************

// 7-Zip's range coder for PPMd: a zero byte, then the 32-bit code
class ppmd_range_decoder
{
public:
	ppmd_range_decoder(std::uint8_t const *data, std::size_t size) noexcept : m_p(data), m_end(data + size) { }

	bool init() noexcept
	{
		m_code = 0;
		m_range = 0xffffffff;
		if (next_byte() != 0)
			return false;
		for (int i = 0; i < 4; ++i)
			m_code = (m_code << 8) | next_byte();
		return m_code < 0xffffffff;
	}

	std::uint32_t threshold(std::uint32_t total) noexcept { return m_code / (m_range /= total); }

	void decode(std::uint32_t start, std::uint32_t size) noexcept
	{
		m_code -= start * m_range;
		m_range *= size;
		normalize();
	}

	unsigned decode_bit(std::uint32_t size0, std::uint32_t total) noexcept
	{
		std::uint32_t const bound = (m_range / total) * size0;
		unsigned bit;
		if (m_code < bound)
		{
			bit = 0;
			m_range = bound;
		}
		else
		{
			bit = 1;
			m_code -= bound;
			m_range -= bound;
		}
		normalize();
		return bit;
	}

	// bytes asked for beyond the end of the data (read as zeros)
	std::size_t overrun() const noexcept { return m_overrun; }

private:
	std::uint8_t next_byte() noexcept
	{
		if (m_p < m_end)
			return *m_p++;
		++m_overrun;
		return 0;
	}

	void normalize() noexcept
	{
		if (m_range < TOP_VALUE)
		{
			m_code = (m_code << 8) | next_byte();
			m_range <<= 8;
			if (m_range < TOP_VALUE)
			{
				m_code = (m_code << 8) | next_byte();
				m_range <<= 8;
			}
		}
	}

	std::uint8_t const *m_p;
	std::uint8_t const *m_end;
	std::uint32_t m_code = 0;
	std::uint32_t m_range = 0;
	std::size_t m_overrun = 0;
};


//**************************************************************************
//  MODEL
//**************************************************************************

class ppmd_model
{
public:
	ppmd_model() noexcept;
	~ppmd_model();

	bool allocate(std::uint32_t size) noexcept;
	void init(unsigned max_order) noexcept;

	// a byte, -1 for the end mark, -2 for data that does not decode
	int decode_symbol(ppmd_range_decoder &rc) noexcept;

private:
	// references and pointers
	template <typename T> T *ptr(std::uint32_t ref) const noexcept { return reinterpret_cast<T *>(m_base + ref); }
	std::uint32_t ref(void const *p) const noexcept { return std::uint32_t(static_cast<std::uint8_t const *>(p) - m_base); }
	ppmd_context *ctx(std::uint32_t r) const noexcept { return ptr<ppmd_context>(r); }
	ppmd_state *stats(ppmd_context *c) const noexcept { return ptr<ppmd_state>(c->stats); }
	ppmd_context *suffix(ppmd_context *c) const noexcept { return ptr<ppmd_context>(c->suffix); }

	unsigned i2u(unsigned index) const noexcept { return m_indx2units[index]; }
	unsigned u2i(unsigned nu) const noexcept { return m_units2indx[nu - 1]; }
	static std::uint32_t u2b(unsigned nu) noexcept { return std::uint32_t(nu) * UNIT_SIZE; }

	// the allocator
	void insert_node(std::uint32_t node, unsigned index) noexcept;
	std::uint32_t remove_node(unsigned index) noexcept;
	void split_block(std::uint32_t block, unsigned old_index, unsigned new_index) noexcept;
	void glue_free_blocks() noexcept;
	std::uint32_t alloc_units_rare(unsigned index) noexcept;
	std::uint32_t alloc_units(unsigned index) noexcept;
	std::uint32_t shrink_units(std::uint32_t old_block, unsigned old_nu, unsigned new_nu) noexcept;

	// the model
	void restart_model() noexcept;
	std::uint32_t create_successors(bool skip) noexcept;
	void update_model() noexcept;
	void rescale() noexcept;
	void next_context() noexcept;
	void update1() noexcept;
	void update1_0() noexcept;
	void update2() noexcept;
	void update_bin() noexcept;
	std::uint16_t &bin_summ() noexcept;
	ppmd_see *make_esc_freq(unsigned num_masked, std::uint32_t &esc_freq) noexcept;

	std::uint8_t *m_base = nullptr;
	std::size_t m_mapped = 0;
	std::uint32_t m_size = 0;
	std::uint32_t m_align_offset = 0;

	ppmd_context *m_min_context = nullptr;
	ppmd_context *m_max_context = nullptr;
	ppmd_state *m_found_state = nullptr;
	unsigned m_order_fall = 0;
	unsigned m_init_esc = 0;
	unsigned m_prev_success = 0;
	unsigned m_max_order = 0;
	unsigned m_hi_bits_flag = 0;
	std::int32_t m_run_length = 0;
	std::int32_t m_init_rl = 0;

	std::uint32_t m_glue_count = 0;
	std::uint32_t m_lo_unit = 0;
	std::uint32_t m_hi_unit = 0;
	std::uint32_t m_text = 0;
	std::uint32_t m_units_start = 0;

	std::uint8_t m_indx2units[NUM_INDEXES];
	std::uint8_t m_units2indx[128];
	std::uint32_t m_free_list[NUM_INDEXES];
	std::uint8_t m_ns2indx[256];
	std::uint8_t m_ns2bsindx[256];
	std::uint8_t m_hb2flag[256];
	ppmd_see m_dummy_see;
	ppmd_see m_see[25][16];
	std::uint16_t m_bin_summ[128][64];
};

ppmd_model::ppmd_model() noexcept
{
	// block sizes in units: 1-4, then steps of 2, 3 and 4 up to 128
	unsigned k = 0;
	for (unsigned i = 0; i < NUM_INDEXES; ++i)
	{
		unsigned step = (i >= 12) ? 4 : ((i >> 2) + 1);
		do
		{
			m_units2indx[k++] = std::uint8_t(i);
		}
		while (--step);
		m_indx2units[i] = std::uint8_t(k);
	}

	m_ns2bsindx[0] = 0 << 1;
	m_ns2bsindx[1] = 1 << 1;
	std::memset(m_ns2bsindx + 2, 2 << 1, 9);
	std::memset(m_ns2bsindx + 11, 3 << 1, 256 - 11);

	unsigned i;
	for (i = 0; i < 3; ++i)
		m_ns2indx[i] = std::uint8_t(i);
	for (unsigned m = i, step = 1; i < 256; ++i)
	{
		m_ns2indx[i] = std::uint8_t(m);
		if (--step == 0)
			step = (++m) - 2;
	}

	std::memset(m_hb2flag, 0, 0x40);
	std::memset(m_hb2flag + 0x40, 8, 0x100 - 0x40);
	std::memset(m_free_list, 0, sizeof(m_free_list));
}

ppmd_model::~ppmd_model()
{
	osd_release_reserved_memory(m_base, m_mapped);
}

bool ppmd_model::allocate(std::uint32_t size) noexcept
{
	// the text starts 1 to 4 bytes in, so that no reference is 0 and the
	// units (counted down from the end) are 4-byte aligned; one more unit
	// past the end serves as the list head while free blocks are glued
	m_align_offset = 4 - (size & 3);
	m_size = size;
	m_mapped = std::size_t(m_align_offset) + size + UNIT_SIZE;
	// the arena may be as large as the archive asks (up to 4 GiB), but the
	// model only touches what the data makes it use
	m_base = static_cast<std::uint8_t *>(osd_reserve_zeroed_memory(m_mapped));
	if (m_base)
		osd_prefer_large_pages(m_base, m_mapped);
	return m_base != nullptr;
}

void ppmd_model::insert_node(std::uint32_t node, unsigned index) noexcept
{
	ptr<ppmd_ref>(node)->value = m_free_list[index];
	m_free_list[index] = node;
}

std::uint32_t ppmd_model::remove_node(unsigned index) noexcept
{
	std::uint32_t const node = m_free_list[index];
	m_free_list[index] = ptr<ppmd_ref>(node)->value;
	return node;
}

void ppmd_model::split_block(std::uint32_t block, unsigned old_index, unsigned new_index) noexcept
{
	unsigned const nu = i2u(old_index) - i2u(new_index);
	block += u2b(i2u(new_index));
	unsigned i = u2i(nu);
	if (i2u(i) != nu)
	{
		unsigned const k = i2u(--i);
		insert_node(block + u2b(k), nu - k - 1);
	}
	insert_node(block, i);
}

void ppmd_model::glue_free_blocks() noexcept
{
	std::uint32_t const head = m_align_offset + m_size;
	std::uint32_t n = head;

	m_glue_count = 255;

	// every free block into one doubly-linked list, marked free (stamp 0)
	for (unsigned i = 0; i < NUM_INDEXES; ++i)
	{
		std::uint16_t const nu = i2u(i);
		std::uint32_t next = m_free_list[i];
		m_free_list[i] = 0;
		while (next)
		{
			ppmd_node *const node = ptr<ppmd_node>(next);
			std::uint32_t const following = ptr<ppmd_ref>(next)->value;
			node->next = n;
			ptr<ppmd_node>(n)->prev = next;
			n = next;
			next = following;
			node->stamp = 0;
			node->nu = nu;
		}
	}
	ptr<ppmd_node>(head)->stamp = 1;
	ptr<ppmd_node>(head)->next = n;
	ptr<ppmd_node>(n)->prev = head;
	// the unused gap is not free for gluing
	if (m_lo_unit != m_hi_unit)
		ptr<ppmd_node>(m_lo_unit)->stamp = 1;

	// each block takes in the free blocks right after it
	while (n != head)
	{
		ppmd_node *const node = ptr<ppmd_node>(n);
		std::uint32_t nu = node->nu;
		while (true)
		{
			ppmd_node *const node2 = ptr<ppmd_node>(n + nu * UNIT_SIZE);
			nu += node2->nu;
			if (node2->stamp || (nu >= 0x10000))
				break;
			ptr<ppmd_node>(node2->prev)->next = node2->next;
			ptr<ppmd_node>(node2->next)->prev = node2->prev;
			node->nu = std::uint16_t(nu);
		}
		n = node->next;
	}

	// and back into the free lists, cut to the block sizes
	for (n = ptr<ppmd_node>(head)->next; n != head; )
	{
		ppmd_node *const node = ptr<ppmd_node>(n);
		std::uint32_t const next = node->next;
		unsigned nu;
		for (nu = node->nu; nu > 128; nu -= 128, n += 128 * UNIT_SIZE)
			insert_node(n, NUM_INDEXES - 1);
		unsigned i = u2i(nu);
		if (i2u(i) != nu)
		{
			unsigned const k = i2u(--i);
			insert_node(n + k * UNIT_SIZE, nu - k - 1);
		}
		insert_node(n, i);
		n = next;
	}
}

std::uint32_t ppmd_model::alloc_units_rare(unsigned index) noexcept
{
	if (m_glue_count == 0)
	{
		glue_free_blocks();
		if (m_free_list[index])
			return remove_node(index);
	}
	unsigned i = index;
	do
	{
		if (++i == NUM_INDEXES)
		{
			// from the top of the text area, if it has room
			std::uint32_t const bytes = u2b(i2u(index));
			--m_glue_count;
			if ((m_units_start - m_text) > bytes)
			{
				m_units_start -= bytes;
				return m_units_start;
			}
			return 0;
		}
	}
	while (!m_free_list[i]);
	std::uint32_t const block = remove_node(i);
	split_block(block, i, index);
	return block;
}

std::uint32_t ppmd_model::alloc_units(unsigned index) noexcept
{
	if (m_free_list[index])
		return remove_node(index);
	std::uint32_t const bytes = u2b(i2u(index));
	if (bytes <= (m_hi_unit - m_lo_unit))
	{
		std::uint32_t const block = m_lo_unit;
		m_lo_unit += bytes;
		return block;
	}
	return alloc_units_rare(index);
}

std::uint32_t ppmd_model::shrink_units(std::uint32_t old_block, unsigned old_nu, unsigned new_nu) noexcept
{
	unsigned const i0 = u2i(old_nu);
	unsigned const i1 = u2i(new_nu);
	if (i0 == i1)
		return old_block;
	if (m_free_list[i1])
	{
		std::uint32_t const block = remove_node(i1);
		std::memcpy(m_base + block, m_base + old_block, u2b(new_nu));
		insert_node(old_block, i0);
		return block;
	}
	split_block(old_block, i0, i1);
	return old_block;
}

void ppmd_model::restart_model() noexcept
{
	std::memset(m_free_list, 0, sizeof(m_free_list));
	m_text = m_align_offset;
	m_hi_unit = m_text + m_size;
	m_lo_unit = m_units_start = m_hi_unit - m_size / 8 / UNIT_SIZE * 7 * UNIT_SIZE;
	m_glue_count = 0;

	m_order_fall = m_max_order;
	m_run_length = m_init_rl = -std::int32_t((m_max_order < 12) ? m_max_order : 12) - 1;
	m_prev_success = 0;

	// the order-0 context with all 256 symbols once each
	m_hi_unit -= UNIT_SIZE;
	m_min_context = m_max_context = ctx(m_hi_unit);
	m_min_context->suffix = 0;
	m_min_context->num_stats = 256;
	m_min_context->summ_freq = 256 + 1;
	m_found_state = ptr<ppmd_state>(m_lo_unit);
	m_min_context->stats = m_lo_unit;
	m_lo_unit += u2b(256 / 2);
	for (unsigned i = 0; i < 256; ++i)
	{
		ppmd_state &s = m_found_state[i];
		s.symbol = std::uint8_t(i);
		s.freq = 1;
		s.set_successor(0);
	}

	for (unsigned i = 0; i < 128; ++i)
		for (unsigned k = 0; k < 8; ++k)
		{
			std::uint16_t const val = std::uint16_t(BIN_SCALE - INIT_BIN_ESC[k] / (i + 2));
			for (unsigned m = 0; m < 64; m += 8)
				m_bin_summ[i][k + m] = val;
		}

	for (unsigned i = 0; i < 25; ++i)
		for (ppmd_see &s : m_see[i])
		{
			s.shift = PERIOD_BITS - 4;
			s.summ = std::uint16_t((5 * i + 10) << s.shift);
			s.count = 4;
		}
}

void ppmd_model::init(unsigned max_order) noexcept
{
	m_max_order = max_order;
	restart_model();
	m_dummy_see.shift = PERIOD_BITS;
	m_dummy_see.summ = 0;
	m_dummy_see.count = 64;
}

std::uint32_t ppmd_model::create_successors(bool skip) noexcept
{
	ppmd_context *c = m_min_context;
	std::uint32_t const up_branch = m_found_state->successor();
	ppmd_state *ps[MAX_ORDER];
	unsigned num_ps = 0;

	if (!skip)
		ps[num_ps++] = m_found_state;

	while (c->suffix)
	{
		c = suffix(c);
		ppmd_state *s;
		if (c->num_stats != 1)
		{
			for (s = stats(c); s->symbol != m_found_state->symbol; ++s) { }
		}
		else
		{
			s = c->one_state();
		}
		std::uint32_t const successor = s->successor();
		if (successor != up_branch)
		{
			c = ctx(successor);
			if (!num_ps)
				return ref(c);
			break;
		}
		ps[num_ps++] = s;
	}
	if (!num_ps)
		return ref(c);

	// the symbol that followed, with a frequency guessed from the context
	// the new ones hang below
	ppmd_state up_state;
	up_state.symbol = m_base[up_branch];
	up_state.set_successor(up_branch + 1);
	if (c->num_stats == 1)
	{
		up_state.freq = c->one_state()->freq;
	}
	else
	{
		ppmd_state *s;
		for (s = stats(c); s->symbol != up_state.symbol; ++s) { }
		std::uint32_t const cf = s->freq - 1U;
		std::uint32_t const s0 = c->summ_freq - c->num_stats - cf;
		up_state.freq = std::uint8_t(1 + ((2 * cf <= s0) ? (5 * cf > s0) : ((2 * cf + 3 * s0 - 1) / (2 * s0))));
	}

	do
	{
		std::uint32_t c1;
		if (m_hi_unit != m_lo_unit)
		{
			m_hi_unit -= UNIT_SIZE;
			c1 = m_hi_unit;
		}
		else if (m_free_list[0])
		{
			c1 = remove_node(0);
		}
		else
		{
			c1 = alloc_units_rare(0);
			if (!c1)
				return 0;
		}
		ppmd_context *const child = ctx(c1);
		child->num_stats = 1;
		*child->one_state() = up_state;
		child->suffix = ref(c);
		ps[--num_ps]->set_successor(c1);
		c = child;
	}
	while (num_ps);
	return ref(c);
}

void ppmd_model::update_model() noexcept
{
	std::uint32_t f_successor = m_found_state->successor();

	if ((m_found_state->freq < (MAX_FREQ / 4)) && m_min_context->suffix)
	{
		// the symbol gains in the suffix too
		ppmd_context *const c = suffix(m_min_context);
		if (c->num_stats == 1)
		{
			ppmd_state *const s = c->one_state();
			if (s->freq < 32)
				++s->freq;
		}
		else
		{
			ppmd_state *s = stats(c);
			if (s->symbol != m_found_state->symbol)
			{
				do { ++s; } while (s->symbol != m_found_state->symbol);
				if (s[0].freq >= s[-1].freq)
				{
					std::swap(s[0], s[-1]);
					--s;
				}
			}
			if (s->freq < (MAX_FREQ - 9))
			{
				s->freq += 2;
				c->summ_freq += 2;
			}
		}
	}

	if (m_order_fall == 0)
	{
		std::uint32_t const c = create_successors(true);
		if (!c)
		{
			restart_model();
			return;
		}
		m_min_context = m_max_context = ctx(c);
		m_found_state->set_successor(c);
		return;
	}

	m_base[m_text++] = m_found_state->symbol;
	std::uint32_t successor = m_text;
	if (m_text >= m_units_start)
	{
		restart_model();
		return;
	}

	if (f_successor)
	{
		if (f_successor <= successor)
		{
			// still a place in the text: make the contexts
			std::uint32_t const cs = create_successors(false);
			if (!cs)
			{
				restart_model();
				return;
			}
			f_successor = cs;
		}
		if (--m_order_fall == 0)
		{
			successor = f_successor;
			m_text -= (m_max_context != m_min_context);
		}
	}
	else
	{
		m_found_state->set_successor(successor);
		f_successor = ref(m_min_context);
	}

	unsigned const ns = m_min_context->num_stats;
	std::uint32_t const s0 = m_min_context->summ_freq - ns - (m_found_state->freq - 1U);

	for (ppmd_context *c = m_max_context; c != m_min_context; c = suffix(c))
	{
		unsigned const ns1 = c->num_stats;
		if (ns1 != 1)
		{
			if ((ns1 & 1) == 0)
			{
				// the list is full: one unit more
				unsigned const old_nu = ns1 >> 1;
				unsigned const i = u2i(old_nu);
				if (i != u2i(old_nu + 1))
				{
					std::uint32_t const block = alloc_units(i + 1);
					if (!block)
					{
						restart_model();
						return;
					}
					std::memcpy(m_base + block, m_base + c->stats, u2b(old_nu));
					insert_node(c->stats, i);
					c->stats = block;
				}
			}
			c->summ_freq = std::uint16_t(c->summ_freq + (2 * ns1 < ns) + 2 * ((4 * ns1 <= ns) & (c->summ_freq <= 8 * ns1)));
		}
		else
		{
			std::uint32_t const block = alloc_units(0);
			if (!block)
			{
				restart_model();
				return;
			}
			ppmd_state *const s = ptr<ppmd_state>(block);
			*s = *c->one_state();
			c->stats = block;
			if (s->freq < ((MAX_FREQ / 4) - 1))
				s->freq = std::uint8_t(s->freq << 1);
			else
				s->freq = MAX_FREQ - 4;
			c->summ_freq = std::uint16_t(s->freq + m_init_esc + (ns > 3));
		}

		std::uint32_t cf = 2 * std::uint32_t(m_found_state->freq) * (c->summ_freq + 6);
		std::uint32_t const sf = s0 + c->summ_freq;
		if (cf < (6 * sf))
		{
			cf = 1 + (cf > sf) + (cf >= 4 * sf);
			c->summ_freq += 3;
		}
		else
		{
			cf = 4 + (cf >= 9 * sf) + (cf >= 12 * sf) + (cf >= 15 * sf);
			c->summ_freq = std::uint16_t(c->summ_freq + cf);
		}
		ppmd_state *const s = stats(c) + ns1;
		s->set_successor(successor);
		s->symbol = m_found_state->symbol;
		s->freq = std::uint8_t(cf);
		c->num_stats = std::uint16_t(ns1 + 1);
	}
	m_max_context = m_min_context = ctx(f_successor);
}

void ppmd_model::rescale() noexcept
{
	ppmd_state *const first = stats(m_min_context);
	ppmd_state *s = m_found_state;

	// the found symbol to the front
	{
		ppmd_state const tmp = *s;
		for ( ; s != first; --s)
			s[0] = s[-1];
		*s = tmp;
	}
	unsigned esc_freq = m_min_context->summ_freq - s->freq;
	s->freq += 4;
	unsigned const adder = (m_order_fall != 0);
	s->freq = std::uint8_t((s->freq + adder) >> 1);
	unsigned sum_freq = s->freq;

	// halve every frequency, keeping the list sorted
	unsigned i = m_min_context->num_stats - 1;
	do
	{
		esc_freq -= (++s)->freq;
		s->freq = std::uint8_t((s->freq + adder) >> 1);
		sum_freq += s->freq;
		if (s[0].freq > s[-1].freq)
		{
			ppmd_state *s1 = s;
			ppmd_state const tmp = *s1;
			do
			{
				s1[0] = s1[-1];
			}
			while ((--s1 != first) && (tmp.freq > s1[-1].freq));
			*s1 = tmp;
		}
	}
	while (--i);

	// symbols down to 0 leave the context
	if (s->freq == 0)
	{
		unsigned const num_stats = m_min_context->num_stats;
		do { ++i; } while ((--s)->freq == 0);
		esc_freq += i;
		m_min_context->num_stats = std::uint16_t(m_min_context->num_stats - i);
		if (m_min_context->num_stats == 1)
		{
			ppmd_state tmp = *first;
			do
			{
				tmp.freq = std::uint8_t(tmp.freq - (tmp.freq >> 1));
				esc_freq >>= 1;
			}
			while (esc_freq > 1);
			insert_node(ref(first), u2i((num_stats + 1) >> 1));
			*(m_found_state = m_min_context->one_state()) = tmp;
			return;
		}
		unsigned const n0 = (num_stats + 1) >> 1;
		unsigned const n1 = (m_min_context->num_stats + 1) >> 1;
		if (n0 != n1)
			m_min_context->stats = shrink_units(ref(first), n0, n1);
	}
	m_min_context->summ_freq = std::uint16_t(sum_freq + esc_freq - (esc_freq >> 1));
	m_found_state = stats(m_min_context);
}

void ppmd_model::next_context() noexcept
{
	std::uint32_t const c = m_found_state->successor();
	if ((m_order_fall == 0) && (c > m_text))
		m_min_context = m_max_context = ctx(c);
	else
		update_model();
}

void ppmd_model::update1() noexcept
{
	ppmd_state *s = m_found_state;
	s->freq += 4;
	m_min_context->summ_freq += 4;
	if (s[0].freq > s[-1].freq)
	{
		std::swap(s[0], s[-1]);
		m_found_state = --s;
		if (s->freq > MAX_FREQ)
			rescale();
	}
	next_context();
}

void ppmd_model::update1_0() noexcept
{
	m_prev_success = (2U * m_found_state->freq) > m_min_context->summ_freq;
	m_run_length += m_prev_success;
	m_min_context->summ_freq += 4;
	if ((m_found_state->freq += 4) > MAX_FREQ)
		rescale();
	next_context();
}

void ppmd_model::update2() noexcept
{
	m_found_state->freq += 4;
	m_min_context->summ_freq += 4;
	if (m_found_state->freq > MAX_FREQ)
		rescale();
	m_run_length = m_init_rl;
	update_model();
}

void ppmd_model::update_bin() noexcept
{
	m_found_state->freq = std::uint8_t(m_found_state->freq + ((m_found_state->freq < 128) ? 1 : 0));
	m_prev_success = 1;
	++m_run_length;
	next_context();
}

// the probability of a one-symbol context, chosen by the symbol's frequency,
// the suffix's size, the previous success, the high bits of the previous and
// the predicted symbol, and whether a run is going on
std::uint16_t &ppmd_model::bin_summ() noexcept
{
	ppmd_state *const one = m_min_context->one_state();
	m_hi_bits_flag = m_hb2flag[m_found_state->symbol];
	return m_bin_summ[one->freq - 1U][
			m_prev_success
			+ m_ns2bsindx[suffix(m_min_context)->num_stats - 1U]
			+ m_hi_bits_flag
			+ 2 * m_hb2flag[one->symbol]
			+ ((m_run_length >> 26) & 0x20)];
}

ppmd_see *ppmd_model::make_esc_freq(unsigned num_masked, std::uint32_t &esc_freq) noexcept
{
	unsigned const num_stats = m_min_context->num_stats;
	if (num_stats == 256)
	{
		esc_freq = 1;
		return &m_dummy_see;
	}
	unsigned const non_masked = num_stats - num_masked;
	ppmd_see *const see = m_see[m_ns2indx[non_masked - 1]]
			+ (non_masked < (unsigned(suffix(m_min_context)->num_stats) - num_stats))
			+ 2 * unsigned(m_min_context->summ_freq < (11 * num_stats))
			+ 4 * unsigned(num_masked > non_masked)
			+ m_hi_bits_flag;
	esc_freq = see->mean();
	return see;
}

// hot path: once per decoded byte
int ppmd_model::decode_symbol(ppmd_range_decoder &rc) noexcept
{
	std::uint8_t char_mask[256];

	if (m_min_context->num_stats != 1)
	{
		ppmd_state *s = stats(m_min_context);
		std::uint32_t const count = rc.threshold(m_min_context->summ_freq);
		std::uint32_t hi_cnt = s->freq;
		if (count < hi_cnt)
		{
			rc.decode(0, s->freq);
			m_found_state = s;
			std::uint8_t const symbol = s->symbol;
			update1_0();
			return symbol;
		}
		m_prev_success = 0;
		unsigned i = m_min_context->num_stats - 1;
		do
		{
			if ((hi_cnt += (++s)->freq) > count)
			{
				rc.decode(hi_cnt - s->freq, s->freq);
				m_found_state = s;
				std::uint8_t const symbol = s->symbol;
				update1();
				return symbol;
			}
		}
		while (--i);
		if (count >= m_min_context->summ_freq)
			return -2;
		m_hi_bits_flag = m_hb2flag[m_found_state->symbol];
		rc.decode(hi_cnt, m_min_context->summ_freq - hi_cnt);
		std::memset(char_mask, 0xff, sizeof(char_mask));
		char_mask[s->symbol] = 0;
		i = m_min_context->num_stats - 1;
		do { char_mask[(--s)->symbol] = 0; } while (--i);
	}
	else
	{
		std::uint16_t &prob = bin_summ();
		if (rc.decode_bit(prob, BIN_SCALE) == 0)
		{
			prob = std::uint16_t(prob + (1 << INT_BITS) - ((prob + (1 << (PERIOD_BITS - 2))) >> PERIOD_BITS));
			m_found_state = m_min_context->one_state();
			std::uint8_t const symbol = m_found_state->symbol;
			update_bin();
			return symbol;
		}
		prob = std::uint16_t(prob - ((prob + (1 << (PERIOD_BITS - 2))) >> PERIOD_BITS));
		m_init_esc = EXP_ESCAPE[prob >> 10];
		std::memset(char_mask, 0xff, sizeof(char_mask));
		char_mask[m_min_context->one_state()->symbol] = 0;
		m_prev_success = 0;
	}

	// escapes: on to shorter contexts, with the symbols seen so far masked
	while (true)
	{
		ppmd_state *ps[256];
		unsigned const num_masked = m_min_context->num_stats;
		do
		{
			++m_order_fall;
			if (!m_min_context->suffix)
				return -1;
			m_min_context = suffix(m_min_context);
		}
		while (m_min_context->num_stats == num_masked);

		std::uint32_t hi_cnt = 0;
		ppmd_state *s = stats(m_min_context);
		unsigned const num = m_min_context->num_stats - num_masked;
		unsigned i = 0;
		do
		{
			if (char_mask[s->symbol])
			{
				hi_cnt += s->freq;
				ps[i++] = s;
			}
			++s;
		}
		while (i != num);

		std::uint32_t freq_sum;
		ppmd_see *const see = make_esc_freq(num_masked, freq_sum);
		freq_sum += hi_cnt;
		std::uint32_t const count = rc.threshold(freq_sum);

		if (count < hi_cnt)
		{
			ppmd_state **pps = ps;
			for (hi_cnt = 0; (hi_cnt += (*pps)->freq) <= count; ++pps) { }
			s = *pps;
			rc.decode(hi_cnt - s->freq, s->freq);
			see->update();
			m_found_state = s;
			std::uint8_t const symbol = s->symbol;
			update2();
			return symbol;
		}
		if (count >= freq_sum)
			return -2;
		rc.decode(hi_cnt, freq_sum - hi_cnt);
		see->summ = std::uint16_t(see->summ + freq_sum);
		do { char_mask[ps[--i]->symbol] = 0; } while (i);
	}
}

} // anonymous namespace


int ppmd_h_decode(std::uint8_t const *in, std::size_t in_size, unsigned order, std::uint32_t memory, std::size_t size, byte_buffer &out) noexcept
{
	if ((order < PPMD_MIN_ORDER) || (order > PPMD_MAX_ORDER) || (memory < PPMD_MIN_MEMORY) || (memory > PPMD_MAX_MEMORY))
		return SZ_ERROR_UNSUPPORTED;

	// the arena is the size the archive asks for, but only the part the
	// model reaches is ever touched; the output size was checked against
	// what the input could give
	std::unique_ptr<ppmd_model> model(new (std::nothrow) ppmd_model);
	if (!model || !model->allocate(memory))
		return SZ_ERROR_MEM;
	out.clear();
	if (!out.reserve(std::max<std::size_t>(size, 1)))
		return SZ_ERROR_MEM;

	ppmd_range_decoder rc(in, in_size);
	if (!rc.init())
		return SZ_ERROR_DATA;
	model->init(order);

	std::uint8_t *dest = out.data();
	for (std::size_t i = 0; i < size; ++i)
	{
		int const symbol = model->decode_symbol(rc);
		// the range decoder reads up to two bytes ahead of what it needs
		if ((symbol < 0) || (rc.overrun() > 4))
		{
			out.set_size(i);
			return SZ_ERROR_DATA;
		}
		dest[i] = std::uint8_t(symbol);
	}
	out.set_size(size);
	return SZ_OK;
}

} // namespace util::sevenzip
