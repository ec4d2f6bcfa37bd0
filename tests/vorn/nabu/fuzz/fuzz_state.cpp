// Fuzzing harness for state files of the NABU PC, run by hand.  The machine
// boots the homebrew boot ROM headless and runs a few frames; its state is
// saved, changed, loaded and run for a few frames more.  Whatever the
// change, the load must refuse the state with a message, or the machine
// must run on: no crash, no sanitizer report, no hang and no fatal error
// after a load that was taken.
//
// Built as a plain program it runs each case in a child process, so that
// one finding does not end the run, and lists the findings at the end:
//
//   state_fuzz items [FIRST [COUNT]]   every registered item in turn (or
//                                      COUNT of them from FIRST) set whole
//                                      to 0, all ones, the sign bit and the
//                                      largest positive value of its size
//   state_fuzz random N [SEED]         N states whose bodies are random
//                                      bytes, half of them cut short
//   state_fuzz FILE...                 each file as bytes written over the
//                                      body, as the libFuzzer target does
//   state_fuzz save FILE [NAME VALUE]...  the saved state as a state file
//                                      for -state, with the named items set
//                                      whole to the values
//   state_fuzz list                    the items: offset in the state
//                                      (header included), element size,
//                                      length and name
//
// -j N before the mode runs N children at once; -q leaves out the line of
// each item.  Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER
// defined), the first four bytes of an input give an offset in the state
// body and the rest are written over the body from there.

#include "osd/quiet_output.h"
#include "nabu/nabupc.h"

#include "osd/scratch_folder.h"

#include "emucore.h"
#include "input/ioport.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/save.h"
#include "runtime/schedule.h"

#include "corefile.h"
#include "osdcore.h"

#include "nabupc_build_files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// how long a case runs after its load, and the most timeslices that may
// take: a machine whose time does not reach the end within them is stuck
constexpr int RUN_FRAMES = 3;
constexpr int MAX_TIMESLICES = 200'000;
// the host's backstop for a child that never returns (seconds)
constexpr unsigned CHILD_TIME_LIMIT = 60;

// the exit codes of a child
constexpr int CHILD_REFUSED = 10;
constexpr int CHILD_RAN = 11;
constexpr int CHILD_STUCK = 12;
constexpr int CHILD_FATAL = 13;
constexpr int CHILD_MEMORY = 14;

// the address space a child may take (bytes): a state that makes the
// machine allocate more is a finding, and the host stays usable.  Builds
// with AddressSanitizer need its shadow space, so there the sanitizer's
// own limit is used instead (ASAN_OPTIONS=hard_rss_limit_mb=4096).
constexpr rlim_t CHILD_ADDRESS_SPACE = rlim_t(4) << 30;
#if defined(__SANITIZE_ADDRESS__)
constexpr bool LIMIT_ADDRESS_SPACE = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool LIMIT_ADDRESS_SPACE = false;
#else
constexpr bool LIMIT_ADDRESS_SPACE = true;
#endif
#else
constexpr bool LIMIT_ADDRESS_SPACE = true;
#endif

using vorn_test::quiet_output;

class state_machine
{
public:
	state_machine()
	{
		std::string rom = vorn_test::read_file(VORN_NABUPC_BOOT_ROM);
		rom.resize(0x1000, '\0');
		m_roms.write("nabupc/nabupc-u53-90020060-reva-2732.bin", rom);
		m_roms.write("stream", "");
		m_options.select_system(&driver_nabupc);
		m_options.reevaluate_slot_and_image_options();
		m_options.image_option_by_name("bitbanger").assign_value(m_roms.file("stream"));
		m_options.assign_value("rompath", m_roms.path(), 151);
		m_options.assign_value_int("throttle", 0, 151);
		m_config = std::make_unique<machine_config>(driver_nabupc, m_options);
		m_machine = std::make_unique<running_machine>(*m_config);
		m_machine->start_machine();
		m_machine->ioport().set_safe_to_read(true);
		m_machine->save().set_registration_open(false);
		m_machine->soft_reset(0);
		run_frames(30);

		save_state_registry &save = m_machine->save();
		m_base.resize(save.total_state_size());
		if (save.write_to_buffer(m_base.data(), m_base.size()) != state_result::ok)
			throw std::runtime_error("the machine's state cannot be written");

		// where each item's bytes lie in the state
		std::size_t offset = save_state_registry::HEADER_SIZE;
		for (auto const &item : save.items())
		{
			m_items.push_back({ item->name, offset, item->element_size, std::size_t(item->state_size()) });
			offset += std::size_t(item->state_size());
		}
	}

