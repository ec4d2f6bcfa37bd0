// Loading the translation catalogue.

#include "catalogue.h"

#include "media/fileio.h"
#include "runtime/emuopts.h"

#include "corefile.h"
#include "language.h"
#include "osdprint.h"

#include <string>

void load_ui_catalogue(emu_options &options)
{
	// Runs before the early returns, so an empty language or a file that won't open ends with no
	// catalogue instead of the previous one.
	unload_translation_file();

	std::string name = options.language() ? options.language() : "";
	if (name.empty())
		return;

	// "Foo (Bar)" is the folder Foo_Bar
	std::string folder;
	for (char const ch : name)
	{
		if (ch == ' ')
			folder.push_back('_');
		else if ((ch != '(') && (ch != ')'))
			folder.push_back(ch);
	}

	emu_file file(options.language_path() ? options.language_path() : "", OPEN_FLAG_FOR_READ);
	// open gives a true value on failure, so this branch is the error path.
	if (file.open(folder + "/strings.mo"))
	{
		osd_print_error("Error opening translation file %s\n", folder);
		return;
	}
	osd_print_verbose("Loading translation file %s\n", file.fullpath());
	load_translation_file(static_cast<util::core_file &>(file));
}
