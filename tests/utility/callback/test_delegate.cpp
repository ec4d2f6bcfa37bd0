// Delegates: binding, calling, copying, equality and late binding.
#include "delegate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

// every test member records the object it ran on
void const *g_seen = nullptr;

class base_a
{
public:
	virtual ~base_a() = default;
	char get_a() { g_seen = this; return 'a'; }
	virtual char virt_a() { g_seen = this; return 'A'; }
	int m_a = 1;
};

class base_b
{
public:
	virtual ~base_b() = default;
	char get_b() { g_seen = this; return 'b'; }
	virtual char virt_b() { g_seen = this; return 'B'; }
	int m_b = 2;
};

// base_b lies at an offset inside this class
class multiple_inheritance : public base_a, public base_b, public delegate_late_bind
{
public:
	char get_m() const { g_seen = this; return 'm'; }
};

// the overrides are kept out of line so that the adjustor thunk of the
// second base is a plain jump to the override
class overridden : public multiple_inheritance
{
public:
	[[gnu::noinline]] virtual char virt_a() override { g_seen = this; return 'x'; }
	[[gnu::noinline]] virtual char virt_b() override { g_seen = this; return 'y'; }
};

class overridden_again : public multiple_inheritance
{
public:
	virtual char virt_a() override { g_seen = this; return 'p'; }
	virtual char virt_b() override { g_seen = this; return 'q'; }
};

// late binding
class pure_virtual_base
{
public:
	virtual ~pure_virtual_base() = default;
	virtual char answer() = 0;
};

class derived_a : public pure_virtual_base, public delegate_late_bind
{
public:
	virtual char answer() override { g_seen = this; return 'a'; }
};

class derived_b : public pure_virtual_base, public delegate_late_bind
{
public:
	virtual char answer() override { g_seen = this; return 'b'; }
};

class unrelated : public delegate_late_bind
{
};

unrelated g_unrelated;

// static functions take the object first
struct accumulator
{
	int total = 0;
};

int add_by_pointer(accumulator *acc, int value) { acc->total += value; return acc->total; }
int add_by_reference(accumulator &acc, int value) { acc.total += 10 * value; return acc.total; }
int twice(int value) { return 2 * value; }

// callable objects
struct const_only
{
	char operator()(void *) const { return 'C'; }
};

struct const_or_not
{
	char operator()(void *) const { return 'c'; }
	char operator()(void *) { return 'n'; }
};

struct noncopyable
{
	noncopyable() = default;
	noncopyable(noncopyable const &) = delete;
	noncopyable &operator=(noncopyable const &) = delete;
	char operator()(void *) { g_seen = this; return '*'; }
	// a signature of its own: needs an adapter
	void operator()(int, long) { g_seen = this; }
};

using char_delegate = delegate<char ()>;


TEST(delegate, non_virtual_members_adjust_the_object)
{
	multiple_inheritance o;
	base_a *const part_a = &o;
	base_b *const part_b = &o;
	ASSERT_NE(static_cast<void *>(part_b), static_cast<void *>(&o)) << "test needs base_b at an offset";

	char_delegate const d1(VORN_FUNC(base_a::get_a), &o);
	char_delegate const d2(VORN_FUNC(base_b::get_b), &o);
	EXPECT_EQ('a', d1());
	EXPECT_EQ(part_a, g_seen);
	EXPECT_EQ('b', d2());
	EXPECT_EQ(part_b, g_seen);
	EXPECT_TRUE(d1.is_mfp());
	EXPECT_TRUE(d1.has_object());
	EXPECT_STREQ("base_a::get_a", d1.name());

	// a pointer to a base member converted to the derived class carries the
	// adjustment in the member pointer itself
	char (multiple_inheritance::*const converted)() = &base_b::get_b;
	char_delegate const d3(converted, "multiple_inheritance::get_b", &o);
	EXPECT_EQ('b', d3());
	EXPECT_EQ(part_b, g_seen);

	// const member function
	char_delegate const d4(VORN_FUNC(multiple_inheritance::get_m), &o);
	EXPECT_EQ('m', d4());
	EXPECT_EQ(&o, g_seen);
}

