// Work that spans time: coroutines that wait on emulated time (emu.wait,
// resumed from a one-shot timer of the machine's scheduler) and thread
// objects that run a chunk on a host thread of their own, in a Lua state
// of their own, exchanging texts with the main thread.

#include "luaengine.h"
#include "luaapi.h"
#include "luamemory.h"
#include "luamodules.h"

#include "emucore.h"
#include "runtime/machine.h"
#include "runtime/schedule.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#include "osdprint.h"
#include "strformat.h"

// the zlib module; a build without its library leaves it out
#if !defined(VORN_NO_LUA_ZLIB)
extern "C" int luaopen_zlib(lua_State *L);
#endif
extern "C" int luaopen_lfs(lua_State *L);


// The state a thread object shares with its worker.  The worker holds a
// share of it until it ends, so collecting the object never frees what the
// worker still uses; result, busy, yield and the hand-over are guarded by
// the lock.
class lua_engine::context : public std::enable_shared_from_this<context>
{
public:
	// false while a worker runs or waits; the text is dropped then
	bool start(std::string text);
	// hands the value to a worker that waits in yield; otherwise nothing
	void continue_with(std::string value);
	// the result while no worker runs or while it waits, else empty
	std::string read_result();
	bool busy() { std::lock_guard guard(m_lock); return m_busy; }
	bool yielding() { std::lock_guard guard(m_lock); return m_yield; }
	// the Lua object is gone: a waiting worker goes on with an empty text
	void abandon();

private:
	static void run_worker(std::shared_ptr<context> self, std::string text);
	static int prepare_worker(lua_State *L);
	static int worker_yield(lua_State *L);

	std::mutex m_lock;
	std::condition_variable m_sync;
	std::string m_result;
	bool m_busy = false;
	bool m_yield = false;
	bool m_handed = false;      // continue has handed a value to the waiting worker
	bool m_abandoned = false;
};

namespace {

// Workers' error lines wait here for the main thread, which alone writes on
// the output channels; it prints them whenever a script looks at a thread
// object and at every frame.  The queue outlives every worker.
struct thread_messages
{
	std::mutex lock;
	std::vector<std::string> lines;
	std::atomic<bool> pending{ false };
};

thread_messages &messages()
{
	static thread_messages *const queue = new thread_messages;
	return *queue;
}

template <typename... Params>
void worker_print(char const *format, Params const &... args)
{
	std::string line = util::string_format(format, args...);
	thread_messages &queue = messages();
	std::lock_guard guard(queue.lock);
	queue.lines.push_back(std::move(line));
	queue.pending.store(true, std::memory_order_release);
}

// the Lua thread object: a share of the context; when Lua collects it, a
// worker left waiting is let go
struct thread_handle
{
	std::shared_ptr<lua_engine::context> context;

	thread_handle() : context(std::make_shared<lua_engine::context>()) { }
	thread_handle(thread_handle &&that) noexcept = default;
	~thread_handle()
	{
		if (context)
			context->abandon();
	}
};

lua_engine::context &context_of(lua_State *L)
{
	return *lua_bind::check_self<thread_handle>(L, 1).context;
}

// the chunk text: a string, or a number taken as its text
std::string chunk_argument(lua_State *L, int index)
{
	int const type = lua_type(L, index);
	if ((type != LUA_TSTRING) && (type != LUA_TNUMBER))
		lua_bind::type_error(L, index, "string");
	return lua_bind::error_text(L, index);
}

int thread_new(lua_State *L)
{
	lua_bind::push_value(L, thread_handle());
	return 1;
}

int thread_start(lua_State *L)
{
	lua_engine::context &context = context_of(L);
	std::string text = chunk_argument(L, 2);
	bool started = false;
	std::string failure;
	try
	{
		started = context.start(std::move(text));
	}
	catch (std::exception const &e)
	{
		failure = e.what();
	}
	if (!failure.empty())
		lua_bind::raise_text(L, failure);
	lua_pushboolean(L, started);
	return 1;
}

int thread_continue(lua_State *L)
{
	lua_engine::context &context = context_of(L);
	context.continue_with(chunk_argument(L, 2));
	return 0;
}

// the properties print what the worker left before the state they read
int thread_result(lua_State *L)
{
	std::string const result = context_of(L).read_result();
	lua_api::print_thread_messages();
	lua_pushlstring(L, result.data(), result.size());
	return 1;
}

int thread_busy(lua_State *L)
{
	bool const busy = context_of(L).busy();
	lua_api::print_thread_messages();
	lua_pushboolean(L, busy);
	return 1;
}

int thread_yield(lua_State *L)
{
	bool const yielding = context_of(L).yielding();
	lua_api::print_thread_messages();
	lua_pushboolean(L, yielding);
	return 1;
}

// the worker's message handler: the error text with a traceback
int worker_traceback(lua_State *L)
{
	char const *const message = lua_tostring(L, 1);
	if (message)
		luaL_traceback(L, L, message, 1);
	return 1;
}

} // anonymous namespace


