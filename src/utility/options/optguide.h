// Creation option guides: the parameters a new image of some kind can be
// made with (a letter for the option text, an identifier and a name for the
// user), one static list per kind of image.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>

class image_option_guide
{
public:
	// what an option holds; every option of this build is a whole number
	enum class kind : int
	{
		INTEGER = 1
	};

	struct entry
	{
		kind type;
		char letter;
		char const *identifier;
		char const *display_name;
	};

	constexpr image_option_guide(std::span<entry const> entries) noexcept : m_entries(entries) { }

	constexpr std::size_t size() const noexcept { return m_entries.size(); }
	constexpr entry const &operator[](std::size_t index) const noexcept { return m_entries[index]; }
	constexpr auto begin() const noexcept { return m_entries.begin(); }
	constexpr auto end() const noexcept { return m_entries.end(); }

	// the entry of a letter, or none
	constexpr entry const *find(char letter) const noexcept
	{
		for (entry const &e : m_entries)
			if (e.letter == letter)
				return &e;
		return nullptr;
	}

private:
	std::span<entry const> m_entries;
};
