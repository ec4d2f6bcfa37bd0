// A colour vector: four signed 32-bit channels (alpha, red, green, blue) with
// the per-channel arithmetic that blending and filtering code uses.  Every
// operation wraps at 32 bits, as the vector registers it models would.
#pragma once

#include "osdcomm.h"
#include "palette.h"

// Holds a colour as four s32 channels, so intermediate results may leave 0..255 until the caller
// packs them. Packed colours enter through set() with each byte zero-extended, the arithmetic
// changes the object in place, and to_rgba() or to_rgba_clamp() turns the result back into 32
// bits. The _imm forms spread one value over the four channels and the _imm_rgba forms build a
// vector from four; both then call the vector form, which goes through the private apply(). The
// bilinear filter does signed arithmetic of its own instead.
class rgbaint_t
{
public:
	rgbaint_t() = default;
	// Explicit, so a plain number does not turn into a vector by itself: c += 5u picks the s32
	// overload and adds 5 to each channel rather than unpacking 5 as a colour.
	explicit rgbaint_t(u32 packed) { set(packed); }
	rgbaint_t(s32 a, s32 r, s32 g, s32 b) { set(a, r, g, b); }
	explicit rgbaint_t(rgb_t const &rgb) { set(rgb); }

	void set(s32 a, s32 r, s32 g, s32 b) { m_a = a; m_r = r; m_g = g; m_b = b; }
	void set(rgbaint_t const &other) { *this = other; }
	// The masks keep bytes of 0x80 and up positive: 0x80ff0001 gives 128, 255, 0, 1.
	void set(u32 packed) { set(s32((packed >> 24) & 0xff), s32((packed >> 16) & 0xff), s32((packed >> 8) & 0xff), s32(packed & 0xff)); }
	void set(rgb_t const &rgb) { set(u32(rgb)); }

	void set_a(s32 value) { m_a = value; }
	void set_r(s32 value) { m_r = value; }
	void set_g(s32 value) { m_g = value; }
	void set_b(s32 value) { m_b = value; }

	// low 8 bits of a channel
	u8 get_a() const { return u8(m_a); }
	u8 get_r() const { return u8(m_r); }
	u8 get_g() const { return u8(m_g); }
	u8 get_b() const { return u8(m_b); }

	// whole channels
	s32 get_a32() const { return m_a; }
	s32 get_r32() const { return m_r; }
	s32 get_g32() const { return m_g; }
	s32 get_b32() const { return m_b; }

	// packs the low 8 bits of each channel
	u32 to_rgba() const { return (u32(get_a()) << 24) | (u32(get_r()) << 16) | (u32(get_g()) << 8) | u32(get_b()); }

	// saturates each channel to 0..255, then packs
	u32 to_rgba_clamp() const
	{
		// A channel of 256 packs as 255 here but as 0 in to_rgba(), and -1 packs as 0 here but as
		// 255 there. The u32 casts come before the shifts so that a high alpha does not shift into
		// a sign bit.
		return (u32(clamp8(m_a)) << 24) | (u32(clamp8(m_r)) << 16) | (u32(clamp8(m_g)) << 8) | u32(clamp8(m_b));
	}

	void clamp_to_uint8() { set(clamp8(m_a), clamp8(m_r), clamp8(m_g), clamp8(m_b)); }

	void merge_alpha(rgbaint_t const &alpha) { m_a = alpha.m_a; }

	// addition and subtraction
	void add(rgbaint_t const &o) { apply(o, [] (u32 c, u32 v) { return c + v; }); }
	void add_imm(s32 v) { add(splat(v)); }
	void add_imm_rgba(s32 a, s32 r, s32 g, s32 b) { add(rgbaint_t(a, r, g, b)); }
	void sub(rgbaint_t const &o) { apply(o, [] (u32 c, u32 v) { return c - v; }); }
	void sub_imm(s32 v) { sub(splat(v)); }
	void sub_imm_rgba(s32 a, s32 r, s32 g, s32 b) { sub(rgbaint_t(a, r, g, b)); }
	// Reversed operands, operand minus channel: subr_imm(255) turns 10 into 245.
	void subr(rgbaint_t const &o) { apply(o, [] (u32 c, u32 v) { return v - c; }); }
	void subr_imm(s32 v) { subr(splat(v)); }
	void subr_imm_rgba(s32 a, s32 r, s32 g, s32 b) { subr(rgbaint_t(a, r, g, b)); }

