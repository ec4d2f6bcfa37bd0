// Host files on POSIX: regular files through positioned reads and writes,
// FIFOs and device nodes as streams, and the opening of every kind of host
// file by path.

#include "osdcore.h"
#include "osdentry.h"
#include "osdfile.h"
#include "osdlib.h"
#include "osdsocket.h"
#include "posix/posixfile.h"

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#if defined(__linux__)
#include <sys/xattr.h>
#endif
#include <unistd.h>

namespace {

// One open file descriptor.  Regular files and block devices are read and
// written at offsets; FIFOs, character devices and sockets have no position,
// so the offset is ignored there.
class posix_file final : public osd_file
{
public:
	// what an open for writing made: the file it created (a new file, or
	// the replacement written beside the file it replaces), known by its
	// device and inode so that a removal never takes another file of that
	// name
	struct made_file
	{
		std::string path;
		std::string replaced; // empty unless path is a replacement
		dev_t dev = 0;
		ino_t ino = 0;
	};

	posix_file(int fd, bool stream) noexcept : m_fd(fd), m_stream(stream) { }
	~posix_file() override
	{
		if (!m_made.replaced.empty())
			take_replaced_name();
		if (m_fd >= 0)
			::close(m_fd);
	}

	// takes what the open made; a replacement takes the replaced file's
	// name at an exit at once as well, after the exit's completions of the
	// file (a recording's lengths), which write through the descriptor
	void set_made(made_file &&made)
	{
		m_made = std::move(made);
		if (!m_made.replaced.empty())
		{
			m_settled = std::make_shared<bool>(false);
			m_rename.set([from = m_made.path, to = m_made.replaced, settled = m_settled] ()
			{
				if (!*settled)
					osd_settle_beside(from, to, false);
				*settled = true;
			});
		}
	}

	int descriptor() const noexcept { return m_fd; }

	// the descriptor, which the caller takes over: this object closes it
	// no more
	int release() noexcept
	{
		int const fd = m_fd;
		m_fd = -1;
		return fd;
	}

	// written in place over a regular file that was there: a failure
	// leaves what reached it, and says so
	void set_written_over(std::string const &path) { m_written_over = path; }

	void discard(bool keep_new) noexcept override
	{
		if (m_fd >= 0)
			::close(m_fd);
		m_fd = -1;
		m_failure = std::errc::bad_file_descriptor;
		try
		{
			bool kept = false;
			{
				auto const held = osd_exit_action::hold();
				if (!m_settled || !*m_settled)
				{
					m_rename.clear();
					if (!m_made.replaced.empty() || !keep_new)
						remove_made();
					kept = !m_made.replaced.empty();
				}
			}
			if (kept)
				say(m_made.replaced + " still holds what it held: the new output was not kept\n");
			else if (!m_written_over.empty())
				say(m_written_over + " holds what reached it of the new output: it was written in place, and what it held is gone\n");
		}
		catch (...)
		{
		}
		m_made = made_file();
		m_written_over.clear();
	}

	std::error_condition read_at(void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		actual = 0;
		auto *dest = static_cast<char *>(buffer);
		if (m_fd < 0)
			return m_failure;
		if (m_stream)
		{
			// take whatever is waiting without waiting for more, so that a
			// device polling a FIFO or a serial line does not stall the
			// machine
			for (;;)
			{
				pollfd pfd{ m_fd, POLLIN, 0 };
				int const ready = ::poll(&pfd, 1, 0);
				if (ready < 0 && errno == EINTR)
					continue;
				if (ready < 0)
					return osd_posix::last_error();
				if (!ready)
					return std::error_condition();
				ssize_t const got = ::read(m_fd, dest, length);
				if (got >= 0)
				{
					actual = std::uint32_t(got);
					return std::error_condition();
				}
				if (errno == EAGAIN || errno == EWOULDBLOCK)
					return std::error_condition();
				if (errno != EINTR)
					return osd_posix::last_error();
			}
		}

		// positioned reads only come up short at the end of the file or
		// when a signal arrives; keep going until one of those is certain
		while (actual < length)
		{
			if (offset + actual > std::uint64_t(INT64_MAX))
				return std::error_condition(); // beyond any possible end
			ssize_t const got = ::pread(m_fd, dest + actual, length - actual, off_t(offset + actual));
			if (got < 0)
			{
				if (errno == EINTR)
					continue;
				return osd_posix::last_error();
			}
			if (got == 0)
				break;
			actual += std::uint32_t(got);
		}
		return std::error_condition();
	}

	std::error_condition write_at(const void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		actual = 0;
		if (m_stream)
			return write_stream(static_cast<const char *>(buffer), length, actual);

		auto const *src = static_cast<const char *>(buffer);
		while (actual < length)
		{
			if (offset + actual > std::uint64_t(INT64_MAX))
				return std::error_condition(std::errc::file_too_large);
			ssize_t const done = ::pwrite(m_fd, src + actual, length - actual, off_t(offset + actual));
			if (done < 0)
			{
				if (errno == EINTR)
					continue;
				return osd_posix::last_error();
			}
			if (done == 0)
				return std::error_condition(std::errc::io_error); // the host took nothing: the data is not written
			actual += std::uint32_t(done);
		}
		return std::error_condition();
	}

