// The provider registry.

#include "modules/osdmodule.h"

#include "osdprint.h"

// Owns the registered providers and tracks which are in use. Registration order decides which
// provider a search finds first; select_module adds a plain pointer to m_selected, which
// start_selected walks forwards and stop_selected backwards. Destruction forgets the selection
// without calling stop, so stop_selected has to run before it.
provider_module_registry::~provider_module_registry()
{
	m_selected.clear();
	// destroyed newest first, so a provider registered after another may
	// still use it while it goes
	while (!m_registered.empty())
		m_registered.pop_back();
}

void provider_module_registry::register_module(osd_module_creator creator)
{
	register_module(creator());
}

void provider_module_registry::register_module(osd_module::ptr &&module)
{
	if (!module)
		return;
	// An unavailable provider is not moved from, so it stays with the caller's pointer; the
	// creator overload's temporary then destroys it.
	if (module->is_available())
	{
		osd_print_verbose("===> registered module %s %s\n", module->name(), module->type());
		m_registered.emplace_back(std::move(module));
	}
	else
	{
		osd_print_verbose("===> not supported %s %s\n", module->name(), module->type());
	}
}

int provider_module_registry::find_module(std::string_view type, std::string_view name) const
{
	for (std::size_t i = 0; i < m_registered.size(); ++i)
	{
		osd_module const &module = *m_registered[i];
		if ((module.type() == type) && (name.empty() || (module.name() == name)))
			return int(i);
	}
	return -1;
}

osd_module *provider_module_registry::select_module(std::string_view type, std::string_view name)
{
	int const index = find_module(type, name);
	if (index < 0)
		return nullptr;
	osd_module *const module = m_registered[index].get();
	// Nothing checks for duplicates: a provider selected twice is started and stopped twice.
	m_selected.push_back(module);
	return module;
}

void provider_module_registry::module_names(std::string_view type, int max, int &count, char const *names[]) const
{
	count = 0;
	for (auto const &module : m_registered)
	{
		if (count >= max)
			break;
		// The names point into the modules' own strings and are valid only while the registry
		// keeps those modules.
		if (module->type() == type)
			names[count++] = module->name().c_str();
	}
}

std::vector<std::string> provider_module_registry::module_names(std::string_view type) const
{
	std::vector<std::string> result;
	for (auto const &module : m_registered)
	{
		if (module->type() == type)
			result.push_back(module->name());
	}
	return result;
}

void provider_module_registry::start_selected(osd_options const &options)
{
	// a provider may select further ones while it starts; index, not iterate
	for (std::size_t i = 0; i < m_selected.size(); ++i)
		m_selected[i]->start(options);
}

void provider_module_registry::stop_selected()
{
	while (!m_selected.empty())
	{
		osd_module *const module = m_selected.back();
		// Removed before its stop runs, so selected() no longer lists a provider that is stopping.
		// Selected as A, B, C, they stop as C, B, A.
		m_selected.pop_back();
		module->stop();
	}
}