	~state_machine()
	{
		m_machine.reset();
		m_config.reset();
	}

	struct item_place { std::string name; std::size_t offset; u8 element_size; std::size_t length; };
	std::vector<item_place> const &items() const { return m_items; }
	std::vector<u8> const &base() const { return m_base; }

	// a state as a state file (header, then the compressed body), written
	// from the machine after loading it; the machine keeps the state
	void write_file(std::vector<u8> const &state, std::string const &path)
	{
		util::core_file::ptr file;
		if (util::core_file::open_file(path, OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file) || !file)
			throw std::runtime_error("cannot write " + path);
		if (m_machine->save().read_buffer_span(state.data(), state.size()) != state_result::ok)
			throw std::runtime_error("the state is refused: " + m_machine->save().last_load_error());
		if (m_machine->save().write_state_file(*file) != state_result::ok)
			throw std::runtime_error("the machine's state cannot be written as a file");
	}

	std::vector<u8> base_file()
	{
		write_file(m_base, m_roms.file("base.sta"));
		std::string const text = m_roms.read("base.sta");
		return std::vector<u8>(text.begin(), text.end());
	}

	// loads a state (uncompressed, or a state file) and runs it; the outcome
	// as a child's exit code, with the reason of a refusal or a fatal error
	int load_and_run(std::vector<u8> const &state, std::string &reason, bool as_file = false)
	{
		save_state_registry &save = m_machine->save();
		try
		{
			state_result loaded;
			if (as_file)
			{
				util::core_file::ptr file;
				if (util::core_file::open_memory(state.data(), state.size(), OPEN_FLAG_FOR_READ, file))
					return CHILD_REFUSED;
				loaded = save.read_state_file(*file);
			}
			else
			{
				loaded = save.read_buffer_span(state.data(), state.size());
			}
			if (loaded != state_result::ok)
			{
				reason = save.last_load_error();
				return CHILD_REFUSED;
			}
			return run_frames(RUN_FRAMES) ? CHILD_RAN : CHILD_STUCK;
		}
		catch (emu_fatalerror const &fatal)
		{
			reason = fatal.what();
			return CHILD_FATAL;
		}
		catch (std::bad_alloc const &)
		{
			return CHILD_MEMORY;
		}
	}

private:
	bool run_frames(int frames)
	{
		attotime const end = m_machine->time() + attotime(0, ATTOSECONDS_PER_SECOND / 60) * frames;
		for (int slices = 0; m_machine->time() < end; ++slices)
		{
			if (slices >= MAX_TIMESLICES)
				return false;
			m_machine->scheduler().run_timeslice();
		}
		return true;
	}

	vorn_test::scratch_folder m_roms;
	emu_options m_options;
	std::unique_ptr<machine_config> m_config;
	std::unique_ptr<running_machine> m_machine;
	std::vector<u8> m_base;
	std::vector<item_place> m_items;
};

// a value of an element size written into a state, little-endian
[[maybe_unused]] void put_value(std::vector<u8> &state, std::size_t at, u8 size, u64 value)
{
	for (u8 i = 0; i < size; ++i)
		state[at + i] = u8(value >> (8 * i));
}

