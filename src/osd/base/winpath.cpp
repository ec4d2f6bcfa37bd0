// Windows path forms and environment references on every host.

#include "winpath.h"

#include <algorithm>

namespace {

bool is_letter(char c) noexcept
{
	return ((c >= 'A') && (c <= 'Z')) || ((c >= 'a') && (c <= 'z'));
}

bool is_slash(char c) noexcept
{
	return (c == '\\') || (c == '/');
}

// Folds just the ASCII letters, in both texts, so the result does not depend on the locale: "unc\"
// matches "UNC\".
bool starts_with_nocase(std::string_view text, std::string_view prefix) noexcept
{
	if (text.size() < prefix.size())
		return false;
	for (std::size_t i = 0; i < prefix.size(); ++i)
	{
		char a = text[i], b = prefix[i];
		if ((a >= 'a') && (a <= 'z'))
			a = char(a - 'a' + 'A');
		if ((b >= 'a') && (b <= 'z'))
			b = char(b - 'a' + 'A');
		if (a != b)
			return false;
	}
	return true;
}

// The end of the component that starts at pos (the next separator, or the
// end of the text).
std::size_t component_end(std::string_view path, std::size_t pos, bool verbatim) noexcept
{
	// In a verbatim path "/" is an ordinary character of a name, so just the backslash ends a
	// component there.
	while ((pos < path.size()) && (verbatim ? (path[pos] != '\\') : !is_slash(path[pos])))
		++pos;
	return pos;
}

// Length of the root and its kind.
std::size_t root_length(std::string_view path, win_path_root &kind) noexcept
{
	kind = win_path_root::NONE;
	// Backslashes alone make a path verbatim; "//?/" falls through to the device branch below.
	if (path.size() >= 4 && (path[0] == '\\') && (path[1] == '\\') && (path[2] == '?') && (path[3] == '\\'))
	{
		// "\\?\UNC\server\share\" or "\\?\C:\" or any other "\\?\name\"
		std::string_view const rest = path.substr(4);
		if (starts_with_nocase(rest, "UNC\\"))
		{
			kind = win_path_root::VERBATIM_UNC;
			// 8 skips "\\?\" and "UNC\". In "\\?\UNC\srv\share\dir" the server ends at 11 and the
			// share at 17, and the root is 18 long with its closing backslash. If the share is
			// missing, the root ends with the text.
			std::size_t pos = 8;
			std::size_t const server_end = component_end(path, pos, true);
			pos = server_end;
			if (pos < path.size())
				pos = component_end(path, pos + 1, true);
			return (pos < path.size()) ? (pos + 1) : pos;
		}
		kind = win_path_root::VERBATIM;
		// "\\?\C:\" is 7 characters; without the last backslash the root is the 6 of "\\?\C:".
		if ((rest.size() >= 2) && is_letter(rest[0]) && (rest[1] == ':'))
			return ((rest.size() >= 3) && (rest[2] == '\\')) ? 7 : 6;
		std::size_t const end = component_end(path, 4, true);
		return (end < path.size()) ? (end + 1) : end;
	}
	if ((path.size() >= 2) && is_slash(path[0]) && is_slash(path[1]))
	{
		// The fourth character has to be a separator if there is one: "\\.x\y" is a share on a
		// server called ".x", not a device.
		if ((path.size() >= 3) && ((path[2] == '.') || (path[2] == '?')) && ((path.size() == 3) || is_slash(path[3])))
		{
			// "\\.\device\" (or "//?/..." with the other separator, which the
			// host reads as a device path too)
			kind = win_path_root::DEVICE;
			if (path.size() <= 4)
				return path.size();
			std::size_t const end = component_end(path, 4, false);
			return (end < path.size()) ? (end + 1) : end;
		}
		// "\\server\share\"
		kind = win_path_root::UNC;
		// "\\srv\share\dir" has a root of 12, up to and including the separator after the share;
		// "\\srv" alone is all root.
		std::size_t pos = component_end(path, 2, false);
		if (pos < path.size())
			pos = component_end(path, pos + 1, false);
		return (pos < path.size()) ? (pos + 1) : pos;
	}
	if ((path.size() >= 2) && is_letter(path[0]) && (path[1] == ':'))
	{
		if ((path.size() >= 3) && is_slash(path[2]))
		{
			kind = win_path_root::DRIVE_ABSOLUTE;
			return 3;
		}
		kind = win_path_root::DRIVE_RELATIVE;
		return 2;
	}
	if (!path.empty() && is_slash(path[0]))
	{
		kind = win_path_root::ROOTED;
		return 1;
	}
	return 0;
}

bool is_verbatim(win_path_root kind) noexcept
{
	return (kind == win_path_root::VERBATIM) || (kind == win_path_root::VERBATIM_UNC);
}

} // anonymous namespace


