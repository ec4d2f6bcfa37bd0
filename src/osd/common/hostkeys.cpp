// The host's default key bindings: the user-interface keys the window
// manager would take, the UI-mode key of the options and the host's own hot
// keys (full screen, rendered snapshot and video, post-processing).

#include "osdcommon.h"
#include "osdoptions.h"

#include "modules/input/input_common.h"

#include "input/inputtypes.h"
#include "input/ioport.h"

#include <cstring>
#include <string>

// Rewrites the default key sequences of selected entries in the caller's list, in place; an entry
// of a type the switch does not name keeps its sequence. The F12 bindings are told apart by the
// modifiers they refuse: F12 with left Shift and left Ctrl matches IPT_UI_RECORD_AVI, and with
// left Alt added only IPT_OSD_3 still matches.
void osd_default_host_keys(osd_options const &options, std::vector<input_type_entry> &typelist)
{
	using osd::input_seq;
	input_code const not_code = input_seq::not_operator;
	input_code const or_code = input_seq::or_operator;
	input_code const tab = keycode(ITEM_ID_TAB), enter = keycode(ITEM_ID_ENTER), f5 = keycode(ITEM_ID_F5), f12 = keycode(ITEM_ID_F12);
	input_code const lshift = keycode(ITEM_ID_LSHIFT), lcontrol = keycode(ITEM_ID_LCONTROL), lalt = keycode(ITEM_ID_LALT), ralt = keycode(ITEM_ID_RALT);

	char const *const uimodekey = options.value_text("uimodekey");

	for (input_type_entry &entry : typelist)
	{
		switch (entry.type())
		{
		case IPT_UI_CONFIGURE:
			// Tab with Alt is the window manager's
			entry.defseq() = input_seq{ tab, not_code, lalt, not_code, ralt };
			break;
		case IPT_UI_SNAPSHOT:
			entry.defseq() = input_seq{ f12, not_code, lshift, not_code, lalt };
			break;
		case IPT_UI_RECORD_MNG:
			entry.defseq() = input_seq{ f12, lshift, not_code, lcontrol, not_code, lalt };
			break;
		case IPT_UI_RECORD_AVI:
			entry.defseq() = input_seq{ f12, lshift, lcontrol, not_code, lalt };
			break;
		case IPT_UI_TOGGLE_UI:
			// A null, empty or "auto" option leaves the entry's own default in place.
			if (uimodekey && *uimodekey && std::strcmp(uimodekey, "auto"))
			{
				// The option holds the item's name without its prefix: "F5" is looked up as
				// "ITEM_ID_F5".
				int const item = keyboard_key_table::instance().item_for_name(std::string("ITEM_ID_") + uimodekey);
				// Zero counts as a name not found, and the default stays.
				if (item)
					entry.defseq() = input_seq{ keycode(item) };
			}
			break;
		case IPT_OSD_1:
			entry.set_osd_token_and_name("TOGGLE_FULLSCREEN", "Toggle Fullscreen");
			// The "or" parts two whole chords, so Enter is given again: either Alt key will do.
			entry.defseq() = input_seq{ enter, lalt, or_code, enter, ralt };
			break;
		case IPT_OSD_2:
			entry.set_osd_token_and_name("RENDER_SNAP", "Take Rendered Snapshot");
			entry.defseq() = input_seq{ f12, lalt, not_code, lshift };
			break;
		case IPT_OSD_3:
			entry.set_osd_token_and_name("RENDER_AVI", "Record Rendered Video");
			entry.defseq() = input_seq{ f12, lshift, lalt };
			break;
		case IPT_OSD_4:
			entry.set_osd_token_and_name("POST_PROCESS", "Toggle Post-Processing");
			entry.defseq() = input_seq{ f5, lalt, lcontrol };
			break;
		default:
			break;
		}
	}
}