	std::error_condition set_length(std::uint64_t length) noexcept override
	{
		if (length > std::uint64_t(INT64_MAX))
			return std::error_condition(std::errc::file_too_large);
		while (::ftruncate(m_fd, off_t(length)) < 0)
		{
			if (errno != EINTR)
				return osd_posix::last_error();
		}
		return std::error_condition();
	}

	std::error_condition flush_buffers() noexcept override
	{
		// every write has already gone to the host
		return std::error_condition();
	}

	bool is_stream() const noexcept override { return m_stream; }

	std::error_condition reserve(std::uint64_t length) noexcept override
	{
		if (m_fd < 0)
			return m_failure;
		if (length > std::uint64_t(INT64_MAX))
			return std::error_condition(std::errc::file_too_large);
		struct stat st;
		if (::fstat(m_fd, &st) < 0)
			return osd_posix::last_error();
		if (!S_ISREG(st.st_mode))
			return std::error_condition();
#if defined(__linux__)
		// the blocks are the file's from now on, its length and bytes as
		// they were.  Also where the length is not above the file's: a
		// sparse file's holes have no blocks yet, and the file's own ones
		// cost nothing to ask for again
		int done;
		while (((done = ::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, 0, off_t(length))) < 0) && (errno == EINTR))
			;
		if (done == 0)
			return std::error_condition();
		if ((errno != EOPNOTSUPP) && (errno != ENOSYS))
			return osd_errno_condition(errno);
#endif
		// a file system that cannot set blocks aside: the free room must
		// hold what the file grows by
		struct statvfs vfs;
		if (::fstatvfs(m_fd, &vfs) < 0)
			return std::error_condition();
		std::uint64_t const room = std::uint64_t(vfs.f_bavail) * std::uint64_t(vfs.f_frsize);
		std::uint64_t const held = std::uint64_t(st.st_blocks) * 512;
		if ((length > held) && (length - held > room))
			return std::error_condition(std::errc::no_space_on_device);
		return std::error_condition();
	}

private:
	// A stream's descriptor never blocks: what the reader has no room for
	// yet waits for room for as long as the reader goes on taking something
	// within OSD_STREAM_READER_PATIENCE, so that a reader that pauses, starts
	// late or is slowed by a loaded host gets every byte.  Any byte the
	// reader takes is progress, also one that leaves no room for the next
	// piece yet (a pipe's page read in part: a piece of up to PIPE_BUF bytes
	// goes in whole or not at all).  A reader that takes nothing for that
	// long loses the stream: it is closed, so that the reader sees its end,
	// and the machine goes on without it.  Once the program is exiting
	// (osd_exit_watched) the write waits only while the reader goes on
	// taking something: one that took nothing for OSD_STREAM_EXIT_PATIENCE
	// is given up.
	std::error_condition write_stream(const char *src, std::uint32_t length, std::uint32_t &actual) noexcept
	{
		using clock = std::chrono::steady_clock;
		constexpr std::chrono::milliseconds PROGRESS_STEP{ 100 };
		if (m_fd < 0)
			return m_failure;
		// the moment the reader last took something
		auto progress = clock::now();
		std::optional<osd_exit_output_wait> reading;
		long unread = -1;
		while (actual < length)
		{
			ssize_t const done = ::write(m_fd, src + actual, length - actual);
			if (done > 0)
			{
				actual += std::uint32_t(done);
				progress = clock::now();
				unread = -1;
				continue;
			}
			if (done == 0)
				return std::error_condition(std::errc::io_error); // the host took nothing: the data is not written
			if (errno == EINTR)
				continue;
			if (errno != EAGAIN && errno != EWOULDBLOCK)
				return osd_posix::last_error();

			// wait in steps, each looking at what the reader took
			long const now_unread = osd_posix::unread_bytes(m_fd);
			if ((unread >= 0) && (now_unread >= 0) && (now_unread < unread))
				progress = clock::now();
			unread = now_unread;
			bool const exiting = osd_exit_watched();
			auto const deadline = progress + (exiting ? OSD_STREAM_EXIT_PATIENCE : OSD_STREAM_READER_PATIENCE);
			auto const now = clock::now();
			if (now >= deadline)
				return give_up(osd_stream_error(exiting ? osd_stream_fault::EXITING : osd_stream_fault::READER_IDLE));
			if (exiting)
			{
				// a reader that reads holds the exit's bounds
				if (!reading)
					reading.emplace();
				pollfd pfd{ m_fd, POLLOUT, 0 };
				auto const wait = std::min<clock::duration>(deadline - now, std::chrono::milliseconds(10));
				::poll(&pfd, 1, int(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
				continue;
			}
			// room, the deadline's step, or an exit that begins: each looks again
			osd_posix::wait_for_room(m_fd, std::min(deadline, now + PROGRESS_STEP));
		}
		return std::error_condition();
	}

	std::error_condition give_up(std::error_condition const &err) noexcept
	{
		m_failure = err;
		::close(m_fd);
		m_fd = -1;
		return err;
	}

	// removes the file this open made, if the path still names it
	void remove_made() noexcept
	{
		struct stat st;
		if (!m_made.path.empty() && (::lstat(m_made.path.c_str(), &st) == 0) && S_ISREG(st.st_mode)
				&& (st.st_dev == m_made.dev) && (st.st_ino == m_made.ino))
			::unlink(m_made.path.c_str());
	}

	// the replacement, complete, takes the name of the file it replaces
	// (renamed over it, or its bytes copied in where the host refuses the
	// rename); one that cannot says what the file holds then
	void take_replaced_name() noexcept
	{
		try
		{
			osd_settle_outcome outcome;
			{
				auto const held = osd_exit_action::hold();
				// an exit at once may have settled it already
				if (!m_settled || !*m_settled)
					outcome = osd_settle_beside(m_made.path, m_made.replaced, false);
				if (m_settled)
					*m_settled = true;
				m_rename.clear();
			}
			if (outcome.error)
			{
				say("Error: " + m_made.replaced + " was not replaced: " + osd_settle_failure_text(outcome) + "\n");
				osd_output_given_up();
			}
		}
		catch (...)
		{
		}
	}

	// what a file that was there holds after a failure, said so that the
	// failure's own line is not read as the loss of that file
	static void say(std::string const &text) noexcept
	{
		try
		{
			if (osd_output *const top = osd_output::top_handler())
				top->write_channel_text(OSD_OUTPUT_CHANNEL_ERROR, text);
		}
		catch (...)
		{
		}
	}

	int m_fd;
	bool const m_stream;
	std::error_condition m_failure;
	made_file m_made;
	std::string m_written_over;
	// whether the replacement has been settled (renamed or copied in), by
	// the close or an exit at once; set under the exit's hold
	std::shared_ptr<bool> m_settled;
	osd_exit_action m_rename;
};


// Makes every missing directory leading up to the last component of the
// path, from the root down.
std::error_condition create_parent_folders(std::string const &path) noexcept
{
	std::string::size_type const last = path.rfind('/');
	if (last == std::string::npos || last == 0)
		return std::error_condition(std::errc::no_such_file_or_directory);

	std::string prefix;
	prefix.reserve(last);
	for (std::string::size_type pos = 0; pos < last; )
	{
		std::string::size_type next = path.find('/', pos + 1);
		if (next == std::string::npos || next > last)
			next = last;
		prefix.assign(path, 0, next);
		pos = next;
		if (prefix.empty() || prefix.back() == '/')
			continue; // leading or doubled separators
		if (::mkdir(prefix.c_str(), 0777) < 0 && errno != EEXIST)
			return osd_posix::last_error();
	}
	return std::error_condition();
}

// Whether the host's rule for links would refuse to follow this one: a
// link in a sticky folder every user may write is followed only by its
// owner, or when the folder's owner owns it too.
bool planted_link(std::string const &link, struct stat const &st) noexcept
{
	std::string::size_type const slash = link.rfind('/');
	std::string const folder = (slash == std::string::npos) ? std::string(".") : (slash == 0) ? std::string("/") : link.substr(0, slash);
	struct stat held;
	if (::stat(folder.c_str(), &held) < 0)
		return false;
	return (held.st_mode & S_ISVTX) && (held.st_mode & S_IWOTH) && (st.st_uid != ::geteuid()) && (st.st_uid != held.st_uid);
}

// What a walk of a path (walk_links) found.
struct link_walk
{
	enum class end
	{
		FOUND,    // what the path names is there: st
		MISSING,  // a part is not there: resolved is where it would be
		UNKNOWN,  // a part could not be looked at (a plain file or a folder the runner may not search on the way), or a link not read
		LOOP,     // more links than the host follows
		PLANTED,  // a link another user planted in a sticky folder (when judged)
		OUTPUT    // one of the host's names of descriptor 1 (when looked for)
	};

	end how = end::UNKNOWN;
	// the path with what each link names in its place (FOUND, MISSING):
	// the way the host takes, with no link on it
	std::string resolved;
	struct stat st {};
	// the name's own last part was a link, followed
	bool last_linked = false;
};

// Walks the path a part at a time as the host resolves it: each link (a
// folder's on the way as well as the last part's, and those inside what a
// link names) is read and what it names takes its place in the rest of
// the path, up to the 40 links the host follows.  With `judge_planted`, a
// link the rule above refuses ends the walk there (PLANTED); with
// `find_output`, so does a name of descriptor 1 (/dev/stdout, /dev/fd/1,
// /proc/self/fd/1 and the process's own), before it is looked at: what
// the descriptor holds then is standard output's, also once it is closed.
link_walk walk_links(std::string const &path, bool judge_planted, bool find_output)
{
	link_walk walk;
	std::string const own = find_output ? ("/proc/" + std::to_string(::getpid()) + "/fd/1") : std::string();
	auto const is_output = [&own, find_output] (std::string const &name)
	{
		return find_output && ((name == "/dev/stdout") || (name == "/dev/fd/1") || (name == "/proc/self/fd/1") || (name == "/proc/thread-self/fd/1")
				|| (name == own));
	};
	if (is_output(path))
	{
		walk.how = link_walk::end::OUTPUT;
		return walk;
	}

	// the parts still to walk, the next one last
	std::vector<std::string> parts;
	auto const push_parts = [&parts] (std::string const &text)
	{
		std::vector<std::string> ahead;
		for (std::string::size_type pos = 0; pos < text.size(); )
		{
			std::string::size_type end = text.find('/', pos);
			if (end == std::string::npos)
				end = text.size();
			if ((end > pos) && (text.compare(pos, end - pos, ".") != 0))
				ahead.emplace_back(text, pos, end - pos);
			pos = end + 1;
		}
		parts.insert(parts.end(), ahead.rbegin(), ahead.rend());
	};
	push_parts(path);
	// the way so far, with no link on it ("" the working folder)
	std::string walked = osd_path_is_rooted(path) ? "/" : "";
	bool looked = false;
	for (int links = 0; !parts.empty(); )
	{
		std::string const part = std::move(parts.back());
		parts.pop_back();
		bool const last = parts.empty();
		std::string::size_type const slash = walked.rfind('/');
		std::string const tail = (slash == std::string::npos) ? walked : walked.substr(slash + 1);
		if ((part == "..") && !tail.empty() && (tail != ".."))
		{
			// the way has no link on it, so its parent is its text's
			walked.erase((slash == std::string::npos) ? 0 : (slash == 0) ? 1 : slash);
			looked = false;
			continue;
		}
		std::string const next = walked.empty() ? part : (walked.back() == '/') ? (walked + part) : (walked + "/" + part);
		if (is_output(next))
		{
			walk.how = link_walk::end::OUTPUT;
			return walk;
		}
		if (::lstat(next.c_str(), &walk.st) < 0)
		{
			if (errno != ENOENT)
				return walk;
			// where the rest would be
			walk.how = link_walk::end::MISSING;
			walk.resolved = next;
			for (auto ahead = parts.rbegin(); ahead != parts.rend(); ++ahead)
				walk.resolved += "/" + *ahead;
			return walk;
		}
		if (!S_ISLNK(walk.st.st_mode))
		{
			walked = next;
			looked = true;
			continue;
		}
		if (judge_planted && planted_link(next, walk.st))
		{
			walk.how = link_walk::end::PLANTED;
			return walk;
		}
		// as many as the host follows
		if (++links > 40)
		{
			walk.how = link_walk::end::LOOP;
			return walk;
		}
		std::string named(std::size_t(walk.st.st_size ? walk.st.st_size : 255) + 1, '\0');
		ssize_t const length = ::readlink(next.c_str(), named.data(), named.size());
		if ((length <= 0) || (std::size_t(length) >= named.size()))
			return walk;
		named.resize(std::size_t(length));
		if (last)
			walk.last_linked = true;
		if (named.front() == '/')
			walked = "/";
		push_parts(named);
		looked = false;
	}
	// (a path of no parts, or one that ends going up, names the way itself)
	if (!looked && (::lstat(walked.empty() ? "." : walked.c_str(), &walk.st) < 0))
		return walk;
	walk.how = link_walk::end::FOUND;
	walk.resolved = walked.empty() ? std::string(".") : walked;
	return walk;
}

bool is_pipe_path(std::string_view path) noexcept
{
	return path.substr(0, OSD_PIPE_PREFIX.size()) == OSD_PIPE_PREFIX;
}

// Says once that the open of a FIFO waits for its reader, so that a run
// that seems to hang tells what it waits for.
void say_waiting_for_reader(std::string const &name, std::chrono::seconds wait) noexcept
{
	osd_output *const top = osd_output::top_handler();
	if (!top)
		return;
	try
	{
		top->write_channel_text(OSD_OUTPUT_CHANNEL_WARNING,
				"waiting up to " + std::to_string(wait.count()) + " s for a reader of " + name + "\n");
	}
	catch (...)
	{
	}
}

// Standard output as the program found it.  Once one of the outputs is
// standard output, descriptor 1 is standard error's file (the console's
// text goes there), so "/dev/stdout" names standard error from then on: the
// original is held apart, and every output that names it gets a descriptor
// of its own on that file.
class standard_output
{
public:
	// whether a path is standard output: its name or a link to it
	// (/dev/stdout, /dev/fd/1, /proc/self/fd/1), which `reaches` says (a
	// walk that found one of those names, walk_links), or the very file
	// standard output writes to (a redirection's file, a FIFO it was
	// given).  A device node (a terminal, /dev/null) is left out: it is
	// opened by its own name as any device is.
	bool named_by(std::string const &name, bool reaches) noexcept
	{
		std::lock_guard const guard(m_lock);
		take_note();
		if (m_known && S_ISCHR(m_mode))
			return false;
		// closed at the start, its names are still standard output's:
		// whatever file takes descriptor 1 later is another's
		if (reaches)
			return true;
		if (!m_known)
			return false;
		struct stat st;
		return (::stat(name.c_str(), &st) == 0) && (st.st_dev == m_dev) && (st.st_ino == m_ino);
	}

	// a new descriptor on standard output's file, from the one held apart;
	// for a stream non-blocking, as every opened stream is, and for a
	// regular file emptied when the output is made anew (unless the shell
	// opened it to append), so that it gets what a file of its own would
	int open(std::uint32_t openflags, std::error_condition &err, bool &appending) noexcept
	{
		appending = false;
		std::lock_guard const guard(m_lock);
		take_note();
		if (!m_known)
		{
			// standard output was closed when the program started
			err = std::errc::bad_file_descriptor;
			return -1;
		}
		if (m_held < 0)
			m_held = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
		int const fd = (m_held < 0) ? -1 : ::fcntl(m_held, F_DUPFD_CLOEXEC, 3);
		if (fd < 0)
		{
			err = osd_posix::last_error();
			return -1;
		}
		int const status = ::fcntl(fd, F_GETFL);
		if (S_ISREG(m_mode))
		{
			appending = (status >= 0) && (status & O_APPEND);
			if ((openflags & OPEN_FLAG_MAKE_FILE) && (status >= 0) && !(status & O_APPEND) && (::ftruncate(fd, 0) < 0))
			{
				err = osd_posix::last_error();
				::close(fd);
				return -1;
			}
		}
		else if (status >= 0)
		{
			::fcntl(fd, F_SETFL, status | O_NONBLOCK);
		}
		return fd;
	}

	// what descriptor 1 is at the program's start
	void note() noexcept
	{
		std::lock_guard const guard(m_lock);
		take_note();
	}

private:
	// what descriptor 1 is at the first look, before any output took it
	void take_note() noexcept
	{
		if (m_looked)
			return;
		m_looked = true;
		struct stat st;
		if (::fstat(STDOUT_FILENO, &st) < 0)
			return;
		m_known = true;
		m_dev = st.st_dev;
		m_ino = st.st_ino;
		m_mode = st.st_mode;
	}

	std::mutex m_lock;
	bool m_looked = false;
	bool m_known = false;
	dev_t m_dev = 0;
	ino_t m_ino = 0;
	mode_t m_mode = 0;
	int m_held = -1;
};

standard_output &program_output() noexcept
{
	static standard_output output;
	return output;
}

// Opens a path, waiting for the reader of a FIFO opened only for writing:
// the host refuses such an open while nobody reads ("No such device or
// address"), so it is tried again every hundredth of a second for
// OSD_STREAM_READER_PATIENCE; once the program is exiting, for no more
// than OSD_STREAM_EXIT_PATIENCE from then (a file opened on the way out, a
// burn-in image, waits that long for its reader, within the exit's
// bounds).
int open_for_reader(std::string const &name, int flags, std::error_condition &err) noexcept
{
	using clock = std::chrono::steady_clock;
	auto const deadline = clock::now() + OSD_STREAM_READER_PATIENCE;
	// when the wait first saw the program exiting
	auto exiting_since = clock::time_point::max();
	bool said = false;
	for (;;)
	{
		int const fd = ::open(name.c_str(), flags, 0666);
		if (fd >= 0)
			return fd;
		if (errno == EINTR)
			continue;
		err = osd_posix::last_error();
		if ((errno != ENXIO) || ((flags & O_ACCMODE) != O_WRONLY))
			return -1;
		struct stat st;
		if ((::stat(name.c_str(), &st) < 0) || !S_ISFIFO(st.st_mode))
			return -1;
		auto const now = clock::now();
		if ((exiting_since == clock::time_point::max()) && osd_exit_watched())
			exiting_since = now;
		if ((exiting_since != clock::time_point::max()) && (now - exiting_since >= OSD_STREAM_EXIT_PATIENCE))
		{
			err = osd_stream_error(osd_stream_fault::EXIT_NO_READER);
			return -1;
		}
		if (now >= deadline)
		{
			err = osd_stream_error(osd_stream_fault::NO_READER);
			return -1;
		}
		if (!said)
			say_waiting_for_reader(name, (exiting_since == clock::time_point::max()) ? OSD_STREAM_READER_PATIENCE : OSD_STREAM_EXIT_PATIENCE);
		said = true;
		::poll(nullptr, 0, 10);
	}
}

// Creates the file of an output when nothing has the name yet (or the
// file a link there names, which names nothing yet), so that the file is
// known as this open's own (a failure removes it, and nothing else); with
// OPEN_FLAG_REPLACE_WHOLE, a regular file that is there gets its
// replacement beside it instead where a rename keeps what a write in place
// keeps (osd_judge_replacement; the file a link names: the link stays),
// made by osd_make_beside, so that another run's sweep leaves it.  -1 and
// no error when neither applies (a device, a FIFO, a folder, a link to
// standard output, a file only a write in place keeps, a path with a
// missing folder on the way): the ordinary open follows, and says what it
// finds; written_over then names a regular file it writes in place.  A
// link another user planted in a sticky folder, the name's or a folder's
// on the way, is refused; `walk` is the path's (walk_links, judging
// planted links and finding standard output's names), made by the
// caller.  The hold keeps an exit at once out until the replacement's
// rename is set.
osd_replacement judge_walked(std::string const &path, link_walk const &walk, std::string &target) noexcept;

int create_new(std::string const &name, int flags, std::uint32_t openflags, link_walk walk, posix_file::made_file &made, std::string &written_over,
		osd_exit_action::hold_lock &held, std::error_condition &err) noexcept
{
	try
	{
		// nothing is made or opened through a link another user planted, on
		// the name or on the way to it; nothing is made for standard output
		// (or a link to it), which is written as it is
		int const creating = (flags & ~O_TRUNC) | O_CREAT | O_EXCL;
		std::string path = name;
		bool through_link = false;
		for (bool folders_made = false; ; )
		{
			if (walk.how == link_walk::end::PLANTED)
			{
				err = osd_planted_link_error();
				return -1;
			}
			if (walk.how == link_walk::end::OUTPUT)
				return -1;
			int const fd = ::open(path.c_str(), creating, 0666);
			if (fd >= 0)
			{
				made.path = path;
				return fd;
			}
			if (errno == EINTR)
				continue;
			if ((errno == ENOENT) && !folders_made && (openflags & OPEN_FLAG_MAKE_FOLDERS))
			{
				folders_made = true;
				if (create_parent_folders(path))
					return -1;
				continue;
			}
			if ((errno != EEXIST) || through_link)
				return -1;
			// the name is there: a link that names nothing yet (the walk
			// says where its file is made), or what another made meanwhile,
			// which is judged as it is now
			if ((walk.how == link_walk::end::MISSING) && !walk.last_linked)
			{
				walk = walk_links(name, true, true);
				if ((walk.how == link_walk::end::PLANTED) || (walk.how == link_walk::end::OUTPUT))
					continue;
			}
			std::string target;
			osd_replacement const judged = judge_walked(name, walk, target);
			if ((judged == osd_replacement::NEW) && (target != name))
			{
				// a link that names nothing yet: its file is made
				path = target;
				through_link = true;
				continue;
			}
			if (!(openflags & OPEN_FLAG_REPLACE_WHOLE) || (judged != osd_replacement::RENAME))
			{
				// a write in place opens the file there under the exit's
				// hold, as a replacement is made: once an exit at once has
				// begun, nothing more is cut
				if ((judged == osd_replacement::IN_PLACE) || (judged == osd_replacement::RENAME))
				{
					written_over = target;
					held = osd_exit_action::hold();
				}
				return -1;
			}
			held = osd_exit_action::hold();
			osd_file::ptr beside;
			std::string beside_path;
			if (std::error_condition const made_beside = osd_make_beside(target, beside, beside_path))
			{
				// the folder refuses it: a write in place, as before, still
				// under the hold
				if (osd_beside_means_in_place(made_beside))
				{
					written_over = target;
					return -1;
				}
				held.unlock();
				// the file there is untouched
				err = (made_beside == osd_beside_held_error(false)) ? osd_beside_held_error(true) : made_beside;
				return -1;
			}
			made.path = beside_path;
			made.replaced = target;
			// the descriptor carries the lock: held until the file is settled
			return static_cast<posix_file &>(*beside).release();
		}
	}
	catch (std::bad_alloc const &)
	{
		err = std::errc::not_enough_memory;
		return -1;
	}
}

} // anonymous namespace


osd_posix::room_wait osd_posix::wait_for_room(int fd, std::chrono::steady_clock::time_point deadline) noexcept
{
	constexpr std::chrono::milliseconds STEP{ 100 };
	for (;;)
	{
		if (osd_exit_underway())
			return room_wait::EXITING;
		auto const now = std::chrono::steady_clock::now();
		if (now >= deadline)
			return room_wait::TIMED_OUT;
		auto wait = STEP;
		if (deadline - now < STEP)
			wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
		pollfd pfd{ fd, POLLOUT, 0 };
		int const ready = ::poll(&pfd, 1, int(wait.count()));
		if (ready > 0)
			return room_wait::READY; // room, or a failure the write reports
		if ((ready < 0) && (errno != EINTR))
			return room_wait::READY;
	}
}


long osd_posix::unread_bytes(int fd) noexcept
{
	struct stat st;
	if (::fstat(fd, &st) != 0)
		return -1;
	int count = 0;
	if (S_ISFIFO(st.st_mode) && (::ioctl(fd, FIONREAD, &count) == 0))
		return count;
	if (S_ISSOCK(st.st_mode) && (::ioctl(fd, TIOCOUTQ, &count) == 0))
		return count;
	return -1;
}


bool osd_is_stream_path(std::string_view path) noexcept
{
	return osd_is_socket_path(path) || is_pipe_path(path);
}


std::error_condition osd_errno_condition(int err) noexcept
{
	switch (err)
	{
	case 0:
		return std::error_condition();
	case EPERM:
		return std::error_condition(std::errc::permission_denied);
	case EDQUOT:
		return std::error_condition(std::errc::no_space_on_device);
	default:
		// host error numbers are the generic category's own values
		return std::error_condition(err, std::generic_category());
	}
}

std::string osd_error_text(std::error_condition const &err)
{
	// the C library has a text for every number it gives
	return err.message();
}


namespace {

// A lock of flock's kind: it belongs to the descriptor's open file, not to
// the process, so a second descriptor on the file, in this process or
// another, does not get it while this one is open, and closing another
// descriptor on the file leaves it held.
class posix_file_lock final : public osd_file_lock
{
public:
	explicit posix_file_lock(int fd) noexcept : m_fd(fd) { }
	~posix_file_lock() override { ::close(m_fd); }

private:
	int const m_fd;
};

// An exclusive lock on the descriptor's file, taken without waiting
// (resource_unavailable_try_again when another descriptor holds it), and
// the name still that file's: it may have been removed or given to another
// file between the file's opening or making and the lock
std::error_condition lock_at_name(int fd, std::string const &path) noexcept
{
	int locked;
	do
		locked = ::flock(fd, LOCK_EX | LOCK_NB);
	while ((locked < 0) && (errno == EINTR));
	if (locked < 0)
		return osd_errno_condition((errno == EWOULDBLOCK) ? EAGAIN : errno);
	struct stat held, named;
	if ((::fstat(fd, &held) < 0) || (::lstat(path.c_str(), &named) < 0) || (held.st_dev != named.st_dev) || (held.st_ino != named.st_ino))
		return std::errc::no_such_file_or_directory;
	return std::error_condition();
}

// The lock on the descriptor, held by lock from now on; the descriptor is
// closed when there is no memory for it
std::error_condition hold_lock(int fd, osd_file_lock::ptr &lock) noexcept
{
	osd_file_lock::ptr result(new (std::nothrow) posix_file_lock(fd));
	if (!result)
	{
		::close(fd);
		return std::errc::not_enough_memory;
	}
	lock = std::move(result);
	return std::error_condition();
}

} // anonymous namespace

std::error_condition osd_file_lock::take(std::string const &path, ptr &lock) noexcept
{
	// read only and not followed through a link: the lock is taken on the
	// file of the name itself, and opening it waits for nothing
	int const fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0)
		return osd_errno_condition(errno);
	if (std::error_condition const err = lock_at_name(fd, path))
	{
		::close(fd);
		return err;
	}
	return hold_lock(fd, lock);
}