bool win_is_separator(char c) noexcept
{
	return is_slash(c);
}

// Cuts off the root, then splits the rest. Doubled separators give no empty components, while "."
// and ".." are kept as they stand: "C:\a\\b\" gives the root "C:\", the components "a" and "b",
// and a trailing separator.
win_path_parts win_split_path(std::string_view path)
{
	win_path_parts result;
	std::size_t const rootlen = root_length(path, result.kind);
	result.root = path.substr(0, rootlen);
	bool const verbatim = is_verbatim(result.kind);
	std::size_t pos = rootlen;
	while (pos < path.size())
	{
		std::size_t const end = component_end(path, pos, verbatim);
		if (end > pos)
			result.components.push_back(path.substr(pos, end - pos));
		pos = end + 1;
	}
	// A separator that belongs to the root does not count, so "C:\" has no trailing one.
	result.trailing_separator = !result.components.empty() && (rootlen < path.size())
			&& (verbatim ? (path.back() == '\\') : is_slash(path.back()));
	return result;
}

// Looser than root_length: whatever character stands before the colon, the path counts as rooted,
// and so does the drive-relative "C:name".
bool win_path_is_rooted(std::string_view path) noexcept
{
	if (path.empty())
		return false;
	if (is_slash(path[0]))
		return true;
	return (path.size() >= 2) && (path[1] == ':');
}

std::string win_native_separators(std::string_view path)
{
	std::string result(path);
	win_path_root kind;
	// The kind has to come from the text as given, before the slashes change. DEVICE also
	// guarantees the three characters that the write to result[2] needs.
	root_length(path, kind);
	if (!is_verbatim(kind))
	{
		for (char &c : result)
		{
			if (c == '/')
				c = '\\';
		}
		// "//?/" is a device path like "\\.\"; with backslashes it would
		// become a verbatim one
		if (kind == win_path_root::DEVICE)
			result[2] = '.';
	}
	return result;
}

// Gives the length of the folder part without its separator, or npos if there is no folder to
// make. For "C:\a\b\" the first loop drops the last backslash, the second drops "b" and leaves end
// at 5, and the result is 4, "C:\a".
std::size_t win_parent_length(std::string_view path) noexcept
{
	win_path_root kind;
	std::size_t const rootlen = root_length(path, kind);
	bool const verbatim = is_verbatim(kind);
	auto const separator = [verbatim] (char c) { return verbatim ? (c == '\\') : is_slash(c); };

	// the last separator after the root that has a component before it
	std::size_t end = path.size();
	while ((end > rootlen) && separator(path[end - 1]))
		--end; // a trailing separator belongs to the last component
	while ((end > rootlen) && !separator(path[end - 1]))
		--end;
	// Nothing but the root is left in front of the last component, as with "name" or "C:\name".
	if (end <= rootlen)
		return std::string_view::npos;
	std::size_t folder = end - 1;
	while ((folder > rootlen) && separator(path[folder - 1]))
		--folder; // doubled separators
	if (folder <= rootlen)
	{
		// the folder is the root itself ("C:\name"), which is no folder
		// that can be made
		return std::string_view::npos;
	}
	return folder;
}

// Replaces each %NAME% that lookup knows. Scanning goes on behind the closing percent sign in the
// source text, so references inside a value are not expanded again.
std::string win_expand_references(std::string_view text, std::function<std::optional<std::string> (std::string_view)> const &lookup)
{
	std::string result;
	result.reserve(text.size());
	std::size_t pos = 0;
	while (pos < text.size())
	{
		std::size_t const open = text.find('%', pos);
		if (open == std::string_view::npos)
		{
			result.append(text.substr(pos));
			break;
		}
		result.append(text.substr(pos, open - pos));
		std::size_t const close = text.find('%', open + 1);
		if (close == std::string_view::npos)
		{
			result.append(text.substr(open));
			break;
		}
		std::string_view const name = text.substr(open + 1, close - open - 1);
		std::optional<std::string> value;
		// "%%" is kept as it is, without asking lookup.
		if (!name.empty())
			value = lookup(name);
		if (value)
		{
			result.append(*value);
			pos = close + 1;
		}
		else
		{
			// An unknown reference stays with both its percent signs, and the closing one does not
			// open another: in "%x%PATH%" with x unknown, PATH is never looked up.
			result.append(text.substr(open, close + 1 - open));
			pos = close + 1;
		}
	}
	return result;
}