TEST(delegate, virtual_members_reach_the_final_override)
{
	multiple_inheritance o;
	char_delegate const d1(VORN_FUNC(base_a::virt_a), &o);
	char_delegate const d2(VORN_FUNC(base_b::virt_b), &o);
	EXPECT_EQ('A', d1());
	EXPECT_EQ(static_cast<base_a *>(&o), g_seen);
	EXPECT_EQ('B', d2());
	EXPECT_EQ(static_cast<base_b *>(&o), g_seen);

	// bound through base pointers, the overrides run on the whole object
	overridden p;
	base_a *const pa = &p;
	base_b *const pb = &p;
	char_delegate const e1(VORN_FUNC(base_a::virt_a), pa);
	char_delegate const e2(VORN_FUNC(base_b::virt_b), pb);
	EXPECT_EQ('x', e1());
	EXPECT_EQ(&p, g_seen);
	EXPECT_EQ('y', e2());
	EXPECT_EQ(&p, g_seen);

	// a member pointer of the derived class to an inherited virtual function
	char (overridden::*const derived_ptr)() = &base_b::virt_b;
	char_delegate const e3(derived_ptr, "overridden::virt_b", &p);
	EXPECT_EQ('y', e3());
	EXPECT_EQ(&p, g_seen);
}

#if !VORN_DELEGATE_PORTABLE
TEST(delegate, virtual_dispatch_happens_once_at_bind_time)
{
	// After binding, the object's table of virtual functions is swapped for
	// that of another class: a delegate that dispatched per call would now
	// reach the other class's override.
	overridden p;
	overridden_again other;
	char_delegate const d1(VORN_FUNC(base_a::virt_a), static_cast<base_a *>(&p));
	char_delegate const d2(VORN_FUNC(base_b::virt_b), static_cast<base_b *>(&p));

	unsigned char saved[sizeof(p)];
	std::memcpy(saved, static_cast<void *>(&p), sizeof(p));
	std::memcpy(static_cast<void *>(&p), static_cast<void const *>(&other), sizeof(p));
	char const r1 = d1();
	void const *const s1 = g_seen;
	char const r2 = d2();
	void const *const s2 = g_seen;
	std::memcpy(static_cast<void *>(&p), saved, sizeof(p));

	EXPECT_EQ('x', r1);
	EXPECT_EQ(&p, s1);
	EXPECT_EQ('y', r2);
	EXPECT_EQ(&p, s2);

#if defined(__GNUC__) && !defined(__clang__)
	// GCC makes the adjustor thunk of the second base a subtraction and a
	// jump, which is taken apart too: the stored object is the whole object
	EXPECT_EQ(static_cast<void *>(&p), d2.object());
#endif
}
#endif

TEST(delegate, copies_and_assignments_keep_function_and_object)
{
	multiple_inheritance o;
	char_delegate d1(VORN_FUNC(base_a::get_a), &o);
	char_delegate d2(VORN_FUNC(base_b::get_b), &o);

	char_delegate const c1(d1);
	char_delegate const c2(d2);
	EXPECT_EQ('a', c1());
	EXPECT_EQ(static_cast<base_a *>(&o), g_seen);
	EXPECT_EQ('b', c2());
	EXPECT_EQ(static_cast<base_b *>(&o), g_seen);

	// assignment moves both the function and the object adjustment
	d1 = c2;
	d2 = c1;
	EXPECT_EQ('b', d1());
	EXPECT_EQ(static_cast<base_b *>(&o), g_seen);
	EXPECT_EQ('a', d2());
	EXPECT_EQ(static_cast<base_a *>(&o), g_seen);
	EXPECT_STREQ("base_b::get_b", d1.name());

	// virtual members copied
	overridden p;
	char_delegate const v(VORN_FUNC(base_b::virt_b), static_cast<base_b *>(&p));
	char_delegate const vc(v);
	EXPECT_EQ('y', vc());
	EXPECT_EQ(&p, g_seen);
}

TEST(delegate, static_functions_take_the_object_first)
{
	accumulator acc;
	delegate<int (int)> const by_pointer(VORN_FUNC(add_by_pointer), &acc);
	delegate<int (int)> const by_reference(VORN_FUNC(add_by_reference), &acc);
	EXPECT_EQ(3, by_pointer(3));
	EXPECT_EQ(53, by_reference(5));
	EXPECT_EQ(54, by_pointer(1));
	EXPECT_STREQ("add_by_reference", by_reference.name());
	EXPECT_FALSE(by_pointer.is_mfp());
	EXPECT_EQ(&acc, by_pointer.object());

	// a plain function without an object is held as a callable
	delegate<int (int)> const plain(VORN_FUNC(twice));
	EXPECT_EQ(14, plain(7));
	EXPECT_TRUE(plain.is_functoid());
}