void lua_api::print_thread_messages()
{
	thread_messages &queue = messages();
	if (!queue.pending.load(std::memory_order_acquire))
		return;
	std::vector<std::string> lines;
	{
		std::lock_guard guard(queue.lock);
		lines.swap(queue.lines);
		queue.pending.store(false, std::memory_order_relaxed);
	}
	for (std::string const &line : lines)
		osd_print_error("%s", line);
}

void lua_api::register_thread_api(lua_State *L, int emu)
{
	lua_pushcfunction(L, &lua_engine::wait);
	lua_setfield(L, emu, "wait");

	lua_bind::usertype(L, lua_bind::type_of<thread_handle>(), "thread")
			.constructor(&thread_new)
			.method("start", &thread_start)
			.method("continue", &thread_continue)
			.property("result", &thread_result)
			.property("busy", &thread_busy)
			.property("yield", &thread_yield)
			.store_in(emu);
}


//**************************************************************************
//  WAITS
//**************************************************************************

int lua_engine::wait(lua_State *L)
{
	int is_number = 0;
	lua_Number const duration = lua_tonumberx(L, 1, &is_number);
	if (!is_number || !std::isfinite(duration) || (duration < 0))
		return luaL_argerror(L, 1, "waiting duration expected");
	if (lua_pushthread(L))
		return luaL_error(L, "cannot wait from outside coroutine");
	lua_engine &engine = *of(L);
	running_machine &machine = engine.machine(L);

	// the autoboot script's own waits end with its run
	bool const autoboot = engine.wait_of_run(L);
	int const reference = luaL_ref(L, LUA_REGISTRYINDEX);
	// a duration past the range of emulated time never ends: the coroutine
	// stays held until it is let go
	double const seconds = std::floor(duration);
	bool const timed = seconds <= double(attotime::MAX_SECONDS);
	attotime const delay = timed ? attotime(std::int32_t(seconds), attoseconds_t((duration - seconds) * double(ATTOSECONDS_PER_SECOND))) : attotime::never;
	s32 const number = engine.next_wait_number();
	engine.m_waits.emplace(number, pending_wait{ reference, L, autoboot, timed, false, attotime::never });
	engine.m_thread_waits[L] = number;
	if (autoboot)
		engine.m_autoboot_registered = true;
	if (timed)
		machine.scheduler().schedule_script_wait(delay, timer_expired_delegate(VORN_FUNC(lua_engine::resume), &engine), number);
	return lua_yield(L, 0);
}

// A coroutine is the run's when the function it was made with is the run's
// code.  One made with a C function (coroutine.wrap(pcall), create(xpcall))
// is no chunk's code: it is whoever resumed it, the code that called its
// resume or, once a wait's timer resumes it, whoever that wait was.
bool lua_engine::wait_of_run(lua_State *L) const
{
	lua_engine::push_coroutine_function(L, L);
	bool const made_in_c = lua_iscfunction(L, -1);
	bool const function_run = !made_in_c && run_code(L, -1);
	lua_pop(L, 1);
	if (!made_in_c)
		return function_run;
	auto const resumed = std::find_if(m_resumed.rbegin(), m_resumed.rend(), [L] (auto const &entry) { return entry.first == L; });
	if (resumed != m_resumed.rend())
		return resumed->second && run_code_calling(resumed->second);
	return (m_waking == L) && m_waking_run;
}

void lua_engine::let_wait_go(s32 number, pending_wait &wait)
{
	// its timer goes with it: a wait let go holds no state back
	if (wait.timed && m_machine)
		m_machine->scheduler().drop_script_wait(number);
	wait.timed = false;
	if (wait.coroutine == LUA_NOREF)
		return;
	if (m_lua)
		luaL_unref(m_lua, LUA_REGISTRYINDEX, wait.coroutine);
	wait.coroutine = LUA_NOREF;
	auto const found = m_thread_waits.find(wait.thread);
	if (found != m_thread_waits.end())
		m_thread_waits.erase(found);
	wait.thread = nullptr;
}

