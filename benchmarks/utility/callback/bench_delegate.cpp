// Cost of calling a bound delegate compared with a virtual call and a
// std::function.  The callees are kept out of line and the objects are
// reached through pointers the compiler cannot see through, so every variant
// pays for a real call and nothing is devirtualised or inlined away.
#include "delegate.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

class handler_base
{
public:
	virtual ~handler_base() = default;
	virtual int step(int value) = 0;
	int m_total = 0;
};

// two overrides, so that a call through the base cannot be guessed
class handler_one : public handler_base
{
public:
	[[gnu::noinline]] virtual int step(int value) override { return m_total += value; }
	[[gnu::noinline]] int plain(int value) { return m_total += value; }
};

class handler_two : public handler_base
{
public:
	[[gnu::noinline]] virtual int step(int value) override { return m_total -= value; }
};

// a second base at an offset, reached through an adjustor thunk
class other_base
{
public:
	virtual ~other_base() = default;
	virtual int other(int value) = 0;
	int m_other = 0;
};

class handler_both : public handler_one, public other_base
{
public:
	[[gnu::noinline]] virtual int other(int value) override { return m_other += value; }
};

[[gnu::noinline]] handler_base *make_handler(int kind)
{
	if (kind)
		return new handler_one;
	else
		return new handler_two;
}

[[gnu::noinline]] handler_both *make_both()
{
	return new handler_both;
}

// what a device keeps: the callback lives in an object reached by pointer
struct holder
{
	delegate<int (int)> callback;
	std::function<int (int)> function;
	handler_base *object = nullptr;
	other_base *other = nullptr;
};

template <typename T>
T *opaque(T *pointer)
{
	benchmark::DoNotOptimize(pointer);
	return pointer;
}


void virtual_call(benchmark::State &state)
{
	std::unique_ptr<handler_base> const object(make_handler(1));
	auto *const h = opaque(new holder);
	h->object = object.get();
	int i = 0;
	for (auto _ : state)
		benchmark::DoNotOptimize(h->object->step(++i));
	delete h;
}
BENCHMARK(virtual_call);

void delegate_virtual_member(benchmark::State &state)
{
	std::unique_ptr<handler_base> const object(make_handler(1));
	auto *const h = opaque(new holder);
	h->callback = delegate<int (int)>(VORN_FUNC(handler_base::step), opaque(object.get()));
	int i = 0;
	for (auto _ : state)
		benchmark::DoNotOptimize(h->callback(++i));
	delete h;
}
BENCHMARK(delegate_virtual_member);

void delegate_plain_member(benchmark::State &state)
{
	std::unique_ptr<handler_base> const object(make_handler(1));
	auto *const h = opaque(new holder);
	h->callback = delegate<int (int)>(VORN_FUNC(handler_one::plain), opaque(static_cast<handler_one *>(object.get())));
	int i = 0;
	for (auto _ : state)
		benchmark::DoNotOptimize(h->callback(++i));
	delete h;
}
BENCHMARK(delegate_plain_member);

void virtual_call_second_base(benchmark::State &state)
{
	std::unique_ptr<handler_both> const object(make_both());
	auto *const h = opaque(new holder);
	h->other = object.get();
	int i = 0;
	for (auto _ : state)
		benchmark::DoNotOptimize(h->other->other(++i));
	delete h;
}
BENCHMARK(virtual_call_second_base);

void delegate_second_base(benchmark::State &state)
{
	std::unique_ptr<handler_both> const object(make_both());
	auto *const h = opaque(new holder);
	h->callback = delegate<int (int)>(VORN_FUNC(other_base::other), opaque(static_cast<other_base *>(object.get())));
	int i = 0;
	for (auto _ : state)
		benchmark::DoNotOptimize(h->callback(++i));
	delete h;
}
BENCHMARK(delegate_second_base);

// the floor: a bare function pointer and object pair, called by hand
[[gnu::noinline]] int plain_step(void *object, int value) { return static_cast<handler_base *>(object)->m_total += value; }

void function_pointer(benchmark::State &state)
{
	std::unique_ptr<handler_base> const object(make_handler(1));
	struct pair { int (*function)(void *, int); void *object; };
	auto *const p = opaque(new pair{ &plain_step, object.get() });
	int i = 0;
	for (auto _ : state)
		benchmark::DoNotOptimize(p->function(p->object, ++i));
	delete p;
}
BENCHMARK(function_pointer);

void delegate_lambda(benchmark::State &state)
{
	std::unique_ptr<handler_base> const object(make_handler(1));
	handler_one *const target = opaque(static_cast<handler_one *>(object.get()));
	auto *const h = opaque(new holder);
	h->callback = delegate<int (int)>([target] (int value) { return target->plain(value); });
	int i = 0;
	for (auto _ : state)
		benchmark::DoNotOptimize(h->callback(++i));
	delete h;
}
BENCHMARK(delegate_lambda);

void std_function_member(benchmark::State &state)
{
	std::unique_ptr<handler_base> const object(make_handler(1));
	handler_one *const target = opaque(static_cast<handler_one *>(object.get()));
	auto *const h = opaque(new holder);
	h->function = [target] (int value) { return target->plain(value); };
	int i = 0;
	for (auto _ : state)
		benchmark::DoNotOptimize(h->function(++i));
	delete h;
}
BENCHMARK(std_function_member);

void std_function_virtual(benchmark::State &state)
{
	std::unique_ptr<handler_base> const object(make_handler(1));
	handler_base *const target = opaque(object.get());
	auto *const h = opaque(new holder);
	h->function = std::bind_front(&handler_base::step, target);
	int i = 0;
	for (auto _ : state)
		benchmark::DoNotOptimize(h->function(++i));
	delete h;
}
BENCHMARK(std_function_virtual);

} // anonymous namespace