TEST(delegate, empty_delegate)
{
	char_delegate const d;
	EXPECT_TRUE(d.isnull());
	EXPECT_FALSE(bool(d));
	EXPECT_FALSE(d.has_object());
	EXPECT_EQ(nullptr, d.name());

	// a member function without an object has a target but nothing to run on
	char_delegate const unbound(VORN_FUNC(base_a::get_a));
	EXPECT_FALSE(unbound.isnull());
	EXPECT_FALSE(unbound.has_object());
	EXPECT_TRUE(unbound.has_late_binder());
}


// A class known only by declaration where the delegates are built; it is
// defined at the end of this file.
class diamond_inheritance;
diamond_inheritance *make_diamond();
void destroy_diamond(diamond_inheritance *object);
char (diamond_inheritance::*diamond_member(int which))();
void const *diamond_part(diamond_inheritance *object, int which);
delegate_late_bind &diamond_late_bind(diamond_inheritance *object);

TEST(delegate, incomplete_class_with_virtual_base)
{
	diamond_inheritance *const object = make_diamond();
	struct { int which; char answer; } const cases[] = { { 0, 'a' }, { 1, 'b' }, { 2, 'x' } };
	for (auto const &c : cases)
	{
		char_delegate const d(diamond_member(c.which), "diamond_inheritance::member", object);
		g_seen = nullptr;
		EXPECT_EQ(c.answer, d()) << c.which;
		EXPECT_EQ(diamond_part(object, c.which), g_seen) << c.which;

		// late binding goes through the class too
		char_delegate late(diamond_member(c.which), "diamond_inheritance::member");
		late.bind_to_instance(diamond_late_bind(object));
		EXPECT_EQ(c.answer, late()) << c.which;
		EXPECT_EQ(diamond_part(object, c.which), g_seen) << c.which;
	}
	destroy_diamond(object);
}


TEST(delegate, functoids_prefer_the_non_constant_operator)
{
	delegate<char (void *)> f(const_only{});
	EXPECT_EQ('C', f(nullptr));
	f = const_or_not{};
	EXPECT_EQ('n', f(nullptr));
	EXPECT_TRUE(f.is_functoid());
}

TEST(delegate, functoid_copies_carry_state_and_never_share_it)
{
	void *variable = nullptr;
	delegate<char (void *)> f([&variable, next = '0'] (void *) mutable { variable = &variable; return next++; }, "counter");

	auto call = [&variable] (delegate<char (void *)> const &d) { variable = nullptr; char const result = d(nullptr); EXPECT_EQ(&variable, variable); return result; };

	EXPECT_EQ('0', call(f));
	EXPECT_EQ('1', call(f));
	delegate<char (void *)> g(f);
	EXPECT_EQ('2', call(g));
	EXPECT_EQ('3', call(g));
	EXPECT_EQ('2', call(f));
	f = g;
	EXPECT_EQ('4', call(f));
	EXPECT_EQ('5', call(f));
	EXPECT_EQ('4', call(g));
	EXPECT_STREQ("counter", g.name());

	// a moved functoid keeps its state; the source is left empty
	delegate<char (void *)> h(std::move(f));
	EXPECT_EQ('6', call(h));
	EXPECT_TRUE(f.isnull());
	g = std::move(h);
	EXPECT_EQ('7', call(g));
}

TEST(delegate, reference_wrapper_reaches_the_object_itself)
{
	noncopyable n;
	delegate<char (void *)> const d(std::ref(n));
	delegate<char (void *)> assigned;
	assigned = d;
	delegate<char (void *)> const copied(d);
	for (delegate<char (void *)> const *x : { &d, static_cast<delegate<char (void *)> const *>(&assigned), &copied })
	{
		g_seen = nullptr;
		EXPECT_EQ('*', (*x)(nullptr));
		EXPECT_EQ(&n, g_seen);
	}
}

TEST(delegate, functoids_with_other_signatures_are_adapted)
{
	// arguments and results converted on the way
	int captured = 0;
	delegate<void (int, long)> l([p = &captured] (long a, long long b) { g_seen = p; return a + b; });
	noncopyable n;
	delegate<void (int, long)> h(std::ref(n));
	l(1, 2);
	EXPECT_EQ(&captured, g_seen);
	h(1, 2);
	EXPECT_EQ(&n, g_seen);
	h = l;
	h(3, 4);
	EXPECT_EQ(&captured, g_seen);

	delegate<double (int)> const widen([] (int x) { return x * 3; });
	EXPECT_DOUBLE_EQ(21.0, widen(7));

	// a std::function is just another callable
	delegate<int (int)> const wrapped(std::function<int (int)>([] (int x) { return x - 1; }));
	EXPECT_EQ(41, wrapped(42));
}