struct boundary { char const *name; u64 (*value)(u8 size); };
[[maybe_unused]] boundary const boundaries[] = {
	{ "0", [] (u8) { return u64(0); } },
	{ "all ones", [] (u8 size) { return (size >= 8) ? ~u64(0) : ((u64(1) << (8 * size)) - 1); } },
	{ "sign bit", [] (u8 size) { return u64(1) << (8 * size - 1); } },
	{ "largest positive", [] (u8 size) { return (u64(1) << (8 * size - 1)) - 1; } } };

struct tally
{
	unsigned long tried = 0, refused = 0, ran = 0;
	std::vector<std::string> findings;
};

// the first line of a sanitizer's report, or the last line of the error
// channel
std::string report_line(std::string const &text)
{
	for (char const *mark : { "runtime error:", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "SUMMARY:" })
	{
		std::size_t const at = text.find(mark);
		if (at != std::string::npos)
		{
			std::size_t const start = text.rfind('\n', at);
			std::size_t const stop = text.find('\n', at);
			return text.substr((start == std::string::npos) ? 0 : start + 1, stop - ((start == std::string::npos) ? 0 : start + 1));
		}
	}
	std::string trimmed = text;
	while (!trimmed.empty() && trimmed.back() == '\n')
		trimmed.pop_back();
	std::size_t const last = trimmed.rfind('\n');
	return (last == std::string::npos) ? trimmed : trimmed.substr(last + 1);
}

// runs the cases in children, up to `jobs` at once
class case_runner
{
public:
	case_runner(state_machine &machine, int jobs, bool quiet) : m_machine(machine), m_jobs(jobs), m_quiet(quiet) { }

