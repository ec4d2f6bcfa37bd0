// Loading the translation catalogue the options choose.
#pragma once

class emu_options;

// Drops the current catalogue and loads "<language>/strings.mo" from the
// language path, the language's spaces made underscores and its parentheses
// removed; an empty language leaves the program untranslated.  Failures are
// reported and leave no catalogue loaded.
void load_ui_catalogue(emu_options &options);
