// The effect cache.

#include "effectmanager.h"

#include "effect.h"
#include "effectreader.h"
#include "shadermanager.h"

#include "options.h"
#include "osdprint.h"
#include "osdlib.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace {

// effect files are a few kilobytes; this keeps a folder opened as a file
// (whose length the host reports as huge) from being read
constexpr std::size_t EFFECT_SIZE_LIMIT = 16 << 20;

// parses "<bgfx_path>/effects/<name>[.json]"; false, with messages, when it
// cannot be read or is not JSON
bool read_effect_document(core_options const &options, std::string const &name, rapidjson::Document &document)
{
	std::string file_name = name;
	// The size test comes first because size() - 5 would wrap around on a shorter name. "blur"
	// becomes "blur.json", while "blur.json" stays as it is.
	if (file_name.size() < 5 || file_name.compare(file_name.size() - 5, 5, ".json") != 0)
		file_name += ".json";
	char const *const bgfx_path = options.value_text("bgfx_path");
	// Just the folder part goes through environment expansion; the file name is appended
	// afterwards and stays literal.
	std::string const path = osd_expand_environment(std::string(bgfx_path ? bgfx_path : "") + "/effects/") + file_name;

	std::string contents;
	if (!bgfx_read_whole_file(path, contents, EFFECT_SIZE_LIMIT))
	{
		osd_print_error("Unable to open effect file %s\n", path);
		return false;
	}

	// The flag lets effect files carry comments, which strict JSON forbids.
	document.Parse<rapidjson::kParseCommentsFlag>(contents.c_str(), contents.size());
	if (document.HasParseError())
	{
		osd_print_error("Unable to parse effect %s. Errors returned:\n", path);
		osd_print_error("%s\n", rapidjson::GetParseError_En(document.GetParseError()));
		return false;
	}
	return true;
}

std::string prefix_for(std::string const &name)
{
	return "Effect '" + name + "': ";
}

} // anonymous namespace

effect_cache::~effect_cache()
{
	// The cache owns its effects, so pointers handed out by effect() die with it.
	for (auto &entry : m_effects)
		delete entry.second;
}

shader_effect *effect_cache::effect(core_options const &options, std::string const &name)
{
	// The key is the name before any extension is added, so "blur" and "blur.json" load the same
	// file into two separate effects.
	auto const found = m_effects.find(name);
	if (found != m_effects.end())
		return found->second;

	rapidjson::Document document;
	if (!read_effect_document(options, name, document))
		return nullptr;

	shader_effect *const effect = effect_file_reader::read_effect(document, prefix_for(name), options, m_shaders);
	if (!effect)
	{
		osd_print_error("Unable to load effect %s\n", name);
		return nullptr;
	}
	// Stored only after a complete load, so a hit above never yields null.
	m_effects[name] = effect;
	return effect;
}

bool effect_cache::validate_effect(core_options const &options, std::string const &name)
{
	// Reads the file afresh and neither consults nor fills the cache, which is why it can be
	// static.
	rapidjson::Document document;
	if (!read_effect_document(options, name, document))
		return false;
	return effect_file_reader::validate(document, prefix_for(name), options);
}
