// A scratch folder of its own below the host's temporary folder, deleted
// with everything in it at the end.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>
#if defined(_WIN32)
#include <process.h>
#endif

namespace vorn_test {

// the contents of a host file; empty when there is none
inline std::string read_file(std::string const &path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class scratch_folder
{
public:
	scratch_folder()
	{
#if defined(_WIN32)
		// a name no other folder has yet: the first that can be made
		static unsigned counter = 0;
		std::filesystem::path const base = std::filesystem::temp_directory_path();
		for (int attempt = 0; attempt < 1000; ++attempt)
		{
			std::filesystem::path const candidate = base / ("vorn_" + std::to_string(::_getpid()) + "_" + std::to_string(counter++));
			std::error_code ec;
			if (std::filesystem::create_directory(candidate, ec))
			{
				m_path = candidate.generic_string();
				return;
			}
		}
		throw std::runtime_error("cannot make a scratch folder in " + base.string());
#else
		std::string templ = (std::filesystem::temp_directory_path() / "vorn_XXXXXX").string();
		if (!::mkdtemp(templ.data()))
			throw std::runtime_error("cannot make a scratch folder from " + templ);
		m_path = templ;
#endif
	}
	~scratch_folder()
	{
		std::error_code ec;
		std::filesystem::remove_all(m_path, ec);
	}

	scratch_folder(scratch_folder const &) = delete;
	scratch_folder &operator=(scratch_folder const &) = delete;

	std::string const &path() const { return m_path; }
	std::string file(std::string const &name) const { return m_path + "/" + name; }

	// writes a file, making the folders on its way
	void write(std::string const &name, std::string const &contents) const
	{
		std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
		std::ofstream out(file(name), std::ios::binary);
		out << contents;
	}

	// the contents of a file; empty when there is none
	std::string read(std::string const &name) const { return read_file(file(name)); }

	bool exists(std::string const &name) const { return std::filesystem::exists(file(name)); }

	// names of the entries of a folder below this one, sorted
	std::vector<std::string> list(std::string const &sub = std::string()) const
	{
		std::vector<std::string> result;
		for (auto const &entry : std::filesystem::directory_iterator(sub.empty() ? m_path : file(sub)))
			result.push_back(entry.path().filename().string());
		std::sort(result.begin(), result.end());
		return result;
	}

private:
	std::string m_path;
};

// the program's current folder moved for a while, put back however the
// test ends
class working_folder
{
public:
	explicit working_folder(std::string const &path) : m_previous(std::filesystem::current_path()) { std::filesystem::current_path(path); }
	~working_folder() { std::filesystem::current_path(m_previous); }

	working_folder(working_folder const &) = delete;
	working_folder &operator=(working_folder const &) = delete;

private:
	std::filesystem::path m_previous;
};

} // namespace vorn_test
