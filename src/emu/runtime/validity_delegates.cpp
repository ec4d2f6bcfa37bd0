// The delegate self-tests: member functions through every kind of base,
// late binding and callable objects, checked for the answer and for the
// object each call really ran on.

#include "runtime/validity.h"

#include "delegate.h"
#include "osdprint.h"

#include <functional>

namespace {

// the object the last test member ran on
void const *s_seen;

// Each member stores its own this in s_seen and returns a letter that no other member of these two
// bases returns, lower case for plain functions and upper case for virtual ones. The answer shows
// which function ran, s_seen shows on which object.
struct base_a
{
	virtual ~base_a() = default;
	char plain_a() { s_seen = this; return 'a'; }
	virtual char virtual_a() { s_seen = this; return 'A'; }
	// Together with the vtable pointer this gives base_a a size, so base_b needs a real adjustment
	// of this inside multiple_inheritance: typically 16 bytes with 8-byte pointers.
	int a_data = 1;
};

struct base_b
{
	virtual ~base_b() = default;
	char plain_b() { s_seen = this; return 'b'; }
	virtual char virtual_b() { s_seen = this; return 'B'; }
	int b_data = 2;
};

// base_b lies at an offset inside this
struct multiple_inheritance : base_a, base_b
{
};

// The overrides have letters of their own, so 'A' or 'B' from such an object would mean that the
// call had missed the vtable. In both, this is the whole object and not the base part.
struct overridden : multiple_inheritance
{
	char virtual_a() override { s_seen = this; return 'x'; }
	char virtual_b() override { s_seen = this; return 'y'; }
};

// A diamond through a virtual base: the member-function pointers of its
// members carry the largest adjustments the host's representation has.
struct diamond_base
{
	virtual ~diamond_base() = default;
	int base_data = 0;
};

struct diamond_left : virtual diamond_base
{
	char left() { s_seen = this; return 'a'; }
	int left_data = 1;
};

struct diamond_right : virtual diamond_base
{
	char right() { s_seen = this; return 'b'; }
	int right_data = 2;
};

struct diamond_inheritance : diamond_left, diamond_right
{
	char own() { s_seen = this; return 'x'; }
	int own_data = 3;
};

// answer() has no body here, so a delegate made from it can only work through the vtable of the
// object it is bound to.
struct pure_virtual_base
{
	virtual ~pure_virtual_base() = default;
	virtual char answer() = 0;
};

// Late binding receives the object as its delegate_late_bind part and has to get from there to
// pure_virtual_base, a sibling base with no inheritance between the two.
struct derived_a : pure_virtual_base, delegate_late_bind
{
	char answer() override { s_seen = this; return 'a'; }
};

struct derived_b : pure_virtual_base, delegate_late_bind
{
	char answer() override { s_seen = this; return 'b'; }
};

// Accepted by the binding interface but without a pure_virtual_base part, so binding answer() to
// it has to fail.
struct unrelated : delegate_late_bind
{
};

struct const_only
{
	char operator()(void const *) const { return 'C'; }
};

// Overload resolution prefers the non-const operator on a non-const object, so the letter tells
// how the delegate holds its copy.
struct const_or_not
{
	char operator()(void const *) const { return 'c'; }
	char operator()(void const *) { return 'n'; }
};

// With copying deleted, a delegate cannot hold this by value; it has to be passed through
// std::ref.
struct noncopyable
{
	noncopyable() = default;
	noncopyable(noncopyable const &) = delete;
	noncopyable &operator=(noncopyable const &) = delete;
	char operator()(void const *) { s_seen = this; return '*'; }
};

using char_delegate = delegate<char ()>;

// calls a delegate and checks both the answer and the object it ran on
void check_call(char_delegate const &d, char expected, void const *given, void const *expected_object, char const *dispatch_message, char const *adjust_message)
{
	// Without the reset, an address left by an earlier call on the same object could pass for one
	// recorded by this call.
	s_seen = nullptr;
	if (d() != expected)
		osd_print_error(dispatch_message);
	// The arguments follow the three %p of the adjust messages: the object given, the one seen,
	// the one expected. A new message must keep that order.
	if (s_seen != expected_object)
		osd_print_error(adjust_message, given, s_seen, expected_object);
}

// each member runs on the part of the object that declares it
void validate_diamond(diamond_inheritance &object)
{
	static char const dispatch[] = "Error testing delegate non-virtual member function dispatch for incomplete class\n";
	static char const adjust[] = "Error testing delegate this pointer adjustment for incomplete class %p -> %p (expected %p)\n";
	// These conversions give the expected addresses independently of the delegate, which is handed
	// &object below and has to reach the same parts by itself.
	diamond_left *const left = &object;
	diamond_right *const right = &object;
	check_call(char_delegate(VORN_FUNC(diamond_inheritance::left), &object), 'a', &object, left, dispatch, adjust);
	check_call(char_delegate(VORN_FUNC(diamond_inheritance::right), &object), 'b', &object, right, dispatch, adjust);
	check_call(char_delegate(VORN_FUNC(diamond_inheritance::own), &object), 'x', &object, &object, dispatch, adjust);
}

} // anonymous namespace


