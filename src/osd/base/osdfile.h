// Host files: regular files, FIFOs and device nodes, TCP client streams and
// pseudo terminals behind one abstract object.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Open flags, kept by every file; higher layers add bits of their own above
// the ones listed here and the host layer ignores those.
constexpr std::uint32_t OPEN_FLAG_FOR_READ = 0x0001;     // open for reading
constexpr std::uint32_t OPEN_FLAG_FOR_WRITE = 0x0002;    // open for writing
constexpr std::uint32_t OPEN_FLAG_MAKE_FILE = 0x0004;    // with write: create, replacing an existing file
constexpr std::uint32_t OPEN_FLAG_MAKE_FOLDERS = 0x0008; // with create: make missing parent directories
// with create: a regular file that is there stays as it is until its
// replacement is complete; the replacement is written beside it and takes
// its name when it is closed (see osd_file::discard)
constexpr std::uint32_t OPEN_FLAG_REPLACE_WHOLE = 0x0020;
constexpr std::uint32_t OPEN_FLAG_WITHOUT_MARK = 0x0100; // write text without a leading UTF-8 byte-order mark

// Prefix of a path that names a TCP connection: "socket.host:port"; opened
// for creation it listens there for one client.
constexpr std::string_view OSD_SOCKET_PREFIX = "socket.";
// Prefix of a path that names a local pipe: "//./pipe/NAME" (on Windows
// "\\.\pipe\NAME" too: either separator).
constexpr std::string_view OSD_PIPE_PREFIX = "//./pipe/";

// How long a stream (a FIFO, a device node, standard output on a pipe)
// waits for its reader: a write waits for room as long as the reader takes
// something within this time, however unevenly it reads, and a FIFO opened
// for writing waits this long for a reader to open it.  A reader that takes
// nothing for this long, or never opens, loses the stream.
constexpr std::chrono::seconds OSD_STREAM_READER_PATIENCE{ 10 };

// Once the program is exiting (a console event's exit, or any other exit
// that ends the program: osd_exit_watched), how long a stream's write waits
// for a reader that takes nothing: a reader that reads gets every byte,
// however unevenly (an encoder that takes a megabyte and then works on it
// for a second), within the exit's own bounds (osd_exit_bounds); one that
// took nothing for this long is given up, so that the program ends in
// order, and the output counts as lost.  A FIFO opened for writing then
// waits this long for a reader to open it.
constexpr std::chrono::seconds OSD_STREAM_EXIT_PATIENCE{ 2 };

// Why a stream was given up: the file is closed (so that a reader sees its
// end), and every later write to it fails with the same error at once.
enum class osd_stream_fault
{
	NO_READER = 1,  // nobody opened the FIFO for reading within the patience
	READER_IDLE,    // the reader took nothing within the patience
	EXITING,        // the program was exiting and the reader took nothing within the exit's patience
	EXIT_NO_READER  // the program was exiting and nobody opened the FIFO for reading within the exit's patience
};
std::error_condition osd_stream_error(osd_stream_fault fault) noexcept;

// Whether a path names a TCP connection: the socket prefix and a colon
// anywhere after it (without one it is a file name).
bool osd_is_socket_path(std::string_view path) noexcept;

// Splits the "host:port" of a socket path.  The port follows the last colon,
// so that a bracketed IPv6 address can carry colons of its own ("[::1]:1234"
// gives the host "::1"); it is a decimal number below 65536, and the host is
// not empty.  Anything else is an invalid argument.
std::error_condition osd_split_host_port(std::string_view hostport, std::string_view &host, std::string_view &port) noexcept;

class osd_file
{
public:
	using ptr = std::unique_ptr<osd_file>;

	virtual ~osd_file() = default;