std::error_condition osd_file_lock::keep(osd_file::ptr &file, ptr &lock) noexcept
{
	// the descriptor made holds the lock itself
	int const fd = static_cast<posix_file &>(*file).release();
	file.reset();
	return hold_lock(fd, lock);
}

std::error_condition osd_lock_made(osd_file &file, std::string const &path) noexcept
{
	// another run's sweep may have removed the name between its creation
	// and the lock
	return lock_at_name(static_cast<posix_file &>(file).descriptor(), path);
}

std::error_condition osd_delete_file(std::string_view path) noexcept
{
	std::string const name(path);
	if (::unlink(name.c_str()) < 0)
		return osd_errno_condition(errno);
	return std::error_condition();
}

bool osd_path_is_rooted(std::string_view path) noexcept
{
	return !path.empty() && path.front() == '/';
}

void osd_note_standard_output() noexcept
{
	program_output().note();
}

bool osd_names_standard_output(std::string_view path) noexcept
{
	try
	{
		std::string const name = osd_expand_environment(path);
		if (osd_is_stream_path(name) || (name.find('\0') != std::string::npos))
			return false;
		return program_output().named_by(name, walk_links(name, false, true).how == link_walk::end::OUTPUT);
	}
	catch (...)
	{
		return false;
	}
}