// Works on the text alone and follows no links. Case and separator style are levelled first, so
// "Z:\dev\stdin" is tested as "/dev/stdin".
bool win_path_names_standard_stream(std::string_view path)
{
	std::string text(path);
	for (char &c : text)
	{
		if (c == '\\')
			c = '/';
		else if ((c >= 'A') && (c <= 'Z'))
			c = char(c - 'A' + 'a');
	}
	std::string_view rest(text);
	// a device or verbatim prefix, then the drive that is the Linux root
	if ((rest.substr(0, 4) == "//?/") || (rest.substr(0, 4) == "//./"))
		rest.remove_prefix(4);
	if (rest.substr(0, 2) == "z:")
		rest.remove_prefix(2);
	if (rest.empty() || (rest[0] != '/'))
		return false;

	// These are views into text, which must not change from here on.
	std::vector<std::string_view> components;
	while (!rest.empty())
	{
		std::size_t const end = std::min(rest.find('/'), rest.size());
		std::string_view const component = rest.substr(0, end);
		rest.remove_prefix(std::min(end + 1, rest.size()));
		if (component.empty() || (component == "."))
			continue;
		// At the root ".." stays at the root, as on Linux.
		if (component == "..")
		{
			if (!components.empty())
				components.pop_back();
			continue;
		}
		components.push_back(component);
	}

	auto const number = [] (std::string_view text)
	{
		return !text.empty() && std::all_of(text.begin(), text.end(), [] (char c) { return (c >= '0') && (c <= '9'); });
	};
	std::size_t const count = components.size();
	if ((count == 2) && (components[0] == "dev"))
		return (components[1] == "stdin") || (components[1] == "stdout") || (components[1] == "stderr");
	// Whatever the descriptor number, it counts, not just 0 to 2.
	if ((count == 3) && (components[0] == "dev") && (components[1] == "fd"))
		return number(components[2]);
	if ((count == 4) && (components[0] == "proc") && (components[2] == "fd"))
		return ((components[1] == "self") || (components[1] == "thread-self") || number(components[1])) && number(components[3]);
	return false;
}

// Resolves the path one component at a time and repeats the name test before each step.
// "/dev/stdin" is itself a link on Linux, so it has to be recognised before it is followed to
// whatever lies behind it.
bool win_linux_path_reaches_standard_stream(std::string_view linux_path,
		std::function<std::optional<std::string> (std::string const &)> const &read_link)
{
	constexpr int LINK_LIMIT = 40; // Linux's own
	if (linux_path.empty() || (linux_path[0] != '/'))
		return false;

	// the components reached so far, links followed, and those still to go
	// (the next one first, taken from the back)
	std::vector<std::string> reached;
	std::vector<std::string> ahead;
	auto const push_ahead = [&ahead] (std::string_view path)
	{
		std::vector<std::string> parts;
		while (!path.empty())
		{
			std::size_t const end = std::min(path.find('/'), path.size());
			if (end)
				parts.emplace_back(path.substr(0, end));
			path.remove_prefix(std::min(end + 1, path.size()));
		}
		// Stored in reverse, so that a link's target is taken before the components that were
		// still waiting behind the link.
		ahead.insert(ahead.end(), parts.rbegin(), parts.rend());
	};
	auto const joined = [] (std::vector<std::string> const &front, std::vector<std::string> const &back_reversed)
	{
		std::string path;
		for (std::string const &part : front)
			path += '/' + part;
		for (auto part = back_reversed.rbegin(); part != back_reversed.rend(); ++part)
			path += '/' + *part;
		return path.empty() ? std::string("/") : path;
	};

	push_ahead(linux_path);
	int links = 0;
	for (;;)
	{
		if (win_path_names_standard_stream(joined(reached, ahead)))
			return true;
		if (ahead.empty())
			return false;
		std::string component = std::move(ahead.back());
		ahead.pop_back();
		if (component == ".")
			continue;
		// Links in reached are already replaced, so this steps up from where a link led, not from
		// the link's own folder.
		if (component == "..")
		{
			if (!reached.empty())
				reached.pop_back();
			continue;
		}
		reached.push_back(std::move(component));
		std::optional<std::string> const target = read_link(joined(reached, {}));
		if (!target)
			continue;
		// Ends a loop of links: the 41st link gives false.
		if (++links > LINK_LIMIT)
			return false;
		// The link's name makes way for its target, which is relative to the link's folder: "/a/l"
		// pointing to "b" goes on as "/a/b". An absolute target starts again from the root.
		reached.pop_back();
		if (target->empty())
			return false;
		if ((*target)[0] == '/')
			reached.clear();
		push_ahead(*target);
	}
}
