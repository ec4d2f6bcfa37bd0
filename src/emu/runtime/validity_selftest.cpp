// The core's self-tests: the inline integer helpers and the colour vector
// compared with plain reference computations.  Every mismatch is one message
// on the error channel; nothing stops early.

#include "runtime/validity.h"

#include "eminline.h"
#include "osdprint.h"
#include "rgbutil.h"

#include <cmath>
#include <cstdlib>

namespace {

// The generator is deliberately left unseeded: the tests must hold for any values.
u32 random_u32()
{
	// std::rand guarantees no more than 15 random bits, so the first draw is moved above the
	// lowest 15 bits of the second. Where rand returns more bits the two overlap and are mixed by
	// the exclusive or. Separate statements fix which call comes first.
	u32 const r1 = u32(std::rand());
	u32 const r2 = u32(std::rand());
	return (r1 << 15) ^ r2;
}

u64 random_u64()
{
	// The second half is widened before the shift, so none of its bits are lost. It lands on bits
	// 30 to 61 and overlaps the first half in bits 30 and 31.
	u64 const first = random_u32();
	u64 const second = random_u32();
	return first ^ (second << 30);
}

s32 random_s32() { return s32(random_u32()); }

// a random value other than the two extremes, so that plus or minus one stays in range
s32 random_s32_not_extreme()
{
	// Draws again until the value is neither extreme. The comparison tests depend on this: value +
	// 1 and value - 1 do not wrap, and the two extremes differ from the value itself.
	s32 value;
	do
		value = random_s32();
	while ((u32(value) == 0x80000000U) || (u32(value) == 0x7fffffffU));
	return value;
}

// the four channels of a vector as plain values, wrapping at 32 bits
struct channel_model
{
	s32 a, r, g, b;

	// The operation receives and returns unsigned values, because signed overflow would be
	// undefined while unsigned arithmetic wraps. The third name ends in an underscore because "or"
	// is an operator token in C++.
	template <typename Op>
	void apply(s32 oa, s32 or_, s32 og, s32 ob, Op op)
	{
		a = s32(op(u32(a), u32(oa)));
		r = s32(op(u32(r), u32(or_)));
		g = s32(op(u32(g), u32(og)));
		b = s32(op(u32(b), u32(ob)));
	}
};

// The order in which the four arguments are evaluated is unspecified, so which draw lands in which
// channel is not fixed. Callers therefore read the channels back through the getters to build
// their reference.
rgbaint_t random_vector() { return rgbaint_t(random_s32(), random_s32(), random_s32(), random_s32()); }

void check(char const *name, rgbaint_t const &value, channel_model const &m)
{
	check_rgbaint_channels(name, value, m.a, m.r, m.g, m.b);
}

channel_model model_of(rgbaint_t const &v) { return { v.get_a32(), v.get_r32(), v.get_g32(), v.get_b32() }; }

// The alpha value sits in the top byte. The bytes are extended with zeros and not with a sign:
// 0xff800001 gives 255, 128, 0 and 1.
channel_model model_of_packed(u32 packed)
{
	return { s32((packed >> 24) & 0xff), s32((packed >> 16) & 0xff), s32((packed >> 8) & 0xff), s32(packed & 0xff) };
}

} // anonymous namespace


// The channels are compared independently, so one failed operation can print up to four messages,
// which shows whether a single channel or the whole vector is wrong.
void check_rgbaint_channels(char const *name, rgbaint_t const &value, s32 a, s32 r, s32 g, s32 b)
{
	if (value.get_a32() != a)
		osd_print_error("Error testing %s get_a32() = %d (expected %d)\n", name, value.get_a32(), a);
	if (value.get_r32() != r)
		osd_print_error("Error testing %s get_r32() = %d (expected %d)\n", name, value.get_r32(), r);
	if (value.get_g32() != g)
		osd_print_error("Error testing %s get_g32() = %d (expected %d)\n", name, value.get_g32(), g);
	if (value.get_b32() != b)
		osd_print_error("Error testing %s get_b32() = %d (expected %d)\n", name, value.get_b32(), b);
}