	void run(std::string const &label, std::vector<u8> const &state, bool as_file = false)
	{
		while (int(m_running.size()) >= m_jobs)
			reap_one();
		std::string const errfile = m_scratch.file("case" + std::to_string(m_serial++) + ".err");
		std::string const reasonfile = errfile + ".why";
		std::fflush(nullptr);
		pid_t const pid = ::fork();
		if (pid < 0)
		{
			std::perror("fork");
			std::exit(2);
		}
		if (pid == 0)
		{
			int const fd = ::open(errfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
			if (fd >= 0)
			{
				::dup2(fd, STDERR_FILENO);
				::close(fd);
			}
			::alarm(CHILD_TIME_LIMIT);
			if (LIMIT_ADDRESS_SPACE)
			{
				rlimit const limit{ CHILD_ADDRESS_SPACE, CHILD_ADDRESS_SPACE };
				::setrlimit(RLIMIT_AS, &limit);
			}
			std::string reason;
			int const code = m_machine.load_and_run(state, reason, as_file);
			if (FILE *const why = std::fopen(reasonfile.c_str(), "w"))
			{
				std::fputs(reason.c_str(), why);
				std::fclose(why);
			}
			std::fflush(nullptr);
			::_exit(code);
		}
		m_running[pid] = { label, errfile };
	}

	void finish()
	{
		while (!m_running.empty())
			reap_one();
	}

	tally const &result() const { return m_tally; }

private:
	struct child { std::string label; std::string errfile; };

	void reap_one()
	{
		int status = 0;
		pid_t const pid = ::waitpid(-1, &status, 0);
		if (pid <= 0)
			return;
		auto const found = m_running.find(pid);
		if (found == m_running.end())
			return;
		child const done = found->second;
		m_running.erase(found);

		++m_tally.tried;
		std::string const err = vorn_test::read_file(done.errfile);
		std::string const why = vorn_test::read_file(done.errfile + ".why");
		std::string finding;
		if (WIFSIGNALED(status))
			finding = (WTERMSIG(status) == SIGALRM) ? "hang (no end within the host's time limit)" : (WTERMSIG(status) == SIGABRT && err.find("bad_alloc") != std::string::npos) ? "takes more memory than the child may have" : ("ends by signal " + std::to_string(WTERMSIG(status)));
		else if (WEXITSTATUS(status) == CHILD_REFUSED)
			++m_tally.refused;
		else if (WEXITSTATUS(status) == CHILD_RAN)
			++m_tally.ran;
		else if (WEXITSTATUS(status) == CHILD_STUCK)
			finding = "hang (emulated time stands still)";
		else if (WEXITSTATUS(status) == CHILD_FATAL)
			finding = "fatal error after the load was taken: " + why;
		else if (WEXITSTATUS(status) == CHILD_MEMORY)
			finding = "takes more memory than the child may have";
		else
			finding = "exit code " + std::to_string(WEXITSTATUS(status));

		// a sanitizer's report on a run that otherwise ended cleanly counts too
		if (finding.empty() && (err.find("runtime error:") != std::string::npos || err.find("Sanitizer") != std::string::npos))
			finding = "sanitizer report";
		if (!finding.empty())
		{
			std::string const detail = report_line(err);
			m_tally.findings.push_back(done.label + ": " + finding + (detail.empty() ? std::string() : (" [" + detail + "]")));
			std::printf("FINDING %s\n", m_tally.findings.back().c_str());
		}
		else if (!m_quiet)
		{
			std::printf("%s: %s%s\n", done.label.c_str(), (WEXITSTATUS(status) == CHILD_REFUSED) ? "refused: " : "ran", why.c_str());
		}
		std::fflush(stdout);
		std::remove(done.errfile.c_str());
		std::remove((done.errfile + ".why").c_str());
	}

	state_machine &m_machine;
	int const m_jobs;
	bool const m_quiet;
	vorn_test::scratch_folder m_scratch;
	unsigned long m_serial = 0;
	std::map<pid_t, child> m_running;
	tally m_tally;
};

[[maybe_unused]] std::string hex_of(u64 value)
{
	char text[24];
	std::snprintf(text, sizeof(text), "0x%llx", static_cast<unsigned long long>(value));
	return text;
}

// bytes written over the state's body from an offset the first four give
std::vector<u8> overwritten(std::vector<u8> const &base, u8 const *data, std::size_t size)
{
	std::vector<u8> state = base;
	std::size_t const body = state.size() - save_state_registry::HEADER_SIZE;
	if (size < 4 || body == 0)
		return state;
	std::size_t const at = save_state_registry::HEADER_SIZE + (std::size_t(data[0]) | (std::size_t(data[1]) << 8) | (std::size_t(data[2]) << 16) | (std::size_t(data[3]) << 24)) % body;
	std::size_t const count = std::min(size - 4, state.size() - at);
	std::memcpy(state.data() + at, data + 4, count);
	return state;
}

} // anonymous namespace


#if defined(VORN_LIBFUZZER)

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	static quiet_output quiet;
	static state_machine machine;
	std::string reason;
	int const code = machine.load_and_run(overwritten(machine.base(), data, size), reason);
	if (code == CHILD_STUCK || code == CHILD_FATAL)
	{
		std::fprintf(stderr, "state fuzz: %s %s\n", (code == CHILD_STUCK) ? "hang" : "fatal error after the load", reason.c_str());
		std::abort();
	}
	// the next input starts from the saved state again
	machine.load_and_run(machine.base(), reason);
	return 0;
}

#else