std::error_condition osd_file::open_path(std::string_view path, std::uint32_t openflags, ptr &file, std::uint64_t &filesize) noexcept
{
	// "$NAME" references come from the environment
	std::string expanded;
	try
	{
		expanded = osd_expand_environment(path);
	}
	catch (std::bad_alloc const &)
	{
		return std::error_condition(std::errc::not_enough_memory);
	}
	path = expanded;

	if (osd_is_socket_path(path))
		return osd_open_socket_path(path, openflags, file, filesize);
	if (is_pipe_path(path))
		return osd_posix::open_pipe(path.substr(OSD_PIPE_PREFIX.size()), openflags, file, filesize);

	// opening a FIFO or a terminal must not wait for the other side
	int flags = O_CLOEXEC | O_NONBLOCK;
	if (openflags & OPEN_FLAG_FOR_WRITE)
	{
		flags |= (openflags & OPEN_FLAG_FOR_READ) ? O_RDWR : O_WRONLY;
		if (openflags & OPEN_FLAG_MAKE_FILE)
			flags |= O_CREAT | O_TRUNC;
	}
	else if (openflags & OPEN_FLAG_FOR_READ)
	{
		flags |= O_RDONLY;
	}
	else
	{
		return std::error_condition(std::errc::invalid_argument);
	}

	try
	{
		std::string const name(path);
		if (name.find('\0') != std::string::npos)
			return std::error_condition(std::errc::invalid_argument);

		// an output that is standard output writes there, and carries
		// nothing else: the console's text goes to standard error from now
		// on
		// one walk of the path for an output: what it reaches (standard
		// output), and for a file to be made the links on the way and what
		// is there.  A planted link on the way leaves what it reaches unknown
		link_walk walk;
		if (openflags & OPEN_FLAG_FOR_WRITE)
			walk = walk_links(name, (openflags & OPEN_FLAG_MAKE_FILE) != 0, true);
		bool const to_output = (openflags & OPEN_FLAG_FOR_WRITE) && program_output().named_by(name, walk.how == link_walk::end::OUTPUT);
		bool appending = false;
		std::error_condition openerr;
		posix_file::made_file made;
		std::string written_over;
		osd_exit_action::hold_lock held;
		int fd = -1;
		if (to_output)
		{
			fd = program_output().open(openflags, openerr, appending);
			if (fd >= 0)
				osd_console_output_taken();
		}
		else if (openflags & OPEN_FLAG_MAKE_FILE)
		{
			fd = create_new(name, flags, openflags, std::move(walk), made, written_over, held, openerr);
			if ((fd < 0) && openerr)
				return openerr;
		}
		if ((fd < 0) && !to_output)
			fd = open_for_reader(name, flags, openerr);
		if (fd < 0 && !to_output && errno == ENOENT && (openflags & OPEN_FLAG_MAKE_FILE) && (openflags & OPEN_FLAG_MAKE_FOLDERS))
		{
			std::error_condition const err = create_parent_folders(name);
			if (err)
				return err;
			fd = open_for_reader(name, flags, openerr);
		}
		if (fd < 0)
			return openerr;

		struct stat st;
		if (::fstat(fd, &st) < 0)
		{
			std::error_condition const err = osd_posix::last_error();
			::close(fd);
			return err;
		}
		if (S_ISDIR(st.st_mode))
		{
			::close(fd);
			return std::error_condition(std::errc::is_a_directory);
		}

		// a stream stays non-blocking: reads take what is waiting, writes
		// wait for room as long as the reader goes on reading.  Standard
		// output on a file the shell opened to append is written as a pipe
		// is: every write goes to its end, so nothing written can be
		// written over
		bool const stream = S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode) || appending;
		std::uint64_t size = 0;
		if (S_ISREG(st.st_mode) && !stream)
		{
			size = std::uint64_t(st.st_size);
		}
		else if (!stream)
		{
			off_t const end = ::lseek(fd, 0, SEEK_END);
			size = (end > 0) ? std::uint64_t(end) : 0;
		}

		std::unique_ptr<posix_file> result(new (std::nothrow) posix_file(fd, stream));
		if (!result)
		{
			::close(fd);
			if (!made.path.empty())
				::unlink(made.path.c_str());
			return std::error_condition(std::errc::not_enough_memory);
		}
		if (!made.path.empty())
		{
			made.dev = st.st_dev;
			made.ino = st.st_ino;
			result->set_made(std::move(made));
		}
		else if (!written_over.empty() && S_ISREG(st.st_mode) && !stream)
		{
			result->set_written_over(written_over);
		}
		file = std::move(result);
		filesize = size;
		return std::error_condition();
	}
	catch (std::bad_alloc const &)
	{
		return std::error_condition(std::errc::not_enough_memory);
	}
}


