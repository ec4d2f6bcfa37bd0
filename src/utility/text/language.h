// Message translation from a GNU gettext binary ("MO") catalogue.
//
// One catalogue is loaded process-wide.  Texts are looked up by their exact
// bytes, optionally within a context; a text without a translation, or any
// text while no catalogue is loaded, comes back unchanged.

#pragma once

namespace util { class random_read; }


// reads and checks a catalogue and, on success, makes it the current one;
// problems are reported on the output channels and the previous catalogue
// stays in force
void load_translation_file(util::random_read &file);

// drops the current catalogue; every lookup then returns its message
void unload_translation_file();

// the translation, or the message itself; valid until the next load or unload
char const *lang_translate(char const *message);

// looks up the context, the byte 0x04 and the message as one key; returns
// the message itself when there is no translation
char const *lang_translate_in_context(char const *context, char const *message);
