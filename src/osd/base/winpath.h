// Windows path forms and environment references, read the same way on every
// host so that the rules are checked by the native tests: the root of a path
// (drive letters, rooted paths, UNC shares, device and verbatim "\\?\"
// paths), its components with either separator, the folder above it, and
// "%NAME%" references.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class win_path_root
{
	NONE,            // "name", "folder\\name": relative to the current folder
	DRIVE_RELATIVE,  // "C:name": relative to drive C's current folder
	DRIVE_ABSOLUTE,  // "C:\\name"
	ROOTED,          // "\\name": from the root of the current drive
	UNC,             // "\\\\server\\share\\name"
	DEVICE,          // "\\\\.\\pipe\\name", "\\\\.\\physicaldrive0"
	VERBATIM,        // "\\\\?\\C:\\name": passed to the host as written
	VERBATIM_UNC     // "\\\\?\\UNC\\server\\share\\name"
};

struct win_path_parts
{
	win_path_root kind = win_path_root::NONE;
	// the root as written, separators included ("C:", "C:\\", "\\\\server\\share\\")
	std::string_view root;
	// what follows the root, split at separators; empty components (doubled
	// separators) are dropped
	std::vector<std::string_view> components;
	// the path ends in a separator after its last component
	bool trailing_separator = false;
};

// Either '\\' or '/' separates, except after a verbatim root, where only
// '\\' does (the host takes '/' there as part of a name).
bool win_is_separator(char c) noexcept;

win_path_parts win_split_path(std::string_view path);

// Whether a path names its place without the current folder's help: the
// host's own test, which counts a leading separator or a drive letter with
// its colon as rooted.
bool win_path_is_rooted(std::string_view path) noexcept;

// The path with every '/' turned into '\\' (a verbatim path stays as it is,
// and "//?/", which the host reads as a device path, becomes "\\.\").
std::string win_native_separators(std::string_view path);

// The length of the path's folder part: the text before its last separator
// when that separator ends a component (not the root's own separator nor one
// of a doubled pair); npos when the path has no such folder ("C:\\name",
// "name", "\\\\server\\share\\name").
std::size_t win_parent_length(std::string_view path) noexcept;

// Expands "%NAME%" references with the lookup's values.  A name the lookup
// does not know, an empty name ("%%") and a '%' without a closing one stay
// as written, both '%' included; reading goes on after the reference, and a
// value is never expanded again.
std::string win_expand_references(std::string_view text, std::function<std::optional<std::string> (std::string_view)> const &lookup);

// Whether a path names one of the Linux kernel's standard streams or a
// process's open descriptor, which Wine reaches through its drive Z: (the
// whole Linux tree) and through rooted paths: /dev/stdin, /dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/self/fd/N (also thread-self or a process's
// number).  Read as Windows and Wine read a path: either separator, any
// case, doubled separators, "." and ".." components, and the prefixes
// "Z:", "\\?\Z:" and "\\.\Z:".  A Linux name (a path Wine gives for a
// Windows one) is read the same way.
bool win_path_names_standard_stream(std::string_view path);

// Whether a Linux path leads to one of those names once its links are
// followed, as Linux follows them when the path is opened: each component
// from the root, a link's target in its place (a relative one from the
// link's folder), "." and ".." on the path reached so far.  `read_link`
// gives a link's target for a path with no link above its last component,
// nothing for what is no link; more than 40 links lead nowhere, as on
// Linux.  The path is judged before each link is followed, so that
// /dev/stdout counts as itself, not as the descriptor it leads to.
bool win_linux_path_reaches_standard_stream(std::string_view linux_path,
		std::function<std::optional<std::string> (std::string const &)> const &read_link);