TEST(delegate, equality_compares_target_and_object)
{
	multiple_inheritance o, o2;
	accumulator acc;
	char_delegate const a(VORN_FUNC(base_a::get_a), &o);
	char_delegate const same(&base_a::get_a, "other name", &o);
	char_delegate const other_object(VORN_FUNC(base_a::get_a), &o2);
	char_delegate const other_member(VORN_FUNC(base_a::virt_a), &o);
	EXPECT_TRUE(a == same);
	EXPECT_TRUE(a == char_delegate(a));
	EXPECT_FALSE(a == other_object);
	EXPECT_FALSE(a == other_member);

	delegate<int (int)> const s1(VORN_FUNC(add_by_pointer), &acc);
	delegate<int (int)> const s2(&add_by_pointer, "x", &acc);
	delegate<int (int)> const s3(VORN_FUNC(add_by_reference), &acc);
	EXPECT_TRUE(s1 == s2);
	EXPECT_FALSE(s1 == s3);

	// a late-bound delegate equals one built with the object
	char_delegate late(VORN_FUNC(base_b::virt_b));
	char_delegate const bound(VORN_FUNC(base_b::virt_b), &o);
	EXPECT_FALSE(late == bound);
	late.bind_to_instance(o);
	EXPECT_TRUE(late == bound);

	// separate functoid copies are separate targets
	delegate<int (int)> const f1([] (int x) { return x; });
	EXPECT_FALSE(f1 == delegate<int (int)>(f1));
	EXPECT_TRUE(char_delegate() == char_delegate());
}

TEST(delegate, member_pointer_records_compare_by_adjustment)
{
	struct record_case { delegate_mfp left, right; bool equal; };
	record_case const cases[] = {
		// a shorter representation's missing adjustments count as 0
		{ { 0x1000, 0, 0, 0, 8 },  { 0x1000, 0, 0, 0, 24 }, true },
		{ { 0x1000, 0, 0, 0, 16 }, { 0x1000, 0, 0, 0, 24 }, true },
		{ { 0x1000, 7, 0, 0, 8 },  { 0x1000, 0, 0, 0, 16 }, true },
		{ { 0x1000, 8, 0, 0, 16 }, { 0x1000, 0, 0, 0, 24 }, false },
		{ { 0x1000, 8, 0, 0, 16 }, { 0x1000, 8, 0, 0, 24 }, true },
		{ { 0x1000, 0, 0, 0, 16 }, { 0x1008, 0, 0, 0, 16 }, false },
		// the virtual-base pointer offset only counts with a virtual base
		{ { 0x1000, 0, 4, 0, 24 }, { 0x1000, 0, 12, 0, 24 }, true },
		{ { 0x1000, 0, 4, 8, 24 }, { 0x1000, 0, 12, 8, 24 }, false },
		{ { 0x1000, 0, 4, 8, 24 }, { 0x1000, 0, 4, 8, 24 }, true },
		{ { 0x1000, 0, 4, 8, 24 }, { 0x1000, 0, 4, 0, 16 }, false },
	};
	for (auto const &c : cases)
	{
		EXPECT_EQ(c.equal, c.left == c.right) << c.left.m_size << "/" << c.right.m_size;
		EXPECT_EQ(c.equal, c.right == c.left) << c.left.m_size << "/" << c.right.m_size;
	}
}


TEST(delegate, late_binding)
{
	derived_a a;
	derived_b b;
	unrelated u;
	char_delegate t(VORN_FUNC(pure_virtual_base::answer));
	EXPECT_FALSE(t.has_object());

	char_delegate const on_construction(t, a);
	EXPECT_EQ('a', on_construction());
	EXPECT_EQ(&a, g_seen);

	t.bind_to_instance(b);
	EXPECT_EQ('b', t());
	EXPECT_EQ(&b, g_seen);

	// again, with an object already set
	t.bind_to_instance(a);
	EXPECT_EQ('a', t());
	EXPECT_EQ(&a, g_seen);

	char_delegate const from_bound_template(t, b);
	EXPECT_EQ('b', from_bound_template());
	EXPECT_EQ(&b, g_seen);

	// the wrong class throws and leaves the delegate as it was
	try
	{
		t.bind_to_instance(u);
		FAIL() << "no exception";
	}
	catch (binding_type_exception const &e)
	{
		EXPECT_EQ(typeid(pure_virtual_base), e.target_type());
		EXPECT_EQ(typeid(unrelated), e.actual_type());
		std::string const expected =
				std::string("Error performing late bind of function expecting type ") + typeid(pure_virtual_base).name() +
				" to instance of type " + typeid(unrelated).name();
		EXPECT_EQ(expected, e.what());

		// copyable, and a std::bad_cast
		binding_type_exception const copy(e);
		EXPECT_STREQ(e.what(), copy.what());
		std::bad_cast const &base = e;
		EXPECT_EQ(expected, base.what());
	}
	EXPECT_EQ('a', t());
	EXPECT_EQ(&a, g_seen);

	// the template is still usable
	t.bind_to_instance(b);
	EXPECT_EQ('b', t());
}