void lua_engine::end_wait_of(lua_State *coroutine)
{
	if (m_thread_waits.empty())
		return;
	auto const found = m_thread_waits.find(coroutine);
	if (found == m_thread_waits.end())
		return;
	auto const wait = m_waits.find(found->second);
	if (wait == m_waits.end())
	{
		m_thread_waits.erase(found);
		return;
	}
	let_wait_go(wait->first, wait->second);
	m_waits.erase(wait);
}

s32 lua_engine::next_wait_number()
{
	do
		m_last_wait = (m_last_wait == std::numeric_limits<s32>::max()) ? 1 : (m_last_wait + 1);
	while (m_waits.count(m_last_wait));
	return m_last_wait;
}

std::size_t lua_engine::waiting_count() const
{
	return std::size_t(std::count_if(m_waits.begin(), m_waits.end(), [] (auto const &wait) { return wait.second.coroutine != LUA_NOREF; }));
}

void lua_engine::resume(s32 number)
{
	// the timer has fired: its number is free again
	auto const found = m_waits.find(number);
	if (found == m_waits.end())
		return;
	int const reference = found->second.coroutine;
	bool const run = found->second.run;
	if (reference != LUA_NOREF)
		m_thread_waits.erase(found->second.thread);
	m_waits.erase(found);
	if (!m_lua || (reference == LUA_NOREF))
		return;

	lua_State *const L = m_lua;
	lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
	lua_State *const coroutine = lua_tothread(L, -1);
	lua_pop(L, 1);
	// a coroutine that a script resumed by hand has left the wait (its
	// reference was let go then): only one still suspended in it is here
	if (coroutine && (lua_status(coroutine) == LUA_YIELD))
	{
		int status;
		{
			thread_watch const watch(this, coroutine);
			lua_State *const waking = m_waking;
			bool const waking_run = m_waking_run;
			m_waking = coroutine;
			m_waking_run = run;
			status = lua_resume(coroutine, nullptr, 0);
			m_waking = waking;
			m_waking_run = waking_run;
		}
		if ((status != LUA_OK) && (status != LUA_YIELD))
		{
			osd_print_error("[LUA ERROR] in resume: %s\n", lua_bind::error_text(coroutine, -1));
			lua_pop(coroutine, 1);
		}
		else if (status == LUA_OK)
		{
			lua_settop(coroutine, 0);
		}
	}
	luaL_unref(L, LUA_REGISTRYINDEX, reference);
}

void lua_engine::release_run_waits()
{
	for (auto wait = m_waits.begin(); wait != m_waits.end(); )
	{
		if (wait->second.run)
		{
			let_wait_go(wait->first, wait->second);
			wait = m_waits.erase(wait);
		}
		else
			++wait;
	}
}

void lua_engine::carry_waits_over()
{
	// what each timer has left, from the machine's own lists: a state
	// loaded meanwhile moved the waits to the loaded time
	std::map<s32, attotime> left;
	if (m_machine)
	{
		device_scheduler const &scheduler = m_machine->scheduler();
		for (scheduler_timer const *timer = scheduler.first_active_timer(); timer; timer = device_scheduler::next_timer(*timer))
			if (timer->script_wait())
				left[timer->param()] = timer->time_left();
	}
	for (auto wait = m_waits.begin(); wait != m_waits.end(); )
	{
		pending_wait &w = wait->second;
		if (!m_lua || w.run || (w.coroutine == LUA_NOREF))
		{
			// the machine's timers go with it: the number is free
			let_wait_go(wait->first, w);
			wait = m_waits.erase(wait);
			continue;
		}
		if (!w.carried)
		{
			auto const timer = left.find(wait->first);
			w.due = !w.timed ? attotime::never : (timer == left.end()) ? attotime::zero : timer->second;
			w.timed = false;
			w.carried = true;
			m_carried_waits = true;
		}
		++wait;
	}
}

void lua_engine::resume_carried_waits()
{
	if (!m_machine)
		return;
	m_carried_waits = false;
	for (auto &[number, w] : m_waits)
	{
		if (!w.carried)
			continue;
		w.carried = false;
		if (!w.due.is_never())
		{
			m_machine->scheduler().schedule_script_wait(w.due, timer_expired_delegate(VORN_FUNC(lua_engine::resume), this), number);
			w.due = attotime::never;
			w.timed = true;
		}
	}
}


//**************************************************************************
//  THREADS
//**************************************************************************