void validate_delegates_mfp()
{
	multiple_inheritance o;
	base_a *const oa = &o;
	base_b *const ob = &o;

	char_delegate d1(VORN_FUNC(base_a::plain_a), oa);
	char_delegate d2(VORN_FUNC(base_b::plain_b), ob);
	check_call(d1, 'a', &o, oa, "Error testing delegate non-virtual member function dispatch\n", "Error testing delegate this pointer adjustment %p -> %p (expected %p)\n");
	check_call(d2, 'b', &o, ob, "Error testing delegate non-virtual member function dispatch\n", "Error testing delegate this pointer adjustment %p -> %p (expected %p)\n");

	char_delegate c1(d1);
	char_delegate c2(d2);
	check_call(c1, 'a', &o, oa, "Error testing copy constructed delegate non-virtual member function dispatch\n", "Error testing copy constructed delegate this pointer adjustment %p -> %p (expected %p)\n");
	check_call(c2, 'b', &o, ob, "Error testing copy constructed delegate non-virtual member function dispatch\n", "Error testing copy constructed delegate this pointer adjustment %p -> %p (expected %p)\n");

	// Assigned crosswise from the copies, so each delegate must take over both a new function and
	// a new object: d1 goes from 'a' on oa to 'b' on ob. Keeping either half of the old binding
	// fails one of the checks.
	d1 = c2;
	d2 = c1;
	check_call(d1, 'b', &o, ob, "Error testing assigned delegate non-virtual member function dispatch\n", "Error testing assigned delegate this pointer adjustment %p -> %p (expected %p)\n");
	check_call(d2, 'a', &o, oa, "Error testing assigned delegate non-virtual member function dispatch\n", "Error testing assigned delegate this pointer adjustment %p -> %p (expected %p)\n");

	// Nothing in multiple_inheritance overrides these, so the vtable leads back to the base
	// versions and this stays at the base part.
	d1 = char_delegate(VORN_FUNC(base_a::virtual_a), oa);
	d2 = char_delegate(VORN_FUNC(base_b::virtual_b), ob);
	check_call(d1, 'A', &o, oa, "Error testing delegate virtual member function dispatch\n", "Error testing delegate this pointer adjustment for virtual member function %p -> %p (expected %p)\n");
	check_call(d2, 'B', &o, ob, "Error testing delegate virtual member function dispatch\n", "Error testing delegate this pointer adjustment for virtual member function %p -> %p (expected %p)\n");

	char_delegate const v1(d1);
	char_delegate const v2(d2);
	check_call(v1, 'A', &o, oa, "Error testing copy constructed delegate virtual member function dispatch\n", "Error testing copy constructed delegate this pointer adjustment for virtual member function %p -> %p (expected %p)\n");
	check_call(v2, 'B', &o, ob, "Error testing copy constructed delegate virtual member function dispatch\n", "Error testing copy constructed delegate this pointer adjustment for virtual member function %p -> %p (expected %p)\n");

	// overrides reached through either base run on the whole object
	overridden p;
	base_a *const pa = &p;
	base_b *const pb = &p;
	// The function is named in the base and the object given as a base pointer, yet the call must
	// land in overridden with this moved back to the start of p. For pb that is a different
	// address from the one given.
	char_delegate const o1(VORN_FUNC(base_a::virtual_a), pa);
	char_delegate const o2(VORN_FUNC(base_b::virtual_b), pb);
	check_call(o1, 'x', pa, &p, "Error testing delegate virtual member function dispatch through base class pointer\n", "Error testing delegate this pointer adjustment for virtual member function through base class pointer %p -> %p (expected %p)\n");
	check_call(o2, 'y', pb, &p, "Error testing delegate virtual member function dispatch through base class pointer\n", "Error testing delegate this pointer adjustment for virtual member function through base class pointer %p -> %p (expected %p)\n");

	diamond_inheritance diamond;
	validate_diamond(diamond);
}


void validate_delegates_latebind()
{
	// The null pointer is cast to name the class the function belongs to. The delegate has a
	// function but no object yet, and must not be called before it is bound.
	char_delegate templ(VORN_FUNC(pure_virtual_base::answer), static_cast<pure_virtual_base *>(nullptr));
	derived_a a;
	derived_b b;
	unrelated u;

	s_seen = nullptr;
	{
		char_delegate const bound(templ, a);
		// The call stands to the left of ||, so s_seen is read only after the member has run.
		if ((bound() != 'a') || (s_seen != &a))
			osd_print_error("Error testing delegate late bind on construction\n");
	}

	templ.bind_to_instance(b);
	s_seen = nullptr;
	if ((templ() != 'b') || (s_seen != &b))
		osd_print_error("Error testing delegate explicit late bind\n");

	// templ is bound to b at this point; a second bind has to replace that object, not keep it.
	templ.bind_to_instance(a);
	s_seen = nullptr;
	if ((templ() != 'a') || (s_seen != &a))
		osd_print_error("Error testing delegate explicit late bind when object is set\n");

	{
		// templ now carries a, but the object passed to the constructor must win over the one in
		// the template.
		char_delegate const bound(templ, b);
		s_seen = nullptr;
		if ((bound() != 'b') || (s_seen != &b))
			osd_print_error("Error testing delegate late bind on construction using template with object set\n");
	}

	try
	{
		// This bind must throw. The next line is reached only if it did not, and the handler then
		// checks that the exception names both types.
		templ.bind_to_instance(u);
		osd_print_error("Error testing delegate late bind type error\n");
	}
	catch (binding_type_exception const &e)
	{
		if ((e.target_type() != typeid(pure_virtual_base)) || (e.actual_type() != typeid(unrelated)))
		{
			osd_print_error("Error testing delegate late bind type error %s -> %s (expected %s -> %s)\n",
					e.actual_type().name(), e.target_type().name(),
					typeid(unrelated).name(), typeid(pure_virtual_base).name());
		}
	}
}