	// low 32 bits of the products
	void mul(rgbaint_t const &o) { apply(o, [] (u32 c, u32 v) { return c * v; }); }
	// Scaling by a fraction takes a shift afterwards: 200 with mul_imm(128) is 25600, and
	// sra_imm(8) then gives 100.
	void mul_imm(s32 v) { mul(splat(v)); }
	void mul_imm_rgba(s32 a, s32 r, s32 g, s32 b) { mul(rgbaint_t(a, r, g, b)); }

	// one channel copied to all four, as an operand
	rgbaint_t select_alpha32() const { return splat(m_a); }
	// The result is a copy, so a vector can be multiplied by one of its own channels without the
	// operand changing part-way.
	rgbaint_t select_red32() const { return splat(m_r); }
	rgbaint_t select_green32() const { return splat(m_g); }
	rgbaint_t select_blue32() const { return splat(m_b); }

	// bitwise
	void andnot_reg(rgbaint_t const &o) { apply(o, [] (u32 c, u32 v) { return c & ~v; }); }
	void or_reg(rgbaint_t const &o) { apply(o, [] (u32 c, u32 v) { return c | v; }); }
	void and_reg(rgbaint_t const &o) { apply(o, [] (u32 c, u32 v) { return c & v; }); }
	void xor_reg(rgbaint_t const &o) { apply(o, [] (u32 c, u32 v) { return c ^ v; }); }
	void or_imm(s32 v) { or_reg(splat(v)); }
	void and_imm(s32 v) { and_reg(splat(v)); }
	void xor_imm(s32 v) { xor_reg(splat(v)); }
	void or_imm_rgba(s32 a, s32 r, s32 g, s32 b) { or_reg(rgbaint_t(a, r, g, b)); }
	void and_imm_rgba(s32 a, s32 r, s32 g, s32 b) { and_reg(rgbaint_t(a, r, g, b)); }
	void xor_imm_rgba(s32 a, s32 r, s32 g, s32 b) { xor_reg(rgbaint_t(a, r, g, b)); }

	// shifts; per-channel counts come from the operand's channels, counts of
	// 32 or more shift everything out
	void shl(rgbaint_t const &o) { apply(o, [] (u32 c, u32 n) { return (n < 32) ? (c << n) : 0; }); }
	void shl_imm(u8 n) { shl(splat(n)); }
	// Fills with zeros, so a negative channel turns positive: -256 shifted by 4 is 0x0ffffff0,
	// where sra() gives -16.
	void shr(rgbaint_t const &o) { apply(o, [] (u32 c, u32 n) { return (n < 32) ? (c >> n) : 0; }); }
	void shr_imm(u8 n) { shr(splat(n)); }
	// Counts above 31 are held at 31, which leaves 0 or -1 according to the sign. A negative count
	// is a large one once unsigned, so it ends the same way.
	void sra(rgbaint_t const &o) { apply(o, [] (u32 c, u32 n) { return u32(s32(c) >> ((n < 32) ? n : 31)); }); }
	void sra_imm(u8 n) { sra(splat(n)); }

	// signed comparisons: all bits set where the relation holds
	void cmpeq(rgbaint_t const &o) { apply(o, [] (u32 c, u32 v) { return (c == v) ? ~u32(0) : 0; }); }
	// The operands arrive unsigned from apply(); without the casts back, -1 would compare greater
	// than 1. The resulting mask can go to and_reg() to keep or clear channels.
	void cmpgt(rgbaint_t const &o) { apply(o, [] (u32 c, u32 v) { return (s32(c) > s32(v)) ? ~u32(0) : 0; }); }
	void cmplt(rgbaint_t const &o) { apply(o, [] (u32 c, u32 v) { return (s32(c) < s32(v)) ? ~u32(0) : 0; }); }
	void cmpeq_imm(s32 v) { cmpeq(splat(v)); }
	void cmpgt_imm(s32 v) { cmpgt(splat(v)); }
	void cmplt_imm(s32 v) { cmplt(splat(v)); }
	void cmpeq_imm_rgba(s32 a, s32 r, s32 g, s32 b) { cmpeq(rgbaint_t(a, r, g, b)); }
	void cmpgt_imm_rgba(s32 a, s32 r, s32 g, s32 b) { cmpgt(rgbaint_t(a, r, g, b)); }
	void cmplt_imm_rgba(s32 a, s32 r, s32 g, s32 b) { cmplt(rgbaint_t(a, r, g, b)); }