// Compares the inline helpers with the same calculation written out in plain 64-bit arithmetic.
// The operands are drawn first and then adjusted to suit the helpers; the division tests reuse
// them after a further reduction, so the order of the sections matters.
void validate_integer_helpers()
{
	u64 testu64a = random_u64();
	s64 testi64a = s64(random_u64());
	u32 testu32a = random_u32();
	u32 const testu32b = random_u32();
	s32 testi32a = random_s32();
	s32 testi32b = random_s32();

	// no zero divisors, and positive signed operands
	if (testu64a == 0) testu64a++;
	if (testi64a == 0) testi64a++;
	else if (testi64a < 0) testi64a = -testi64a;
	if (testu32a == 0) testu32a++;
	// testu32b is constant, so the value with zero replaced goes into a second variable, which the
	// unsigned multiplications use.
	u32 const testu32b_nz = testu32b ? testu32b : 1;
	if (testi32a == 0) testi32a++;
	else if (testi32a < 0) testi32a = -testi32a;
	if (testi32b == 0) testi32b++;
	else if (testi32b < 0) testi32b = -testi32b;

	s64 resulti64, expectedi64;
	u64 resultu64, expectedu64;
	s32 resulti32, expectedi32, remainder, expremainder;
	u32 resultu32, expectedu32, uremainder, expuremainder;

	// multiplies
	resulti64 = mul_32x32(testi32a, testi32b);
	// Both operands are widened before the multiplication; a 32-bit product would have overflowed
	// before it was stored.
	expectedi64 = s64(testi32a) * s64(testi32b);
	if (resulti64 != expectedi64)
		osd_print_error("Error testing mul_32x32 (%08X x %08X) = %16X (expected %16X)\n", testi32a, testi32b, resulti64, expectedi64);

	resultu64 = mulu_32x32(testu32a, testu32b_nz);
	expectedu64 = u64(testu32a) * u64(testu32b_nz);
	if (resultu64 != expectedu64)
		osd_print_error("Error testing mulu_32x32 (%08X x %08X) = %16X (expected %16X)\n", testu32a, testu32b_nz, resultu64, expectedu64);

	resulti32 = mul_32x32_hi(testi32a, testi32b);
	// The reference takes the upper half of the full product: 0x40000000 times 8 is 0x200000000,
	// whose upper half is 2.
	expectedi32 = s32(u32(u64(s64(testi32a) * s64(testi32b)) >> 32));
	if (resulti32 != expectedi32)
		osd_print_error("Error testing mul_32x32_hi (%08X x %08X) = %08X (expected %08X)\n", testi32a, testi32b, resulti32, expectedi32);

	resultu32 = mulu_32x32_hi(testu32a, testu32b_nz);
	expectedu32 = u32((u64(testu32a) * u64(testu32b_nz)) >> 32);
	if (resultu32 != expectedu32)
		osd_print_error("Error testing mulu_32x32_hi (%08X x %08X) = %08X (expected %08X)\n", testu32a, testu32b_nz, resultu32, expectedu32);

	resulti32 = mul_32x32_shift(testi32a, testi32b, 7);
	// The shift is applied to the full 64-bit product and the result is cut to 32 bits afterwards.
	// Cutting first would lose the upper bits that the shift brings down.
	expectedi32 = s32(u32(u64((s64(testi32a) * s64(testi32b)) >> 7)));
	if (resulti32 != expectedi32)
		osd_print_error("Error testing mul_32x32_shift (%08X x %08X) >> 7 = %08X (expected %08X)\n", testi32a, testi32b, resulti32, expectedi32);

	resultu32 = mulu_32x32_shift(testu32a, testu32b_nz, 7);
	expectedu32 = u32((u64(testu32a) * u64(testu32b_nz)) >> 7);
	if (resultu32 != expectedu32)
		osd_print_error("Error testing mulu_32x32_shift (%08X x %08X) >> 7 = %08X (expected %08X)\n", testu32a, testu32b_nz, resultu32, expectedu32);

	// keep every quotient within 32 bits
	while (s64(testi32a) * s64(0x7fffffff) < testi64a)
		testi64a /= 2;
	// With a divisor of 1 and a dividend of 0x400000000, three halvings lead to 0x80000000, the
	// first value whose quotient fits. The loop ends because the divisor was made nonzero above,
	// which keeps the limit above zero.
	while (u64(testu32a) * u64(0xffffffff) < testu64a)
		testu64a /= 2;

	resulti32 = div_64x32(testi64a, testi32a);
	expectedi32 = s32(u32(u64(testi64a / s64(testi32a))));
	if (resulti32 != expectedi32)
		osd_print_error("Error testing div_64x32 (%16X / %08X) = %08X (expected %08X)\n", testi64a, testi32a, resulti32, expectedi32);

	resultu32 = divu_64x32(testu64a, testu32a);
	expectedu32 = u32(testu64a / u64(testu32a));
	if (resultu32 != expectedu32)
		osd_print_error("Error testing divu_64x32 (%16X / %08X) = %08X (expected %08X)\n", testu64a, testu32a, resultu32, expectedu32);

	resulti32 = div_64x32_rem(testi64a, testi32a, remainder);
	expectedi32 = s32(u32(u64(testi64a / s64(testi32a))));
	// The remainder is computed modulo 2 to the 32nd from the low halves. That is exact, because
	// the true remainder is smaller than the divisor and so fits in 32 bits: for 17 / 5 it is 17 -
	// 3 * 5 = 2.
	expremainder = s32(u32(u64(testi64a)) - u32(expectedi32) * u32(testi32a));
	if ((resulti32 != expectedi32) || (remainder != expremainder))
		osd_print_error("Error testing div_64x32_rem (%16X / %08X) = %08X,%08X (expected %08X,%08X)\n", testi64a, testi32a, resulti32, remainder, expectedi32, expremainder);

	resultu32 = divu_64x32_rem(testu64a, testu32a, uremainder);
	expectedu32 = u32(testu64a / u64(testu32a));
	expuremainder = u32(testu64a) - expectedu32 * testu32a;
	if ((resultu32 != expectedu32) || (uremainder != expuremainder))
		osd_print_error("Error testing divu_64x32_rem (%16X / %08X) = %08X,%08X (expected %08X,%08X)\n", testu64a, testu32a, resultu32, uremainder, expectedu32, expuremainder);

	resulti32 = mod_64x32(testi64a, testi32a);
	expectedi32 = s32(testi64a % s64(testi32a));
	if (resulti32 != expectedi32)
		osd_print_error("Error testing mod_64x32 (%16X / %08X) = %08X (expected %08X)\n", testi64a, testi32a, resulti32, expectedi32);

	resultu32 = modu_64x32(testu64a, testu32a);
	expectedu32 = u32(testu64a % u64(testu32a));
	if (resultu32 != expectedu32)
		osd_print_error("Error testing modu_64x32 (%16X / %08X) = %08X (expected %08X)\n", testu64a, testu32a, resultu32, expectedu32);

	// The low half of a positive 64-bit number can have its top bit set, so low_i may be negative.
	s32 const low_i = s32(u32(u64(testi64a)));
	resulti32 = div_32x32_shift(low_i, testi32a, 3);
	// Multiplying by 8 stands in for the shift by 3, since shifting a negative value left was
	// undefined in older C++ standards. The quotient can exceed 32 bits here, and the reference
	// keeps its low 32 bits.
	expectedi32 = s32(u32(u64((s64(low_i) * 8) / s64(testi32a))));
	if (resulti32 != expectedi32)
		osd_print_error("Error testing div_32x32_shift (%08X << 3) / %08X = %08X (expected %08X)\n", low_i, testi32a, resulti32, expectedi32);

	u32 const low_u = u32(testu64a);
	resultu32 = divu_32x32_shift(low_u, testu32a, 3);
	expectedu32 = u32((u64(low_u) << 3) / u64(testu32a));
	if (resultu32 != expectedu32)
		osd_print_error("Error testing divu_32x32_shift (%08X << 3) / %08X = %08X (expected %08X)\n", low_u, testu32a, resultu32, expectedu32);

	// The tolerance is one percent of the expected value, so results from 0.0099 to 0.0101 are
	// accepted.
	if (std::fabs(recip_approx(100.0f) - 0.01f) > 0.0001f)
		osd_print_error("Error testing recip_approx\n");

	for (int i = 0; i <= 32; i++)
	{
		// Builds a number with exactly i leading zeros: bit 31 - i is set and random bits fill the
		// places below it. For i = 4 the top digits are 08 to 0f. The case of 32 is separate
		// because its value is 0 and the shift count would be -1.
		u32 t = (i == 32) ? 0 : ((u32(1) << (31 - i)) | (testu32a >> i));
		u8 result = count_leading_zeros_32(t);
		if (result != i)
			osd_print_error("Error testing count_leading_zeros_32 %08x=%02x (expected %02x)\n", t, result, i);
		// Inverting the value turns its i leading zeros into i leading ones, so the same count is
		// expected from the second helper.
		t ^= 0xffffffffU;
		result = count_leading_ones_32(t);
		if (result != i)
			osd_print_error("Error testing count_leading_ones_32 %08x=%02x (expected %02x)\n", t, result, i);
	}

	// The loop starts at -33, and rotating right by -33 is the same as rotating left by 1, which
	// is the value set up here. Each pass then rotates the expectation right by one more, so at
	// -32, 0 and 32 it equals the operand. This covers negative counts and counts beyond the word
	// size.
	u32 expected32 = (testu32a << 1) | (testu32a >> 31);
	for (int i = -33; i <= 33; i++)
	{
		resultu32 = rotr_32(testu32a, i);
		if (resultu32 != expected32)
			osd_print_error("Error testing rotr_32 %08x, %d=%08x (expected %08x)\n", testu32a, i, resultu32, expected32);
		// A left rotation by the negated count must give the same result, so one expected value
		// serves both directions.
		resultu32 = rotl_32(testu32a, -i);
		if (resultu32 != expected32)
			osd_print_error("Error testing rotl_32 %08x, %d=%08x (expected %08x)\n", testu32a, -i, resultu32, expected32);
		expected32 = (expected32 >> 1) | (expected32 << 31);
	}

	// The 64-bit version of the same scheme: a right rotation by -65 equals a left rotation by 1,
	// and the counts run past a full turn on both sides.
	u64 expected64 = (testu64a << 1) | (testu64a >> 63);
	for (int i = -65; i <= 65; i++)
	{
		resultu64 = rotr_64(testu64a, i);
		if (resultu64 != expected64)
			osd_print_error("Error testing rotr_64 %016x, %d=%016x (expected %016x)\n", testu64a, i, resultu64, expected64);
		resultu64 = rotl_64(testu64a, -i);
		if (resultu64 != expected64)
			osd_print_error("Error testing rotl_64 %016x, %d=%016x (expected %016x)\n", testu64a, -i, resultu64, expected64);
		expected64 = (expected64 >> 1) | (expected64 << 63);
	}
}