TEST(delegate, late_binding_adjusts_for_the_target_class)
{
	// the late-bind object is converted to the function's class, then
	// adjusted for the member function
	overridden p;
	char_delegate d(VORN_FUNC(base_b::virt_b));
	d.bind_to_instance(p);
	EXPECT_EQ('y', d());
	EXPECT_EQ(&p, g_seen);

	multiple_inheritance o;
	char_delegate n(VORN_FUNC(base_b::get_b));
	n.bind_to_instance(o);
	EXPECT_EQ('b', n());
	EXPECT_EQ(static_cast<base_b *>(&o), g_seen);

	// static functions late-bind through their object type
	struct counted : accumulator, delegate_late_bind { };
	counted c;
	delegate<int (int)> s(VORN_FUNC(add_by_pointer));
	s.bind_to_instance(c);
	EXPECT_EQ(static_cast<accumulator *>(&c), s.object());
	EXPECT_EQ(4, s(4));
	EXPECT_EQ(4, c.total);

	// a delegate without a late binder keeps its object
	int calls = 0;
	delegate<void ()> f([&calls] { ++calls; });
	void *const before = f.object();
	f.bind_to_instance(g_unrelated);
	EXPECT_EQ(before, f.object());
	f();
	EXPECT_EQ(1, calls);
}


#if !VORN_DELEGATE_PORTABLE
// Machine code fragments, only ever read, never run.  They sit in one data
// section so the 32-bit jump displacements between them are small.
alignas(16) unsigned char g_code[4][32];

void put_jump(unsigned char *at, unsigned char const *target)
{
	at[0] = 0xe9;
	std::int32_t const rel = std::int32_t(target - (at + 5));
	std::memcpy(at + 1, &rel, 4);
}