int main(int argc, char **argv)
{
	int jobs = 1;
	bool quiet_lines = false;
	int arg = 1;
	for ( ; arg < argc; ++arg)
	{
		if (!std::strcmp(argv[arg], "-j") && (arg + 1 < argc))
			jobs = std::max(1, std::atoi(argv[++arg]));
		else if (!std::strcmp(argv[arg], "-q"))
			quiet_lines = true;
		else
			break;
	}
	if (arg >= argc)
	{
		std::fprintf(stderr, "usage: %s [-j N] [-q] items [FIRST [COUNT]] | random N [SEED] | save FILE [NAME VALUE]... | list | FILE...\n", argv[0]);
		return 2;
	}

	quiet_output quiet;
	state_machine machine;
	case_runner runner(machine, jobs, quiet_lines);
	std::string const mode = argv[arg];
	unsigned long items_tried = 0;

	if (mode == "save" && (arg + 1 < argc))
	{
		std::vector<u8> state = machine.base();
		for (int i = arg + 2; i + 1 < argc; i += 2)
		{
			auto const found = std::find_if(machine.items().begin(), machine.items().end(), [&] (auto const &item) { return item.name == argv[i]; });
			if (found == machine.items().end())
			{
				std::fprintf(stderr, "no item %s\n", argv[i]);
				return 2;
			}
			u64 const value = std::strtoull(argv[i + 1], nullptr, 0);
			for (std::size_t at = 0; at + found->element_size <= found->length; at += found->element_size)
				put_value(state, found->offset + at, found->element_size, value);
		}
		try
		{
			machine.write_file(state, argv[arg + 1]);
		}
		catch (std::runtime_error const &err)
		{
			std::fprintf(stderr, "%s\n", err.what());
			return 1;
		}
		return 0;
	}
	if (mode == "list")
	{
		for (auto const &item : machine.items())
			std::printf("%zu %u %zu %s\n", item.offset, unsigned(item.element_size), item.length, item.name.c_str());
		return 0;
	}
	if (mode == "items")
	{
		std::size_t const first = (arg + 1 < argc) ? std::strtoul(argv[arg + 1], nullptr, 10) : 0;
		std::size_t const count = (arg + 2 < argc) ? std::strtoul(argv[arg + 2], nullptr, 10) : machine.items().size();
		for (std::size_t i = first; i < machine.items().size() && i < first + count; ++i)
		{
			auto const &item = machine.items()[i];
			if (item.length == 0 || item.element_size == 0)
				continue;
			++items_tried;
			for (boundary const &b : boundaries)
			{
				u64 const value = b.value(item.element_size);
				std::vector<u8> state = machine.base();
				for (std::size_t at = 0; at + item.element_size <= item.length; at += item.element_size)
					put_value(state, item.offset + at, item.element_size, value);
				runner.run(item.name + " = " + hex_of(value) + " (" + b.name + ")", state);
			}
		}
	}
	else if (mode == "random")
	{
		unsigned long const count = (arg + 1 < argc) ? std::strtoul(argv[arg + 1], nullptr, 10) : 100;
		std::mt19937_64 rng((arg + 2 < argc) ? std::strtoull(argv[arg + 2], nullptr, 10) : 12345);
		std::vector<u8> const file = machine.base_file();
		for (unsigned long n = 0; n < count; ++n)
		{
			if (n & 1)
			{
				// every other case is the state file cut short after its header
				std::vector<u8> cut = file;
				cut.resize(save_state_registry::HEADER_SIZE + rng() % (file.size() - save_state_registry::HEADER_SIZE));
				runner.run("state file cut to " + std::to_string(cut.size()) + " bytes", cut, true);
				continue;
			}
			std::vector<u8> state = machine.base();
			for (std::size_t i = save_state_registry::HEADER_SIZE; i < state.size(); ++i)
				state[i] = u8(rng());
			runner.run("random body " + std::to_string(n), state);
		}
	}
	else
	{
		for (int i = arg; i < argc; ++i)
		{
			std::string const bytes = vorn_test::read_file(argv[i]);
			runner.run(argv[i], overwritten(machine.base(), reinterpret_cast<u8 const *>(bytes.data()), bytes.size()));
		}
	}
	runner.finish();

	tally const &t = runner.result();
	std::printf("items %lu, states tried %lu, refused %lu, ran %lu, findings %zu\n", items_tried, t.tried, t.refused, t.ran, t.findings.size());
	for (std::string const &f : t.findings)
		std::printf("  %s\n", f.c_str());
	return t.findings.empty() ? 0 : 1;
}

#endif
