// The console's "Media" menu: one submenu per user-loadable image device,
// rebuilt from the machine's state each time a menu opens, with the mount
// and create dialogs (the system's file-open and file-save dialogs) and the
// tape controls of cassette devices.

#include "modules/debugger/debugwin_windows.h"

#include "imagedev/cassette.h"
#include "device/device.h"
#include "media/diimage.h"
#include "media/image.h"
#include "media/softlist.h"
#include "runtime/machine.h"
#include "osdfile.h"
#include "strformat.h"
#include "unicode.h"

#include <shobjidl.h>
#include <commctrl.h>
#undef interface

#include <vector>

namespace osd::debugger::win {

namespace {

// Builds the media menu, refreshes it and carries out its commands, all three keyed on a device's
// index in the list media_devices returns. build_media_menu adds one plain item per device,
// prepare_media_menu later swaps each for a submenu showing the current state, and
// execute_media_command turns a command id back into device and action. The list is collected anew
// on each call, so its order and length must stay the same between them for positions and ids to
// reach the right device.
wchar_t const *wide(std::u16string const &text)
{
	return reinterpret_cast<wchar_t const *>(text.c_str());
}

// the user-loadable image devices in device-tree order, depth first
std::vector<device_image_interface *> media_devices(running_machine &machine)
{
	std::vector<device_image_interface *> found;
	std::vector<device_t *> stack{ &machine.root_device() };
	while (!stack.empty())
	{
		device_t *const device = stack.back();
		stack.pop_back();
		device_image_interface *image = nullptr;
		if (device->interface(image) && image->user_loadable())
			found.push_back(image);
		// The children go on the stack in reverse so that the first is popped first. With children
		// A and B the stack receives B, then A, and A's whole subtree is visited before B.
		std::vector<device_t *> children;
		for (device_t *child = device->first_child(); child; child = child->next())
			children.push_back(child);
		stack.insert(stack.end(), children.rbegin(), children.rend());
	}
	return found;
}

void show_dialog_error(HWND owner)
{
	// the task dialog lives in version 6 of the common controls only
	using task_dialog = HRESULT (WINAPI *)(HWND, HINSTANCE, PCWSTR, PCWSTR, PCWSTR, TASKDIALOG_COMMON_BUTTON_FLAGS, PCWSTR, int *);
	HMODULE const controls = LoadLibraryW(L"comctl32.dll");
	// An older common controls library has no TaskDialog export; the lookup then gives null and
	// the plain message box is shown instead.
	auto const show = controls ? reinterpret_cast<task_dialog>(reinterpret_cast<void *>(GetProcAddress(controls, "TaskDialog"))) : nullptr;
	if (show)
		show(owner, nullptr, nullptr, L"Error showing file dialog", nullptr, TDCBF_OK_BUTTON, TD_ERROR_ICON, nullptr);
	else
		MessageBoxW(owner, L"Error showing file dialog", L"", MB_OK | MB_ICONERROR);
	if (controls)
		FreeLibrary(controls);
}

// the chosen file's path, empty after a cancel; false when the dialog failed
bool run_file_dialog(HWND owner, device_image_interface &image, bool create, std::string &path)
{
	// Only a successful call is balanced by CoUninitialize in done. It fails when the thread
	// already runs in another apartment mode, and uninitializing then would undo someone else's
	// initialization.
	HRESULT const init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
	IFileDialog *dialog = nullptr;
	HRESULT result = CoCreateInstance(create ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
			IID_IFileDialog, reinterpret_cast<void **>(&dialog));
	// Every exit from here on goes through this, which releases the dialog before COM is shut
	// down.
	auto const done = [&] (bool ok)
	{
		if (dialog)
			dialog->Release();
		if (SUCCEEDED(init))
			CoUninitialize();
		return ok;
	};
	if (FAILED(result))
		return done(false);

	FILEOPENDIALOGOPTIONS options = 0;
	// FOS_NOCHANGEDIR keeps browsing from moving the process's current directory, on which
	// relative paths depend. FOS_FORCEFILESYSTEM limits the choice to items that have a file
	// system path, as the SIGDN_FILESYSPATH request below needs.
	if (FAILED(dialog->GetOptions(&options)) || FAILED(dialog->SetOptions(options | FOS_NOCHANGEDIR | FOS_FORCEFILESYSTEM)))
		return done(false);

	char const *const extensions = image.supported_extensions();
	std::vector<dialog_file_type> const types = dialog_file_types(extensions ? extensions : "", !create);
	std::vector<std::u16string> texts;
	for (dialog_file_type const &type : types)
	{
		texts.push_back(utf8_to_wide_text(type.name));
		texts.push_back(utf8_to_wide_text(type.pattern));
	}
	// The specs hold bare pointers into texts, so they are made only once texts is complete:
	// growing it could move the strings. Type i has its name at 2 * i and its pattern at 2 * i +
	// 1, so type 1 uses texts 2 and 3.
	std::vector<COMDLG_FILTERSPEC> specs;
	for (std::size_t i = 0; i < types.size(); i++)
		specs.push_back(COMDLG_FILTERSPEC{ wide(texts[2 * i]), wide(texts[2 * i + 1]) });
	std::u16string const extension = utf8_to_wide_text(default_extension(extensions ? extensions : ""));
	// File type indexes count from one, so this selects the first type.
	if (FAILED(dialog->SetFileTypes(UINT(specs.size()), specs.data())) || FAILED(dialog->SetFileTypeIndex(1)) ||
			FAILED(dialog->SetDefaultExtension(wide(extension))))
		return done(false);

	std::string folder = image.working_directory();
	// A device without a working directory is given the machine's initial one, and keeps it even
	// if the dialog is cancelled.
	if (folder.empty())
	{
		folder = image.device().machine().image().initial_working_directory();
		image.set_working_directory(folder);
	}
	std::string absolute;
	// osd_absolute_path returns an error condition, so a false result means success. A folder that
	// can't be resolved or opened isn't an error: the dialog then picks its own starting place.
	if (!folder.empty() && !osd_absolute_path(absolute, folder))
	{
		IShellItem *item = nullptr;
		if (SUCCEEDED(SHCreateItemFromParsingName(wide(utf8_to_wide_text(absolute)), nullptr, IID_IShellItem, reinterpret_cast<void **>(&item))))
		{
			dialog->SetFolder(item);
			item->Release();
		}
	}

	result = dialog->Show(owner);
	// A cancel counts as success with an empty path, which lets the caller do nothing instead of
	// showing the error box.
	if (result == HRESULT_FROM_WIN32(ERROR_CANCELLED))
	{
		path.clear();
		return done(true);
	}
	if (FAILED(result))
		return done(false);
	IShellItem *chosen = nullptr;
	if (FAILED(dialog->GetResult(&chosen)))
		return done(false);
	PWSTR name = nullptr;
	result = chosen->GetDisplayName(SIGDN_FILESYSPATH, &name);
	chosen->Release();
	if (FAILED(result))
		return done(false);
	path = wide_to_utf8_text(reinterpret_cast<char16_t const *>(name));
	// The shell allocated the name, so it is freed here after being copied into path.
	CoTaskMemFree(name);
	return done(true);
}

} // anonymous namespace

void consolewin_info::build_media_menu()
{
	std::vector<device_image_interface *> const devices = media_devices(machine());
	if (devices.empty())
		return;
	m_media_menu = CreatePopupMenu();
	if (!m_media_menu)
		return;
	for (device_image_interface *const image : devices)
	{
		std::string const text = util::string_format("%s : %s", image->device().name(), image->filename().empty() ? "[no image]" : image->filename());
		// The item has id 0 and no submenu yet; its position, equal to the device's index, is what
		// prepare_media_menu uses to find it.
		AppendMenuW(m_media_menu, MF_ENABLED, 0, wide(utf8_to_wide_text(text)));
	}
	append_popup(menu_bar(), m_media_menu, "Media");
}

void consolewin_info::prepare_media_menu()
{
	if (!m_media_menu)
		return;
	std::vector<device_image_interface *> const devices = media_devices(machine());
	for (std::size_t n = 0; n < devices.size(); n++)
	{
		device_image_interface &image = *devices[n];
		HMENU const popup = CreatePopupMenu();
		// The device's item is left as it was, and the others are still refreshed.
		if (!popup)
			continue;
		int const base = media_command_id(int(n), 0);
		AppendMenuW(popup, MF_ENABLED, base + MEDIA_MOUNT, L"Mount File...");
		if (image.is_creatable())
			AppendMenuW(popup, MF_ENABLED, base + MEDIA_CREATE, L"Create...");
		if (!image.filename().empty())
		{
			AppendMenuW(popup, MF_ENABLED, base + MEDIA_UNMOUNT, L"Unmount");
			if (auto *const tape = dynamic_cast<cassette_image_device *>(&image.device()))
			{
				auto const checked = [] (bool on) { return UINT(on ? MF_CHECKED : MF_UNCHECKED); };
				AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
				AppendMenuW(popup, checked(tape->is_stopped()), base + MEDIA_TAPE_STOP, L"Pause/Stop");
				AppendMenuW(popup, checked(tape->is_playing()), base + MEDIA_TAPE_PLAY, L"Play");
				AppendMenuW(popup, checked(tape->is_recording()) | (image.is_readonly() ? MF_GRAYED : MF_ENABLED), base + MEDIA_TAPE_RECORD, L"Record");
				AppendMenuW(popup, MF_ENABLED, base + MEDIA_TAPE_REWIND, L"Rewind");
				AppendMenuW(popup, MF_ENABLED, base + MEDIA_TAPE_FAST_FORWARD, L"Fast Forward");
				AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
				AppendMenuW(popup, checked(tape->motor_on()), base + MEDIA_TAPE_MOTOR, L"Motor");
				AppendMenuW(popup, checked(tape->speaker_on()), base + MEDIA_TAPE_SOUND, L"Audio while Loading");
			}
		}
		software_part_info const *const part = image.part_entry();
		std::string const label = media_label(image.basename(), part ? part->name() : std::string(), part ? part->feature_value("part_id") : nullptr);
		std::string const text = media_item_text(image.instance_name(), image.brief_instance_name(), label);
		// Replacing the item also destroys the submenu it had, so repeated refreshes don't pile up
		// menus. The new popup then belongs to the media menu.
		ModifyMenuW(m_media_menu, UINT(n), MF_BYPOSITION | MF_POPUP, UINT_PTR(popup), wide(utf8_to_wide_text(text)));
	}
}

bool consolewin_info::execute_media_command(int id)
{
	if (id < ID_DEVICE_OPTIONS)
		return false;
	std::vector<device_image_interface *> const devices = media_devices(machine());
	// Each device owns a block of MEDIA_COMMANDS ids. ID_DEVICE_OPTIONS + 2 * MEDIA_COMMANDS +
	// MEDIA_UNMOUNT gives n = 2 and the command MEDIA_UNMOUNT.
	std::size_t const n = std::size_t(id - ID_DEVICE_OPTIONS) / MEDIA_COMMANDS;
	int const command = (id - ID_DEVICE_OPTIONS) % MEDIA_COMMANDS;
	if (n >= devices.size())
		return false;
	device_image_interface &image = *devices[n];
	auto *const tape = dynamic_cast<cassette_image_device *>(&image.device());
	switch (command)
	{
	case MEDIA_MOUNT:
	case MEDIA_CREATE:
		{
			bool const create = command == MEDIA_CREATE;
			std::string path;
			if (!run_file_dialog(window(), image, create, path))
				show_dialog_error(window());
			else if (!path.empty() && create)
				image.create_in_format(path, image.formats().empty() ? nullptr : image.formats().front().get(), nullptr);
			else if (!path.empty())
				image.load(path);
		}
		return true;
	case MEDIA_UNMOUNT:
		image.unload();
		return true;
	case MEDIA_NOTHING:
		return true;
	default:
		break;
	}
	// The remaining commands act on a tape, so for any other device the id is reported as not
	// handled.
	if (!tape)
		return false;
	switch (command)
	{
	// The second argument is the mask of bits to change: 3 covers the stop, play and record states
	// and leaves the motor and sound bits alone.
	case MEDIA_TAPE_STOP: tape->set_state_bits(0, 3); break;
	case MEDIA_TAPE_PLAY: tape->set_state_bits(1, 3); break;
	case MEDIA_TAPE_RECORD: tape->set_state_bits(2, 3); break;
	case MEDIA_TAPE_REWIND: tape->seek(0.0, SEEK_SET); break;
	// Moves on from the current position, so a tape at 40 goes to 340, while rewind seeks to the
	// absolute start.
	case MEDIA_TAPE_FAST_FORWARD: tape->seek(300.0, SEEK_CUR); break;
	// Motor and sound are toggles whose bit means off: a running motor gets bit 4 set, a stopped
	// one gets it cleared.
	case MEDIA_TAPE_MOTOR: tape->set_state_bits(tape->motor_on() ? 4 : 0, 4); break;
	case MEDIA_TAPE_SOUND: tape->set_state_bits(tape->speaker_on() ? 8 : 0, 8); break;
	default: return false;
	}
	return true;
}

} // namespace osd::debugger::win