bool lua_engine::context::start(std::string text)
{
	{
		std::lock_guard guard(m_lock);
		if (m_busy)
			return false;
		m_busy = true;
		m_handed = false;
	}
	try
	{
		std::thread(&context::run_worker, shared_from_this(), std::move(text)).detach();
	}
	catch (...)
	{
		std::lock_guard guard(m_lock);
		m_busy = false;
		throw;
	}
	return true;
}

void lua_engine::context::continue_with(std::string value)
{
	std::lock_guard guard(m_lock);
	if (!m_yield || m_handed)
		return;
	// the worker counts as running from here, though it wakes a little later
	m_result = std::move(value);
	m_handed = true;
	m_yield = false;
	m_sync.notify_all();
}

std::string lua_engine::context::read_result()
{
	std::lock_guard guard(m_lock);
	return (!m_busy || m_yield) ? m_result : std::string();
}

void lua_engine::context::abandon()
{
	std::lock_guard guard(m_lock);
	m_abandoned = true;
	if (m_yield && !m_handed)
	{
		m_result.clear();
		m_handed = true;
		m_yield = false;
	}
	m_sync.notify_all();
}

// opens the worker state's libraries and modules, in protected mode
int lua_engine::context::prepare_worker(lua_State *L)
{
	luaL_openlibs(L);
	lua_replace_os_exit(L);
	lua_getglobal(L, "package");
	lua_getfield(L, -1, "preload");
#if !defined(VORN_NO_LUA_ZLIB)
	lua_pushcfunction(L, &luaopen_zlib);
	lua_setfield(L, -2, "zlib");
#endif
	lua_pushcfunction(L, &luaopen_lfs);
	lua_setfield(L, -2, "lfs");
	lua_pop(L, 2);
	// a worker may edit console lines but has no database module
	lua_preload_linenoise(L);

	lua_pushlightuserdata(L, lua_touserdata(L, 1));
	lua_pushcclosure(L, &worker_yield, 1);
	lua_setglobal(L, "yield");
	return 0;
}

int lua_engine::context::worker_yield(lua_State *L)
{
	context &self = *static_cast<context *>(lua_touserdata(L, lua_upvalueindex(1)));
	lua_getglobal(L, "status");
	std::string status = lua_bind::error_text(L, -1);
	lua_pop(L, 1);

	std::string value;
	{
		std::unique_lock lock(self.m_lock);
		self.m_result = std::move(status);
		self.m_handed = false;
		self.m_yield = true;
		// a condition, so that a continue given before the wait is not lost
		self.m_sync.wait(lock, [&self] { return self.m_handed || self.m_abandoned; });
		if (!self.m_handed)
			self.m_result.clear();
		self.m_yield = false;
		self.m_handed = false;
		value = self.m_result;
	}
	lua_pushlstring(L, value.data(), value.size());
	lua_setglobal(L, "status");
	return 0;
}

void lua_engine::context::run_worker(std::shared_ptr<context> self, std::string text)
{
	// the worker's state is bounded like the engine's
	lua_memory memory;
	lua_State *const L = memory.new_state();
	if (L)
	{
		lua_pushcfunction(L, &prepare_worker);
		lua_pushlightuserdata(L, self.get());
		int status = lua_pcall(L, 1, 0, 0);
		if (status == LUA_OK)
		{
			lua_pushcfunction(L, &worker_traceback);
			std::string const name = lua_bind::text_chunk_name(text);
			status = luaL_loadbufferx(L, text.data(), text.size(), name.c_str(), "bt");
			if (status != LUA_OK)
			{
				worker_print("[LUA ERROR] when loading script for thread: %s\n", lua_bind::error_text(L, -1));
			}
			else if (lua_pcall(L, 0, 1, 1) != LUA_OK)
			{
				worker_print("[LUA ERROR] in thread: %s\n", lua_bind::error_text(L, -1));
			}
			else
			{
				int const type = lua_type(L, -1);
				if ((type == LUA_TSTRING) || (type == LUA_TNUMBER))
				{
					std::string result = lua_bind::error_text(L, -1);
					std::lock_guard guard(self->m_lock);
					self->m_result = std::move(result);
				}
				else
				{
					worker_print("[LUA ERROR] in thread: return value must be string\n");
				}
			}
		}
		// the state goes before busy clears, so a script that sees the
		// worker idle knows it is done
		lua_close(L);
	}
	std::lock_guard guard(self->m_lock);
	self->m_busy = false;
}