	rgbaint_t &operator+=(rgbaint_t const &o) { add(o); return *this; }
	rgbaint_t &operator+=(s32 v) { add_imm(v); return *this; }
	rgbaint_t &operator-=(rgbaint_t const &o) { sub(o); return *this; }
	rgbaint_t &operator-=(s32 v) { sub_imm(v); return *this; }
	rgbaint_t &operator*=(rgbaint_t const &o) { mul(o); return *this; }
	rgbaint_t &operator*=(s32 v) { mul_imm(v); return *this; }
	// Shifts arithmetically, so negative intermediate results keep their sign.
	rgbaint_t &operator>>=(u8 n) { sra_imm(n); return *this; }

	// Bilinear blend of four packed texels by 8-bit fractions u (across) and
	// v (down); u = v = 0 gives texel 00 exactly.
	static u32 bilinear_filter(u32 rgb00, u32 rgb01, u32 rgb10, u32 rgb11, u8 u, u8 v)
	{
		rgbaint_t result;
		result.bilinear_filter_rgbaint(rgbaint_t(rgb00), rgbaint_t(rgb01), rgbaint_t(rgb10), rgbaint_t(rgb11), u, v);
		// Unpacked texels are 0..255 and the blend is a weighted mean, so the result needs no
		// clamping before it is packed.
		return result.to_rgba();
	}

	void bilinear_filter_rgbaint(rgbaint_t const &t00, rgbaint_t const &t01, rgbaint_t const &t10, rgbaint_t const &t11, u8 u, u8 v)
	{
		auto const channel = [u, v] (s32 c00, s32 c01, s32 c10, s32 c11)
		{
			// The weights u and 256 - u add up to 256. Dropping one bit here and 15 below removes
			// the 16 bits that the two weightings add.
			s32 const top = (c01 * s32(u) + c00 * (256 - s32(u))) >> 1;
			s32 const bottom = (c11 * s32(u) + c10 * (256 - s32(u))) >> 1;
			// With c00 = 0, c01 = 255, u = 128 and v = 0, top is 16320 and the result 127, rounded
			// down. As u stops at 255, the right-hand texel is not reached in full: u = 255 gives
			// 254.
			return (top * (256 - s32(v)) + bottom * s32(v)) >> 15;
		};
		set(channel(t00.m_a, t01.m_a, t10.m_a, t11.m_a),
				channel(t00.m_r, t01.m_r, t10.m_r, t11.m_r),
				channel(t00.m_g, t01.m_g, t10.m_g, t11.m_g),
				channel(t00.m_b, t01.m_b, t10.m_b, t11.m_b));
	}

private:
	static s32 clamp8(s32 value) { return (value < 0) ? 0 : (value > 255) ? 255 : value; }
	static rgbaint_t splat(s32 v) { return rgbaint_t(v, v, v, v); }

	// Runs op on each channel pair as u32, where overflow wraps by definition; signed overflow
	// would be undefined. An op that depends on the sign has to cast back to s32 itself.
	template <typename Op>
	void apply(rgbaint_t const &o, Op op)
	{
		// Each channel is read before it is written and no other channel is used, so o may be this
		// same object.
		m_a = s32(op(u32(m_a), u32(o.m_a)));
		m_r = s32(op(u32(m_r), u32(o.m_r)));
		m_g = s32(op(u32(m_g), u32(o.m_g)));
		m_b = s32(op(u32(m_b), u32(o.m_b)));
	}

	s32 m_a = 0, m_r = 0, m_g = 0, m_b = 0;
};