bool osd_planted_link_on_the_way(std::string const &path) noexcept
{
	try
	{
		return walk_links(path, true, false).how == link_walk::end::PLANTED;
	}
	catch (...)
	{
		// no memory to walk the path: it is not taken as the runner's
		return true;
	}
}

bool osd_names_null_device(std::string const &path) noexcept
{
	struct stat named, null;
	return (::stat(path.c_str(), &named) == 0) && S_ISCHR(named.st_mode)
			&& (::stat("/dev/null", &null) == 0) && S_ISCHR(null.st_mode) && (named.st_rdev == null.st_rdev);
}

namespace {

// Whether the file carries an access control list or an extended
// attribute, which a new file would not have.
bool has_attributes(std::string const &path) noexcept
{
#if defined(__linux__)
	ssize_t const listed = ::listxattr(path.c_str(), nullptr, 0);
	return listed > 0;
#else
	return false;
#endif
}

osd_replacement judge_walked(std::string const &path, link_walk const &walk, std::string &target) noexcept
{
	try
	{
		target = path;
		switch (walk.how)
		{
		case link_walk::end::PLANTED:
			return osd_replacement::PLANTED_LINK;
		case link_walk::end::MISSING:
			// a link of the name that names nothing yet names the file to
			// be made
			if (walk.last_linked)
				target = walk.resolved;
			return osd_replacement::NEW;
		case link_walk::end::LOOP:
			// the open says why
			return walk.last_linked ? osd_replacement::NOT_REGULAR : osd_replacement::IN_PLACE;
		case link_walk::end::UNKNOWN:
		case link_walk::end::OUTPUT:
			return osd_replacement::IN_PLACE;
		case link_walk::end::FOUND:
			break;
		}
		if (walk.last_linked)
		{
			// the file itself, by a name without links on the way
			target = walk.resolved;
			if (char *const resolved = ::realpath(target.c_str(), nullptr))
			{
				target = resolved;
				std::free(resolved);
			}
		}
		struct stat const &st = walk.st;
		if (!S_ISREG(st.st_mode))
			return osd_replacement::NOT_REGULAR;
		// a second link would keep the old bytes; another owner or group
		// would lose the file to the runner; a file the runner may not
		// write is not to be written at all; an access control list or an
		// attribute would be lost with the file
		if ((st.st_nlink != 1) || (st.st_uid != ::geteuid()) || (st.st_gid != ::getegid())
				|| (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) || has_attributes(target))
			return osd_replacement::IN_PLACE;
		std::string::size_type const slash = target.rfind('/');
		std::string const folder = (slash == std::string::npos) ? std::string(".") : (slash == 0) ? std::string("/") : target.substr(0, slash);
		std::string const name = (slash == std::string::npos) ? target : target.substr(slash + 1);
		if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
			return osd_replacement::IN_PLACE;
		// the longest name written beside it must fit the folder's limit
		long const longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
		if (osd_beside_name(name, OSD_BESIDE_ATTEMPTS - 1).size() > std::size_t((longest > 0) ? longest : 255))
			return osd_replacement::IN_PLACE;
		return osd_replacement::RENAME;
	}
	catch (...)
	{
		return osd_replacement::IN_PLACE;
	}
}

} // anonymous namespace

osd_replacement osd_judge_replacement(std::string const &path, std::string &target) noexcept
{
	try
	{
		return judge_walked(path, walk_links(path, true, false), target);
	}
	catch (...)
	{
		target = path;
		return osd_replacement::IN_PLACE;
	}
}

std::error_condition osd_create_exclusive(std::string const &path, std::string const &like, osd_file::ptr &file) noexcept
{
	struct stat st;
	bool const known = ::stat(like.c_str(), &st) == 0;
	int fd;
	while (((fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, known ? (st.st_mode & 07777) : 0666)) < 0) && (errno == EINTR))
		;
	if (fd < 0)
		return osd_errno_condition(errno);
	// the creation's mask takes no bits from the file's own
	if (known)
		::fchmod(fd, st.st_mode & 07777);
	std::unique_ptr<posix_file> result(new (std::nothrow) posix_file(fd, false));
	if (!result)
	{
		::close(fd);
		::unlink(path.c_str());
		return std::errc::not_enough_memory;
	}
	file = std::move(result);
	return std::error_condition();
}