void validate_delegates_functoid()
{
	using functoid_delegate = delegate<char (void const *)>;

	functoid_delegate f(const_only(), "const_only");
	bool ok = (f(nullptr) == 'C');
	// The delegate calls its stored copy as a non-const object, so 'n' is expected although 'c'
	// would also be callable.
	f = functoid_delegate(const_or_not(), "const_or_not");
	ok = ok && (f(nullptr) == 'n');
	if (!ok)
		osd_print_error("Error testing delegate functoid dispatch\n");

	// state travels with copies as it was when copied, never shared
	void const *variable = nullptr;
	// The counter is captured by value and so belongs to each copy of the lambda, while variable
	// is captured by reference and shows that the body really ran.
	f = functoid_delegate(
			[&variable, next = '0'] (void const *) mutable { variable = &variable; return next++; },
			"counter");
	static char const *const counter_messages[] = {
			"Error testing delegate functoid %c (expected 0)\n",
			"Error testing delegate functoid %c (expected 1)\n",
			"Error testing delegate functoid %c (expected 2)\n",
			"Error testing delegate functoid %c (expected 3)\n",
			"Error testing delegate functoid %c (expected 4)\n",
			"Error testing delegate functoid %c (expected 5)\n" };
	// Expected answers must lie between '0' and '5', as the digit picks the message: '4' gives
	// index 4.
	auto const expect = [&variable] (functoid_delegate const &d, char expected)
	{
		variable = nullptr;
		char const answer = d(nullptr);
		if ((answer != expected) || (variable != &variable))
			osd_print_error(counter_messages[expected - '0'], answer);
	};
	expect(f, '0');
	expect(f, '1');
	// f has answered '0' and '1', so g starts with its counter at '2'. After g has given '2' and
	// '3', f must still give '2', since the two counters are separate from the copy on.
	functoid_delegate g(f);
	expect(g, '2');
	expect(g, '3');
	expect(f, '2');
	// f takes over g's counter, which stands at '4', and drops its own '3'. After f has moved on
	// to '5', g still answers '4'.
	f = g;
	expect(f, '4');
	expect(f, '5');
	expect(g, '4');

	// a reference wrapper calls the very object, through every copy
	noncopyable n;
	functoid_delegate const r(std::ref(n), "noncopyable");
	functoid_delegate assigned;
	assigned = r;
	functoid_delegate const copied(r);
	// The elements of the list must have one type, so the address of the non-const delegate is
	// cast to match the other two.
	for (functoid_delegate const *d : { &r, static_cast<functoid_delegate const *>(&assigned), &copied })
	{
		s_seen = nullptr;
		if (((*d)(nullptr) != '*') || (s_seen != &n))
			osd_print_error("Error testing delegate with functoid reference wrapper %p (expected %p)\n", s_seen, static_cast<void const *>(&n));
	}

	// callables with other signatures, adapted to the delegate's
	using adapted_delegate = delegate<void (int)>;
	void const *recorded = nullptr;
	int marker = 0;
	void const *const p = &marker;
	// Records its own address, which tells the original from a copy: a delegate holding a copy
	// would report the address of that copy.
	struct recorder
	{
		void const *&out;
		long operator()(long) { out = this; return 0; }
	};
	recorder rec{ recorded };
	// The delegate passes an int and expects nothing back, while the lambda takes and returns a
	// long. The adapter has to widen the argument and drop the result.
	adapted_delegate l([&recorded, p] (long) -> long { recorded = p; return 1; }, "lambda");
	adapted_delegate h(std::ref(rec), "recorder");
	recorded = nullptr;
	l(1);
	if (recorded != p)
		osd_print_error("Error testing delegate with functoid requiring adapter %p (expected %p)\n", recorded, p);
	recorded = nullptr;
	h(1);
	if (recorded != &rec)
		osd_print_error("Error testing delegate with functoid requiring adapter %p (expected %p)\n", recorded, static_cast<void const *>(&rec));
	// Replaces a wrapped reference by a stored lambda, two callables of different types behind one
	// delegate type; h must then record p and no longer rec.
	h = l;
	recorded = nullptr;
	h(1);
	if (recorded != p)
		osd_print_error("Error testing delegate with functoid requiring adapter %p (expected %p)\n", recorded, p);
}