TEST(delegate, resolution_follows_jumps_and_adjustor_thunks)
{
	std::memset(g_code, 0xcc, sizeof(g_code));
	unsigned char *const c0 = g_code[0], *const c1 = g_code[1], *const c2 = g_code[2], *const c3 = g_code[3];
	c3[0] = 0xc3; // ret: real code

	struct thunk_case { unsigned char bytes[7]; int length; std::ptrdiff_t delta; };
	thunk_case const thunks[] = {
		{ { 0x48, 0x83, 0xef, 0x10 }, 4, -16 },                     // sub rdi, 16
		{ { 0x48, 0x83, 0xc7, 0xf0 }, 4, -16 },                     // add rdi, -16
		{ { 0x48, 0x83, 0xc7, 0x08 }, 4, 8 },                       // add rdi, 8
		{ { 0x48, 0x81, 0xef, 0x00, 0x01, 0x00, 0x00 }, 7, -256 },  // sub rdi, 256
		{ { 0x48, 0x81, 0xc7, 0x00, 0x02, 0x00, 0x00 }, 7, 512 },   // add rdi, 512
	};
	alignas(16) static char object[1024];
	for (auto const &t : thunks)
	{
		// c2: thunk, jmp short c2 + 16, which jumps on to c3
		std::memcpy(c2, t.bytes, t.length);
		c2[t.length] = 0xeb;
		c2[t.length + 1] = std::uint8_t(16 - (t.length + 2));
		put_jump(c2 + 16, c3);
		delegate_mfp const short_jump{ reinterpret_cast<std::uint64_t>(c2), 0, 0, 0, 16 };
		void *obj = object + 512;
		EXPECT_EQ(reinterpret_cast<void (*)()>(c3), resolve_member_function_pointer(short_jump, obj, true)) << t.delta;
		EXPECT_EQ(object + 512 + t.delta, obj) << t.delta;

		// c0: jmp c1; c1: thunk, jmp c3
		put_jump(c0, c1);
		std::memcpy(c1, t.bytes, t.length);
		put_jump(c1 + t.length, c3);

		delegate_mfp const mfp{ reinterpret_cast<std::uint64_t>(c0), 0, 0, 0, 16 };
		obj = object + 512;
		EXPECT_EQ(reinterpret_cast<void (*)()>(c3), resolve_member_function_pointer(mfp, obj, true)) << t.delta;
		EXPECT_EQ(object + 512 + t.delta, obj) << t.delta;

		// with a result returned through memory the object is not in rdi:
		// jumps are still followed, thunks are not
		obj = object + 512;
		EXPECT_EQ(reinterpret_cast<void (*)()>(c1), resolve_member_function_pointer(mfp, obj, false)) << t.delta;
		EXPECT_EQ(object + 512, obj) << t.delta;
	}

	// code built with landing pads: a target without endbr64 is not taken
	unsigned char const endbr[4] = { 0xf3, 0x0f, 0x1e, 0xfa };
	std::memset(g_code, 0xcc, sizeof(g_code));
	std::memcpy(c0, endbr, 4);
	put_jump(c0 + 4, c1);
	std::memcpy(c1, endbr, 4);
	put_jump(c1 + 4, c2);
	c2[0] = 0xc3;
	delegate_mfp const pads{ reinterpret_cast<std::uint64_t>(c0), 0, 0, 0, 16 };
	void *obj = object;
	EXPECT_EQ(reinterpret_cast<void (*)()>(c1), resolve_member_function_pointer(pads, obj, true));

	// anything else is returned as it is
	delegate_mfp const other{ reinterpret_cast<std::uint64_t>(c2), 0, 0, 0, 16 };
	EXPECT_EQ(reinterpret_cast<void (*)()>(c2), resolve_member_function_pointer(other, obj, true));
}

TEST(delegate, resolution_adjusts_by_representation)
{
	// fake object: a virtual-base table pointer at offset 8, pointing at a
	// table whose entry at byte 8 holds the displacement 24
	alignas(16) static char object[128];
	alignas(8) static std::int32_t table[4] = { 0, 0, 24, 0 };
	char const *const table_address = reinterpret_cast<char const *>(table);
	std::memcpy(object + 8, &table_address, sizeof(table_address));

	// fake code: a lone return, at an even address (an odd one marks a
	// virtual function); no jump to follow
	alignas(16) static unsigned char const ret[16] = { 0xc3 };
	auto const code = reinterpret_cast<std::uint64_t>(&ret[0]);
	struct { delegate_mfp mfp; std::ptrdiff_t expected; } const cases[] = {
		{ { code, 4, 8, 8, 24 }, 8 + 24 + 4 },  // virtual base, then this delta
		{ { code, 4, 8, 0, 24 }, 4 },           // no virtual base: only the delta
		{ { code, 4, 8, 8, 16 }, 4 },
		{ { code, 4, 8, 8, 8 }, 0 },
	};
	for (auto const &c : cases)
	{
		void *obj = object;
		resolve_member_function_pointer(c.mfp, obj, true);
		EXPECT_EQ(object + c.expected, obj) << c.mfp.m_size;
	}
}
#endif


class diamond_common : public delegate_late_bind
{
public:
	int m_common = 0;
};

class diamond_left : public virtual diamond_common
{
public:
	char get_a() { g_seen = this; return 'a'; }
	int m_left = 0;
};

class diamond_right : public virtual diamond_common
{
public:
	char get_b() { g_seen = this; return 'b'; }
	int m_right = 0;
};

class diamond_inheritance : public diamond_left, public diamond_right
{
public:
	char get_x() { g_seen = this; return 'x'; }
};

diamond_inheritance *make_diamond() { return new diamond_inheritance; }
void destroy_diamond(diamond_inheritance *object) { delete object; }

char (diamond_inheritance::*diamond_member(int which))()
{
	switch (which)
	{
	case 0: return &diamond_left::get_a;
	case 1: return &diamond_right::get_b;
	default: return &diamond_inheritance::get_x;
	}
}

void const *diamond_part(diamond_inheritance *object, int which)
{
	switch (which)
	{
	case 0: return static_cast<diamond_left *>(object);
	case 1: return static_cast<diamond_right *>(object);
	default: return object;
	}
}

delegate_late_bind &diamond_late_bind(diamond_inheritance *object) { return *object; }

} // anonymous namespace