namespace {

// Each step draws its operands from the same unseeded generator, in the
// order the whole test always drew them.

// An operation applied to the running vector and its model, with a random
// vector, one random scalar for all channels, or four random channels
template <typename Op, typename Ref>
void check_with_vector(char const *name, rgbaint_t &rgb, channel_model &m, Op op, Ref ref)
{
	rgbaint_t const other = random_vector();
	op(other);
	m.apply(other.get_a32(), other.get_r32(), other.get_g32(), other.get_b32(), ref);
	check(name, rgb, m);
}

template <typename Op, typename Ref>
void check_with_scalar(char const *name, rgbaint_t &rgb, channel_model &m, Op op, Ref ref)
{
	s32 const v = random_s32();
	op(v);
	m.apply(v, v, v, v, ref);
	check(name, rgb, m);
}

template <typename Op, typename Ref>
void check_with_channels(char const *name, rgbaint_t &rgb, channel_model &m, Op op, Ref ref)
{
	// Four separate statements keep the order of the draws fixed, which drawing inside the call
	// would not.
	s32 const a = random_s32();
	s32 const r = random_s32();
	s32 const g = random_s32();
	s32 const b = random_s32();
	op(a, r, g, b);
	m.apply(a, r, g, b, ref);
	check(name, rgb, m);
}

// the setters; leaves the vector and its model for the arithmetic
void validate_rgbaint_setting(rgbaint_t &rgb, channel_model &m)
{
	rgbaint_t other;
	s32 a, r, g, b, v;
	auto const draw = [&] { a = random_s32(); r = random_s32(); g = random_s32(); b = random_s32(); };

	draw();
	rgb.set(a, r, g, b);
	m = { a, r, g, b };
	check("rgbaint_t::set(a, r, g, b)", rgb, m);

	other = random_vector();
	rgb.set(other);
	m = model_of(other);
	check("rgbaint_t::set(rgbaint_t)", rgb, m);

	u32 packed = random_u32();
	rgb.set(rgb_t(packed));
	m = model_of_packed(packed);
	check("rgbaint_t::set(const rgb_t& rgb)", rgb, m);

	other = random_vector();
	rgb = other;
	m = model_of(other);
	check("rgbaint_t assignment", rgb, m);

	// One channel changes at a time, and check compares all four, so a setter that disturbs a
	// neighbouring channel is noticed too.
	v = random_s32(); rgb.set_a(v); m.a = v; check("rgbaint_t::set_a", rgb, m);
	v = random_s32(); rgb.set_r(v); m.r = v; check("rgbaint_t::set_r", rgb, m);
	v = random_s32(); rgb.set_g(v); m.g = v; check("rgbaint_t::set_g", rgb, m);
	v = random_s32(); rgb.set_b(v); m.b = v; check("rgbaint_t::set_b", rgb, m);

	other = random_vector();
	rgb.merge_alpha(other);
	// Alpha alone is taken over from the other vector; red, green and blue must still be those
	// left by the single-channel setters.
	m.a = other.get_a32();
	check("rgbaint_t::merge_alpha", rgb, m);
}

// vector, scalar and per-channel forms of each arithmetic operation, on
// the running vector
void validate_rgbaint_arithmetic(rgbaint_t &rgb, channel_model &m)
{
	// The references work on unsigned values, so results wrap at 32 bits. The low 32 bits of a
	// product are the same for signed and unsigned operands, so one multiplication serves both.
	auto const add = [] (u32 c, u32 v) { return c + v; };
	auto const sub = [] (u32 c, u32 v) { return c - v; };
	// Here the operand is the minuend: a channel of 3 with an operand of 10 becomes 7, where sub
	// would give -7.
	auto const subr = [] (u32 c, u32 v) { return v - c; };
	auto const mul = [] (u32 c, u32 v) { return c * v; };
	// These wrappers bind the running vector and its model, so that each test line below states
	// just the name, the call and the reference.
	auto const with_vector = [&] (char const *name, auto op, auto ref) { check_with_vector(name, rgb, m, op, ref); };
	auto const with_scalar = [&] (char const *name, auto op, auto ref) { check_with_scalar(name, rgb, m, op, ref); };
	auto const with_channels = [&] (char const *name, auto op, auto ref) { check_with_channels(name, rgb, m, op, ref); };

	with_vector("rgbaint_t::add", [&] (rgbaint_t const &o) { rgb.add(o); }, add);
	with_vector("rgbaint_t::operator+=", [&] (rgbaint_t const &o) { rgb += o; }, add);
	with_scalar("rgbaint_t::add_imm", [&] (s32 x) { rgb.add_imm(x); }, add);
	with_scalar("rgbaint_t::operator+=", [&] (s32 x) { rgb += x; }, add);
	with_channels("rgbaint_t::add_imm_rgba", [&] (s32 p, s32 q, s32 s, s32 t) { rgb.add_imm_rgba(p, q, s, t); }, add);

	with_vector("rgbaint_t::sub", [&] (rgbaint_t const &o) { rgb.sub(o); }, sub);
	with_vector("rgbaint_t::operator-=", [&] (rgbaint_t const &o) { rgb -= o; }, sub);
	with_scalar("rgbaint_t::sub_imm", [&] (s32 x) { rgb.sub_imm(x); }, sub);
	with_channels("rgbaint_t::sub_imm_rgba", [&] (s32 p, s32 q, s32 s, s32 t) { rgb.sub_imm_rgba(p, q, s, t); }, sub);

	with_vector("rgbaint_t::subr", [&] (rgbaint_t const &o) { rgb.subr(o); }, subr);
	with_scalar("rgbaint_t::subr_imm", [&] (s32 x) { rgb.subr_imm(x); }, subr);
	with_channels("rgbaint_t::subr_imm_rgba", [&] (s32 p, s32 q, s32 s, s32 t) { rgb.subr_imm_rgba(p, q, s, t); }, subr);

	with_vector("rgbaint_t::mul", [&] (rgbaint_t const &o) { rgb.mul(o); }, mul);
	with_vector("rgbaint_t::operator*=", [&] (rgbaint_t const &o) { rgb *= o; }, mul);
	with_scalar("rgbaint_t::mul_imm", [&] (s32 x) { rgb.mul_imm(x); }, mul);
	with_scalar("rgbaint_t::operator*=", [&] (s32 x) { rgb *= x; }, mul);
	with_channels("rgbaint_t::mul_imm_rgba", [&] (s32 p, s32 q, s32 s, s32 t) { rgb.mul_imm_rgba(p, q, s, t); }, mul);

	// multiply by one selected channel of another vector
	struct selector { char const *name; rgbaint_t (rgbaint_t::*select)() const; s32 (rgbaint_t::*channel)() const; };
	// Each row pairs a selecting method with the getter for the same channel. The getter supplies
	// the scalar that the model applies to all four channels, so the two entries of a row must
	// belong together.
	static selector const selectors[] = {
		{ "rgbaint_t::mul(select_alpha32)", &rgbaint_t::select_alpha32, &rgbaint_t::get_a32 },
		{ "rgbaint_t::mul(select_red32)", &rgbaint_t::select_red32, &rgbaint_t::get_r32 },
		{ "rgbaint_t::mul(select_green32)", &rgbaint_t::select_green32, &rgbaint_t::get_g32 },
		{ "rgbaint_t::mul(select_blue32)", &rgbaint_t::select_blue32, &rgbaint_t::get_b32 } };
	for (selector const &s : selectors)
	{
		rgbaint_t const other = random_vector();
		rgb.mul((other.*s.select)());
		s32 const v = (other.*s.channel)();
		m.apply(v, v, v, v, mul);
		check(s.name, rgb, m);
	}
}

// and the bitwise ones, still on the running vector
void validate_rgbaint_bitwise(rgbaint_t &rgb, channel_model &m)
{
	// It is the operand that is inverted, not the running vector: 0xff with an operand of 0x0f
	// leaves 0xf0.
	auto const andnot = [] (u32 c, u32 v) { return c & ~v; };
	// The plain names "or", "and" and "xor" are operator tokens in C++ and cannot be used for
	// variables, hence the leading b.
	auto const bor = [] (u32 c, u32 v) { return c | v; };
	auto const band = [] (u32 c, u32 v) { return c & v; };
	auto const bxor = [] (u32 c, u32 v) { return c ^ v; };
	auto const with_vector = [&] (char const *name, auto op, auto ref) { check_with_vector(name, rgb, m, op, ref); };
	auto const with_scalar = [&] (char const *name, auto op, auto ref) { check_with_scalar(name, rgb, m, op, ref); };
	auto const with_channels = [&] (char const *name, auto op, auto ref) { check_with_channels(name, rgb, m, op, ref); };

	with_vector("rgbaint_t::andnot_reg", [&] (rgbaint_t const &o) { rgb.andnot_reg(o); }, andnot);
	with_vector("rgbaint_t::or_reg", [&] (rgbaint_t const &o) { rgb.or_reg(o); }, bor);
	with_vector("rgbaint_t::and_reg", [&] (rgbaint_t const &o) { rgb.and_reg(o); }, band);
	with_vector("rgbaint_t::xor_reg", [&] (rgbaint_t const &o) { rgb.xor_reg(o); }, bxor);
	with_scalar("rgbaint_t::or_imm", [&] (s32 x) { rgb.or_imm(x); }, bor);
	with_scalar("rgbaint_t::and_imm", [&] (s32 x) { rgb.and_imm(x); }, band);
	with_scalar("rgbaint_t::xor_imm", [&] (s32 x) { rgb.xor_imm(x); }, bxor);
	with_channels("rgbaint_t::or_imm_rgba", [&] (s32 p, s32 q, s32 s, s32 t) { rgb.or_imm_rgba(p, q, s, t); }, bor);
	with_channels("rgbaint_t::and_imm_rgba", [&] (s32 p, s32 q, s32 s, s32 t) { rgb.and_imm_rgba(p, q, s, t); }, band);
	with_channels("rgbaint_t::xor_imm_rgba", [&] (s32 p, s32 q, s32 s, s32 t) { rgb.xor_imm_rgba(p, q, s, t); }, bxor);
}

// the 8-bit channel getters and the packed forms
void validate_rgbaint_packing()
{
	rgbaint_t rgb;
	s32 const a = random_s32();
	s32 const r = random_s32();
	s32 const g = random_s32();
	s32 const b = random_s32();
	rgb.set(a, r, g, b);
	// The 8-bit getters are expected to cut the channel to its low byte and not to clamp it: a
	// channel of 300 reads as 44.
	if (rgb.get_a() != u8(a))
		osd_print_error("Error testing rgbaint_t::get_a() = %d (expected %d)\n", s32(rgb.get_a()), s32(u8(a)));
	if (rgb.get_r() != u8(r))
		osd_print_error("Error testing rgbaint_t::get_r() = %d (expected %d)\n", s32(rgb.get_r()), s32(u8(r)));
	if (rgb.get_g() != u8(g))
		osd_print_error("Error testing rgbaint_t::get_g() = %d (expected %d)\n", s32(rgb.get_g()), s32(u8(g)));
	if (rgb.get_b() != u8(b))
		osd_print_error("Error testing rgbaint_t::get_b() = %d (expected %d)\n", s32(rgb.get_b()), s32(u8(b)));

	// packed forms
	u32 packed = random_u32();
	rgb.set(packed);
	check("rgbaint_t::set(u32)", rgb, model_of_packed(packed));
	// Packing the vector again must restore the same 32 bits, so this closes the round trip that
	// the check above began.
	if (rgb.to_rgba() != packed)
		osd_print_error("Error testing rgbaint_t::to_rgba() = %08x (expected %08x)\n", rgb.to_rgba(), packed);

	packed = random_u32();
	{
		// The constructor is tested on its own object, because it initialises the channels without
		// going through set.
		rgbaint_t const constructed(packed);
		check("rgbaint_t(u32)", constructed, model_of_packed(packed));
		if (constructed.to_rgba() != packed)
			osd_print_error("Error testing rgbaint_t::to_rgba() = %08x (expected %08x)\n", constructed.to_rgba(), packed);
	}

	for (int i = 0; i < 2; i++)
	{
		packed = random_u32();
		rgb.set(rgb_t(packed));
		check("rgbaint_t::set(rgba_t)", rgb, model_of_packed(packed));
	}
}

void validate_rgbaint_saturation()
{
	rgbaint_t rgb;
	// A row holds the input channels, the packed result, the complete message and the clamped
	// channels. The message contains the expected number as text, so it has to be changed together
	// with packed.
	struct clamp_case { s32 a, r, g, b; u32 packed; char const *message; s32 ca, cr, cg, cb; };
	// Negative channels must become 0 and those above 255 must become 255. In the second row 254,
	// 255, 256 and 0x7fffffff turn into fe, ff, ff and ff.
	static clamp_case const clamps[] = {
		{ s32(0x80000000U), -1, 0, 1, 0x00000001U, "Error testing rgbaint_t::to_rgba_clamp() = %08x (expected 0x00000001)\n", 0, 0, 0, 1 },
		{ 254, 255, 256, 0x7fffffff, 0xfeffffffU, "Error testing rgbaint_t::to_rgba_clamp() = %08x (expected 0xfeffffff)\n", 254, 255, 255, 255 },
		{ 0x7fffffff, s32(0x80000000U), 256, -1, 0xff00ff00U, "Error testing rgbaint_t::to_rgba_clamp() = %08x (expected 0xff00ff00)\n", 255, 0, 255, 0 },
		{ 0, 255, 1, 254, 0x00ff01feU, "Error testing rgbaint_t::to_rgba_clamp() = %08x (expected 0x00ff01fe)\n", 0, 255, 1, 254 } };
	for (clamp_case const &c : clamps)
	{
		rgb.set(c.a, c.r, c.g, c.b);
		// The packed form is taken before clamp_to_uint8 runs. Afterwards the channels would
		// already be in range and to_rgba_clamp would have nothing left to clamp.
		u32 const result = rgb.to_rgba_clamp();
		if (result != c.packed)
			osd_print_error(c.message, result);
		rgb.clamp_to_uint8();
		check_rgbaint_channels("rgbaint_t::clamp_to_uint8", rgb, c.ca, c.cr, c.cg, c.cb);
	}
}

void validate_rgbaint_shifts()
{
	rgbaint_t rgb;
	channel_model m{ 0, 0, 0, 0 };
	s32 a, r, g, b;
	auto const draw = [&] { a = random_s32(); r = random_s32(); g = random_s32(); b = random_s32(); };

	// Each shift starts from freshly drawn channels. The vector and the model are loaded before
	// the two callbacks run, because both callbacks modify them through captured references.
	auto const shift_test = [&] (char const *name, bool negate, auto op, auto ref)
	{
		draw();
		if (negate)
		{
			// Negation is done in unsigned arithmetic, where the smallest signed value maps to
			// itself; negating it as a signed number would overflow.
			a = s32(0U - u32(a)); r = s32(0U - u32(r)); g = s32(0U - u32(g)); b = s32(0U - u32(b));
		}
		rgb.set(a, r, g, b);
		m = { a, r, g, b };
		op();
		ref();
		check(name, rgb, m);
	};
	// The counts used below all lie between 1 and 29, which keeps these plain shifts defined; a
	// count of 32 or more would not be.
	auto const shl_ref = [] (u32 c, u32 n) { return c << n; };
	auto const shr_ref = [] (u32 c, u32 n) { return c >> n; };
	// The channel is made signed before the shift so that the sign bit is copied in: 0x80000000
	// shifted by 1 gives 0xc0000000, where shr_ref gives 0x40000000.
	auto const sra_ref = [] (u32 c, u32 n) { return u32(s32(c) >> n); };

	shift_test("rgbaint_t::shl", false, [&] { rgb.shl(rgbaint_t(19, 3, 21, 6)); }, [&] { m.apply(19, 3, 21, 6, shl_ref); });
	shift_test("rgbaint_t::shl_imm", false, [&] { rgb.shl_imm(7); }, [&] { m.apply(7, 7, 7, 7, shl_ref); });
	shift_test("rgbaint_t::shr", false, [&] { rgb.shr(rgbaint_t(8, 18, 26, 4)); }, [&] { m.apply(8, 18, 26, 4, shr_ref); });
	shift_test("rgbaint_t::shr", true, [&] { rgb.shr(rgbaint_t(21, 13, 11, 17)); }, [&] { m.apply(21, 13, 11, 17, shr_ref); });
	shift_test("rgbaint_t::shr_imm", false, [&] { rgb.shr_imm(5); }, [&] { m.apply(5, 5, 5, 5, shr_ref); });
	shift_test("rgbaint_t::shr_imm", true, [&] { rgb.shr_imm(15); }, [&] { m.apply(15, 15, 15, 15, shr_ref); });
	shift_test("rgbaint_t::sra", false, [&] { rgb.sra(rgbaint_t(16, 20, 14, 2)); }, [&] { m.apply(16, 20, 14, 2, sra_ref); });
	shift_test("rgbaint_t::sra", true, [&] { rgb.sra(rgbaint_t(1, 29, 10, 22)); }, [&] { m.apply(1, 29, 10, 22, sra_ref); });
	shift_test("rgbaint_t::sra_imm", false, [&] { rgb.sra_imm(12); }, [&] { m.apply(12, 12, 12, 12, sra_ref); });
	shift_test("rgbaint_t::sra_imm", true, [&] { rgb.sra_imm(9); }, [&] { m.apply(9, 9, 9, 9, sra_ref); });
	// The shift operator is held to the arithmetic reference, so a negative channel must stay
	// negative or reach -1.
	shift_test("rgbaint_t::operator>>=", false, [&] { rgb >>= 7; }, [&] { m.apply(7, 7, 7, 7, sra_ref); });
	shift_test("rgbaint_t::operator>>=", true, [&] { rgb >>= 11; }, [&] { m.apply(11, 11, 11, 11, sra_ref); });
}

// comparisons; operands stay clear of the extremes so that +1 and -1 are in range
void validate_rgbaint_comparisons()
{
	rgbaint_t rgb;
	channel_model m{ 0, 0, 0, 0 };
	s32 a, r, g, b, v;
	// A comparison replaces each channel with a mask, all ones for true and zero for false. The
	// model hands over unsigned values, so the two ordering references cast back to signed;
	// otherwise -1 would count as the largest number.
	auto const eq_ref = [] (u32 c, u32 x) { return (c == x) ? ~u32(0) : 0U; };
	auto const gt_ref = [] (u32 c, u32 x) { return (s32(c) > s32(x)) ? ~u32(0) : 0U; };
	auto const lt_ref = [] (u32 c, u32 x) { return (s32(c) < s32(x)) ? ~u32(0) : 0U; };
	auto const draw_cmp = [&]
	{
		// New values are needed before each comparison, because the previous one has overwritten
		// the vector with masks.
		a = random_s32_not_extreme(); r = random_s32_not_extreme(); g = random_s32_not_extreme(); b = random_s32_not_extreme();
		rgb.set(a, r, g, b);
		m = { a, r, g, b };
	};

	// the second operand equals the tested vector except for channels moved
	// up, down or to the extremes, so that every outcome occurs
	struct cmp_vector_case { s32 da, dr, dg, db; };
	// In the first case the operand's channels are equal, one higher, one lower and the minimum.
	// For cmpgt this must give false, false, true and true. The second case moves the equal
	// channel to another position and brings in the maximum.
	static cmp_vector_case const vector_cases[] = { { 0, 1, -1, 2 }, { 1, 0, 3, -1 } };   // 2: 0x80000000, 3: 0x7fffffff
	auto const altered = [] (s32 value, s32 how)
	{
		switch (how)
		{
		case 1: return s32(u32(value) + 1);
		case -1: return s32(u32(value) - 1);
		case 2: return s32(0x80000000U);
		case 3: return s32(0x7fffffff);
		default: return value;
		}
	};

	// The member pointers let one loop run the three forms of every comparison. The references fit
	// into a plain function pointer because those lambdas capture nothing.
	struct cmp_op { char const *vector_name; char const *imm_name; char const *rgba_name; void (rgbaint_t::*vec)(rgbaint_t const &); void (rgbaint_t::*imm)(s32); void (rgbaint_t::*rgba)(s32, s32, s32, s32); u32 (*ref)(u32, u32); };
	static cmp_op const cmp_ops[] = {
		{ "rgbaint_t::cmpeq", "rgbaint_t::cmpeq_imm", "rgbaint_t::cmpeq_imm_rgba", &rgbaint_t::cmpeq, &rgbaint_t::cmpeq_imm, &rgbaint_t::cmpeq_imm_rgba, eq_ref },
		{ "rgbaint_t::cmpgt", "rgbaint_t::cmpgt_imm", "rgbaint_t::cmpgt_imm_rgba", &rgbaint_t::cmpgt, &rgbaint_t::cmpgt_imm, &rgbaint_t::cmpgt_imm_rgba, gt_ref },
		{ "rgbaint_t::cmplt", "rgbaint_t::cmplt_imm", "rgbaint_t::cmplt_imm_rgba", &rgbaint_t::cmplt, &rgbaint_t::cmplt_imm, &rgbaint_t::cmplt_imm_rgba, lt_ref } };

	for (cmp_op const &op : cmp_ops)
	{
		for (cmp_vector_case const &c : vector_cases)
		{
			draw_cmp();
			rgbaint_t const operand(altered(a, c.da), altered(r, c.dr), altered(g, c.dg), altered(b, c.db));
			(rgb.*op.vec)(operand);
			m.apply(operand.get_a32(), operand.get_r32(), operand.get_g32(), operand.get_b32(), op.ref);
			check(op.vector_name, rgb, m);
		}

		for (int i = 0; i < 7; i++)
		{
			draw_cmp();
			// The list is built after the draw because it contains the drawn channels. The first
			// four entries make at least one channel equal to the scalar, and the remaining three
			// test both extremes and zero.
			s32 const imm_values[] = { a, r, g, b, s32(0x80000000U), 0, 0x7fffffff };
			v = imm_values[i];
			(rgb.*op.imm)(v);
			m.apply(v, v, v, v, op.ref);
			check(op.imm_name, rgb, m);
		}

		for (cmp_vector_case const &c : vector_cases)
		{
			draw_cmp();
			// The altered channels are kept in variables, so the call and the model receive
			// exactly the same operands.
			s32 const oa = altered(a, c.da), or_ = altered(r, c.dr), og = altered(g, c.dg), ob = altered(b, c.db);
			(rgb.*op.rgba)(oa, or_, og, ob);
			m.apply(oa, or_, og, ob, op.ref);
			check(op.rgba_name, rgb, m);
		}
	}
}

void validate_rgbaint_bilinear()
{
	rgbaint_t rgb;
	// The first six rounds use these corner and middle fractions and the rest use random ones. The
	// test on round below has to match the number of rows.
	static u8 const fixed_fractions[6][2] = { { 0, 0 }, { 255, 255 }, { 0, 255 }, { 255, 0 }, { 128, 128 }, { 63, 32 } };
	for (int round = 0; round < 1000; round++)
	{
		u32 texel[4];
		channel_model t[4];
		for (int i = 0; i < 4; i++)
		{
			// Values in a braced list are evaluated from left to right, so the draws go to alpha,
			// red, green and blue in that order.
			t[i] = { s32(random_u32() & 0xff), s32(random_u32() & 0xff), s32(random_u32() & 0xff), s32(random_u32() & 0xff) };
			texel[i] = (u32(t[i].a) << 24) | (u32(t[i].r) << 16) | (u32(t[i].g) << 8) | u32(t[i].b);
		}
		u8 u, w;
		if (round < 6)
		{
			u = fixed_fractions[round][0];
			w = fixed_fractions[round][1];
		}
		else
		{
			u = u8(random_u32());
			w = u8(random_u32());
		}

		auto const blend = [u, w] (s32 c00, s32 c01, s32 c10, s32 c11)
		{
			// The first shift drops one bit of the 16-bit fraction and the last drops 15. Both
			// must match the tested code, as the comparison is exact. Four texels of 200 give
			// 25600 in each row and then 200 again. Since u stops at 255, the second texel is not
			// fully reached: from 0 to 255 with u = 255 and w = 0 the result is 254.
			s32 const top = (c01 * u + c00 * (256 - u)) >> 1;
			s32 const bottom = (c11 * u + c10 * (256 - u)) >> 1;
			return (top * (256 - w) + bottom * w) >> 15;
		};
		// Texels 0 and 1 form the top row and 2 and 3 the bottom one; u blends within a row and w
		// between the rows.
		channel_model const expected{
				blend(t[0].a, t[1].a, t[2].a, t[3].a), blend(t[0].r, t[1].r, t[2].r, t[3].r),
				blend(t[0].g, t[1].g, t[2].g, t[3].g), blend(t[0].b, t[1].b, t[2].b, t[3].b) };

		rgb.set(rgbaint_t::bilinear_filter(texel[0], texel[1], texel[2], texel[3], u, w));
		check("rgbaint_t::bilinear_filter", rgb, expected);

		// This form takes the texels already expanded to vectors and writes its result into rgb.
		// It must agree with the packed form, so the same expectation is used.
		rgb.bilinear_filter_rgbaint(rgbaint_t(texel[0]), rgbaint_t(texel[1]), rgbaint_t(texel[2]), rgbaint_t(texel[3]), u, w);
		check("rgbaint_t::bilinear_filter_rgbaint", rgb, expected);
	}
}

} // anonymous namespace


void validate_rgbaint_operations()
{
	rgbaint_t rgb;
	channel_model m{ 0, 0, 0, 0 };
	// The setters have to run first, since they load the vector and the model that the next two
	// steps go on modifying. The remaining steps use vectors of their own, but they share the
	// random generator, so moving one changes the values that the others draw.
	validate_rgbaint_setting(rgb, m);
	validate_rgbaint_arithmetic(rgb, m);
	validate_rgbaint_bitwise(rgb, m);
	validate_rgbaint_packing();
	validate_rgbaint_saturation();
	validate_rgbaint_shifts();
	validate_rgbaint_comparisons();
	validate_rgbaint_bilinear();
}
