// Message translation from a GNU gettext binary ("MO") catalogue.
//
// The catalogue is read whole into a buffer of 32-bit words.  Its header
// gives the number of strings and the offsets of two tables (originals and
// translations) of (length, offset) pairs.  The table built from it maps
// views of the original texts to views of the translations; both point into
// the buffer, where every string is followed by its NUL.

#include "language.h"

#include "byteorder.h"
#include "ioprocs.h"
#include "osdprint.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>


namespace {

constexpr std::uint32_t MO_MAGIC = 0x950412de;
constexpr std::uint32_t MO_MAGIC_REVERSED = 0xde120495;

// byte that separates a context from its message in a catalogue key
constexpr char CONTEXT_SEPARATOR = '\x04';

using translation_map = std::unordered_map<std::string_view, std::string_view>;

std::unique_ptr<std::uint32_t []> f_translation_data;
translation_map f_translation_map;

} // anonymous namespace


void load_translation_file(util::random_read &file)
{
	// the header alone is five words
	std::uint64_t size = 0;
	if (file.length(size))
		size = 0;
	if (size < 20)
	{
		osd_print_error("Error reading translation file: %u-byte file is too small to contain translation data\n", size);
		return;
	}

	// the buffer is whole words, so the header and tables can be read as such
	std::unique_ptr<std::uint32_t []> data;
	if (size <= (std::uint64_t(SIZE_MAX) - 3))
		data.reset(new (std::nothrow) std::uint32_t [std::size_t((size + 3) / 4)]);
	if (!data)
	{
		osd_print_error("Failed to allocate %u bytes to load translation data file\n", size);
		return;
	}
	data[std::size_t((size + 3) / 4) - 1] = 0;

	std::size_t read = 0;
	file.read_at_offset(0, data.get(), std::size_t(size), read);
	if (read != size)
	{
		osd_print_error("Error reading translation file: requested %u bytes but got %u bytes\n", size, read);
		return;
	}

	// the magic number tells whether every word needs swapping
	bool swap;
	if (data[0] == MO_MAGIC)
	{
		swap = false;
	}
	else if (data[0] == MO_MAGIC_REVERSED)
	{
		swap = true;
	}
	else
	{
		osd_print_error("Error reading translation file: unrecognized magic number 0x%08X\n", data[0]);
		return;
	}
	auto const word = [&data, swap] (std::uint64_t index) -> std::uint32_t
	{
		std::uint32_t const value = data[std::size_t(index)];
		return swap ? util::swap_u32(value) : value;
	};

	std::uint32_t const count = word(2);
	std::uint32_t const original_offset = word(3);
	std::uint32_t const translated_offset = word(4);
	if ((original_offset & 3) || (translated_offset & 3))
	{
		osd_print_error("Error reading translation file: table offsets %u and %u are not word-aligned\n", original_offset, translated_offset);
		return;
	}

	// both tables must lie within the file (counted in 64 bits, so that a
	// huge count or offset cannot wrap around)
	std::uint64_t const original_table = original_offset / 4;
	std::uint64_t const translated_table = translated_offset / 4;
	if (((2 * std::uint64_t(count)) + original_table) * 4 > size)
	{
		osd_print_error("Error reading translation file: %u-entry original string table at offset %u extends past end of %u-byte file\n", count, original_offset, size);
		return;
	}
	if (((2 * std::uint64_t(count)) + translated_table) * 4 > size)
	{
		osd_print_error("Error reading translation file: %u-entry translated string table at offset %u extends past end of %u-byte file\n", count, translated_offset, size);
		return;
	}

	osd_print_verbose("Reading translation file: %u strings, original table at word offset %u, translated table at word offset %u\n", count, original_table, translated_table);

	// entry 0 is the catalogue header, which is not a translation
	char const *const bytes = reinterpret_cast<char const *>(data.get());
	translation_map map;
	try
	{
		for (std::uint32_t i = 1; i < count; ++i)
		{
			std::uint32_t const original_length = word(original_table + (2 * std::uint64_t(i)));
			std::uint32_t const original_start = word(original_table + (2 * std::uint64_t(i)) + 1);
			if ((std::uint64_t(original_start) + original_length) >= size)
			{
				osd_print_error("Error reading translation file: %u-byte original string %u at offset %u extends past end of %u-byte file\n", original_length, i, original_start, size);
				continue;
			}
			if (bytes[std::uint64_t(original_start) + original_length])
			{
				osd_print_error("Error reading translation file: %u-byte original string %u at offset %u is not correctly NUL-terminated\n", original_length, i, original_start);
				continue;
			}

			std::uint32_t const translated_length = word(translated_table + (2 * std::uint64_t(i)));
			std::uint32_t const translated_start = word(translated_table + (2 * std::uint64_t(i)) + 1);
			if ((std::uint64_t(translated_start) + translated_length) >= size)
			{
				osd_print_error("Error reading translation file: %u-byte translated string %u at offset %u extends past end of %u-byte file\n", translated_length, i, translated_start, size);
				continue;
			}
			if (bytes[std::uint64_t(translated_start) + translated_length])
			{
				osd_print_error("Error reading translation file: %u-byte translated string %u at offset %u is not correctly NUL-terminated\n", translated_length, i, translated_start);
				continue;
			}

			std::string_view const original(bytes + original_start, original_length);
			std::string_view const translated(bytes + translated_start, translated_length);
			auto const ins = map.emplace(original, translated);
			if (!ins.second)
			{
				osd_print_warning(
						"Loading translation file: translation %u '%s'='%s' conflicts with previous translation '%s'='%s'\n",
						i,
						original,
						translated,
						ins.first->first,
						ins.first->second);
			}
		}
	}
	catch (std::bad_alloc const &)
	{
		osd_print_error("Failed to allocate %u bytes to load translation data file\n", size);
		return;
	}

	osd_print_verbose("Loaded %u translated string from file\n", map.size());

	f_translation_data = std::move(data);
	f_translation_map = std::move(map);
}


void unload_translation_file()
{
	f_translation_map.clear();
	f_translation_data.reset();
}


char const *lang_translate(char const *message)
{
	if (!message || f_translation_map.empty())
		return message;
	auto const found = f_translation_map.find(message);
	return (found != f_translation_map.end()) ? found->second.data() : message;
}


char const *lang_translate_in_context(char const *context, char const *message)
{
	if (!message || f_translation_map.empty())
		return message;

	std::string key;
	if (context)
		key.append(context);
	key.push_back(CONTEXT_SEPARATOR);
	key.append(message);
	auto const found = f_translation_map.find(key);
	return (found != f_translation_map.end()) ? found->second.data() : message;
}