	// Reads at an offset from the start of the file.  Fewer bytes than asked
	// with success means the end of a file; on streams (sockets, pseudo
	// terminals, FIFOs) the offset is ignored and 0 bytes with success means
	// that no data is waiting.
	virtual std::error_condition read_at(void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept = 0;

	// Writes at an offset from the start of the file (ignored on streams).
	// Anything short of the whole length is reported as an error together
	// with the bytes that did get written.
	virtual std::error_condition write_at(const void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept = 0;

	// Makes the length the end of the file.
	virtual std::error_condition set_length(std::uint64_t length) noexcept = 0;

	// Writes go straight to the host, so there is nothing to hand on.
	virtual std::error_condition flush_buffers() noexcept = 0;

	// Makes sure the host has the room for the file to reach the length,
	// so that writes up to it cannot fail for a full disk (also into the
	// holes of a sparse file below its length), and changes nothing of
	// what the file holds or its length.  A host that cannot tell says
	// nothing against it.
	virtual std::error_condition reserve(std::uint64_t length) noexcept { return std::error_condition(); }

	// Whether the file is a stream (a FIFO, a device node, a socket, a pipe,
	// a pseudo terminal): it has no positions, so what was written cannot be
	// written over.
	virtual bool is_stream() const noexcept { return false; }

	// What was written is not to be kept (a header that could not be
	// written, a recording cut by a full disk), and the file is closed.
	// Only what this open made goes: a replacement written beside a file
	// that was there (OPEN_FLAG_REPLACE_WHOLE) is removed and that file
	// stays as it was, and a file the open created is removed too unless
	// keep_new (a recording keeps the frames that reached it).  Anything
	// else the path names (a device, a FIFO, standard output, a link, a
	// file that was there) is left as it is.  Without a discard, a
	// replacement takes the name of the file it replaces when it is closed
	// (or at an exit at once, after the exit's completions); one that
	// could not is said and counts as a lost output.
	virtual void discard(bool keep_new = false) noexcept { }

	// Opens a host file, a "socket.host:port" TCP connection, or anything
	// else the host can open by path (FIFOs, device nodes).  On success the
	// caller owns the new file and filesize holds its size (0 for streams);
	// on failure file is left alone.
	static std::error_condition open_path(std::string_view path, std::uint32_t openflags, ptr &file, std::uint64_t &filesize) noexcept;

	// Opens the master side of a new pseudo terminal in raw, non-blocking
	// mode; name receives the path of the slave side for other programs.
	static std::error_condition open_pseudo_terminal(ptr &file, std::string &name) noexcept;
};

// An exclusive lock on a host file, held for as long as the object lives
// and given up by the host when the process ends, however it ends (a kill
// too).  Every process that opens the file sees it, whatever ids the
// processes have (runs in other PID namespaces share a folder): who holds a
// file's lock is still using the file.  It binds no one who does not ask
// for it: the holder itself and others read, write, rename and remove the
// file as before.
class osd_file_lock
{
public:
	using ptr = std::unique_ptr<osd_file_lock>;

	virtual ~osd_file_lock() = default;

	// Takes the lock on the file at the path without waiting: on success
	// the caller owns it.  resource_unavailable_try_again when another holds
	// it; no_such_file_or_directory when the path no longer names the file
	// the lock was taken on (it was removed or replaced meanwhile).
	static std::error_condition take(std::string const &path, ptr &lock) noexcept;

	// The lock osd_lock_made took on a file made beside another, held by
	// lock from now on, where the file is written through another open of
	// its name: the file is closed (file is empty after), and the lock
	// needs no descriptor of its own where the host keeps it on the one
	// made.  The host's reason when it cannot, the file closed then too.
	static std::error_condition keep(osd_file::ptr &file, ptr &lock) noexcept;
};

// How a file written whole (an output, a state, a configuration) takes
// the place of what holds its name.  A file written beside and renamed
// over the one there is what the users of that file had only when the
// rename keeps everything a write in place keeps: a regular file with one
// link, owned by the runner (its group the runner's), writable by it, in
// a folder it may write, with no access control list or extended
// attribute, whose name leaves room for the suffix of the file written
// beside it.  Anything else that is a regular file is written in place, as
// it always was (a file the runner may not write is then refused by the
// open).  A link is judged by the file it names, which is the one
// replaced, or made when it names nothing yet: the link stays.  A link is
// not followed where the host's own rule for links would not follow it: a
// link in a sticky folder every user may write, owned neither by the
// runner nor by the folder's owner (another user planted it there).  Every
// link on the way is judged so: the name's, a folder's on the path, and
// those on the way to what a link names.
enum class osd_replacement
{
	NEW,          // nothing holds the name (or the link's target): the file is made there
	RENAME,       // written beside the target and renamed over it once complete
	IN_PLACE,     // only a write in place keeps what the target is to its users
	NOT_REGULAR,  // a device, a FIFO, a socket or a folder holds the name
	PLANTED_LINK  // a link on the way another user planted in a sticky folder: not followed (osd_planted_link_error)
};

// Judges the path; target gets the file that is replaced or made (the
// path, or the file a link on it names).
osd_replacement osd_judge_replacement(std::string const &path, std::string &target) noexcept;

// Why a link is not followed (osd_replacement::PLANTED_LINK).
std::error_condition osd_planted_link_error() noexcept;

// Whether a link on the way to the path (the name's own, a folder's on
// it, or one inside what a link names) is one the rule above does not
// follow: another user planted it in a sticky folder every user may
// write.  For a file that is read, whose contents would be taken as the
// runner's own (a configuration).
bool osd_planted_link_on_the_way(std::string const &path) noexcept;

// Whether the path names the host's null device (/dev/null, or a link to
// it), which a user names to keep nothing: it reads as empty and takes
// every write.
bool osd_names_null_device(std::string const &path) noexcept;

// The file written beside the one it replaces: the target's name followed
// by an attempt, "out.wav.0.tmp", made exclusively (nothing that holds a
// name is ever opened, truncated or followed) with the target's
// permissions, and locked on its own descriptor (osd_lock_made) for as
// long as that stays open: the file, or the descriptor taken from it.  A
// name that holds something left is tried again once what is there goes:
// a killed run's file, whose lock is free, is removed; anything else (a
// running writer's file, whose lock is held, another user's file, a
// folder) keeps its name, and the next attempt is tried; when every
// attempt's name is held, osd_beside_held_error.  The host's reason ends
// it at once otherwise (no descriptor left: "Too many open files"), and
// nothing it made stays.  Once the file is made, the files killed runs
// left beside the same target are removed (osd_sweep_left_behind).
constexpr unsigned OSD_BESIDE_ATTEMPTS = 32;
std::string osd_beside_name(std::string_view final_name, unsigned attempt);
std::error_condition osd_make_beside(std::string const &target, osd_file::ptr &file, std::string &path) noexcept;

// Takes the lock of osd_file_lock's kind on a file osd_create_exclusive
// made, without waiting, for as long as the file (or the descriptor taken
// from it) stays open: on POSIX on its own descriptor, so that no second
// one is needed; on Windows on a handle for reading that the file keeps
// with it (the handle made, open for writing, would keep another open
// from writing the file).  As for osd_file_lock::take:
// resource_unavailable_try_again when another holds it,
// no_such_file_or_directory when the path no longer names the file.
std::error_condition osd_lock_made(osd_file &file, std::string const &path) noexcept;

// Why no file could be made beside a target: each of the
// OSD_BESIDE_ATTEMPTS names beside it is held (a running writer's file, a
// file or folder the runner may not remove).  With there, the text says
// too that the file of the name still holds what it held (an output over
// a file that is there); without, the caller says what it holds.
std::error_condition osd_beside_held_error(bool there) noexcept;

// Whether a file beside a target could not be made because the folder
// takes no new file from the runner (no write permission, a read-only file
// system) or the name has no room for the suffix: the file there is then
// written in place, as it always was.  The one list of those reasons.
bool osd_beside_means_in_place(std::error_condition const &err) noexcept;

// Makes a file of that name that was not there, exclusively and without
// following a link, with the permissions of the file like when it is
// there (the host's default otherwise), opened for reading and writing.
std::error_condition osd_create_exclusive(std::string const &path, std::string const &like, osd_file::ptr &file) noexcept;

// Removes the files beside the target that killed runs left, under the
// target's own names only ("out.wav.0.tmp" to "out.wav.31.tmp": no folder
// is listed): only one whose lock can be taken goes, removed while the
// lock is held, so a running writer's file stays.  own is this run's own,
// which stays.
void osd_sweep_left_behind(std::string const &target, std::string_view own) noexcept;

// How a file written beside its target took the target's place: renamed
// over it, or, where only a write in place keeps what the target is
// (copy), or where the host refuses the rename (a file bind-mounted into a
// container, another file system, a folder that refuses it), its bytes
// copied into the target, which keeps what it is (its owner, links,
// permissions, attributes).  The copy begins only once the room for every
// byte is ensured, so a full disk leaves the target as it was.  The file
// beside is gone after, whatever the outcome.
struct osd_settle_outcome
{
	std::error_condition error;  // empty when the target holds the new bytes
	bool torn = false;           // the copy stopped part-way: the target holds the new bytes up to copied
	std::uint64_t copied = 0;
};
osd_settle_outcome osd_settle_beside(std::string const &beside, std::string const &target, bool copy) noexcept;

// What the target holds after a settle that failed, for the user: the
// reason, and either that it still holds what it held or what part of it
// is new.
std::string osd_settle_failure_text(osd_settle_outcome const &outcome);

// Deletes a host file.
std::error_condition osd_delete_file(std::string_view path) noexcept;

// Whether a path is absolute.
bool osd_path_is_rooted(std::string_view path) noexcept;

// Host error number as an error condition of the generic category.
std::error_condition osd_errno_condition(int err) noexcept;

// An error condition's text for the user: its own message, or the POSIX text
// of a generic condition the host's C library has no text for.
std::string osd_error_text(std::error_condition const &err);

// Whether a path names a socket or a pipe rather than a file.
bool osd_is_stream_path(std::string_view path) noexcept;

// Whether a path is the program's standard output: /dev/stdout or another of
// the host's names for it, a link to one, or the very file standard output
// writes to (the file of a redirection).  Opened for writing, such a path
// writes to standard output itself, piped or redirected, and from then on
// the console's text goes to standard error.  A terminal or another device
// node on standard output is not counted: it is opened as any device is.
// On Windows it is a name of the other hosts' standard streams in any
// spelling (/dev/stdout, Z:\dev\stderr, /proc/self/fd/1), and an output of
// that name is refused (the Windows build writes no output to standard
// output or error).
bool osd_names_standard_output(std::string_view path) noexcept;

// Takes note of what standard output is at the program's start, before a
// file the program opens can take a descriptor that was closed: standard
// output closed then (>&-) stays closed for every output that names it,
// which fails with "Bad file descriptor".
void osd_note_standard_output() noexcept;

// Whether an output's name names what is there to be written as it is,
// rather than a file to be made: a socket or pipe name, standard output, or
// a rooted path to something there that is neither a regular file nor a
// folder (a device node, a FIFO).  Such a name gets no extension added: with
// one it would be a new file beside the device.
bool osd_names_device(std::string_view path) noexcept;

// The absolute form of a path ("." and ".." resolved in the text); socket and
// pipe paths stay as they are.
std::error_condition osd_absolute_path(std::string &dst, std::string const &path) noexcept;

// The roots of the host's file system.
std::vector<std::string> osd_volume_list();

// Whether a character may stand in a file name.
bool osd_filename_char_allowed(char32_t uchar) noexcept;

namespace osd {

// A directory's entries, "." and ".." included, in the host's order.
class directory
{
public:
	struct entry
	{
		enum class entry_type { NONE = 0, FILE = 1, DIR = 2 };

		char const *name = nullptr;     // valid until the next entry is read
		entry_type type = entry_type::NONE;
		std::uint64_t size = 0;
		std::chrono::system_clock::time_point last_modified;

		virtual ~entry() = default;
	};

	using ptr = std::unique_ptr<directory>;

	virtual ~directory() = default;

	// null when the directory cannot be opened
	static ptr open_path(std::string const &dirname);

	// the next entry, or null at the end
	virtual entry const *next_entry() = 0;
};

} // namespace osd

// What the host knows of a path (its entry, named by the path as given), or
// null when nothing is there.
std::unique_ptr<osd::directory::entry> osd_path_info(std::string const &path);

// The entry osd_path_info gives, named by the path (of which it keeps its own
// copy): what each host makes its answer with.
std::unique_ptr<osd::directory::entry> osd_make_path_entry(std::string const &path, osd::directory::entry::entry_type type,
		std::uint64_t size, std::chrono::system_clock::time_point last_modified);
