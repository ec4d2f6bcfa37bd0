// Errors in message boxes.

#include "windows/host/winerrorbox.h"

#include "windows/host/winwindow.h"

#include "emucore.h"
#include "runtime/main.h"

#include "windows/winutil.h"

#include <mutex>
#include <string>
#include <thread>

namespace {

// The queue outlives every box: finish() joins the thread before main
// returns, and the queue itself is never destroyed before that.
struct error_box_queue
{
	// Guards the three fields below; box_loop releases it while a box is open, so a writer never
	// waits for the user.
	std::mutex mutex;
	std::string text;
	std::thread thread;
	// Cleared under the same lock that finds the text empty, so an append is either picked up by
	// the live loop or starts a new thread.
	bool running = false;
};

error_box_queue &queue()
{
	static error_box_queue instance;
	return instance;
}

void box_loop()
{
	error_box_queue &q = queue();
	for (;;)
	{
		std::string text;
		{
			std::lock_guard<std::mutex> lock(q.mutex);
			// Taking the whole text leaves the shared string empty, so whatever is appended during
			// the box forms the next one.
			text.swap(q.text);
			if (text.empty())
			{
				q.running = false;
				return;
			}
		}
		osd_win::message_box_utf8(nullptr, text.c_str(), application_name(), MB_OK);
	}
}

} // anonymous namespace

void winui_output_error::write_channel_text(osd_output_channel channel, std::string_view text)
{
	if (channel != OSD_OUTPUT_CHANNEL_ERROR)
	{
		chain_output(channel, text);
		return;
	}

	// a full-screen window would hide the box
	if (!video_config.windowed && !osd_window_list().empty())
		toggle_full_screen();

	error_box_queue &q = queue();
	std::lock_guard<std::mutex> lock(q.mutex);
	q.text.append(text);
	if (!q.running)
	{
		// A loop that has cleared running is still joinable, and assigning over a joinable
		// std::thread terminates the program. Joining with the lock held cannot deadlock, as that
		// loop no longer takes it.
		if (q.thread.joinable())
			q.thread.join();
		q.thread = std::thread(box_loop);
		q.running = true;
	}
}

void winui_output_error::finish()
{
	error_box_queue &q = queue();
	std::thread done;
	{
		std::lock_guard<std::mutex> lock(q.mutex);
		// Only the handle is taken under the lock; the join comes after, because box_loop needs
		// the mutex to finish.
		done.swap(q.thread);
	}
	if (done.joinable())
		done.join();
}

bool osd_is_gui_program()
{
	// -1 means not yet examined; a failed header check leaves 0, which later calls return.
	static int cached = -1;
	if (cached >= 0)
		return cached != 0;
	cached = 0;
	auto const *const base = reinterpret_cast<unsigned char const *>(osd_win::module_instance());
	if (!base)
		return false;
	auto const *const dos = reinterpret_cast<IMAGE_DOS_HEADER const *>(base);
	if (dos->e_magic != IMAGE_DOS_SIGNATURE)
		return false;
	auto const *const nt = reinterpret_cast<IMAGE_NT_HEADERS const *>(base + dos->e_lfanew);
	if (nt->Signature != IMAGE_NT_SIGNATURE)
		return false;
	if (nt->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_GUI)
		cached = 1;
	return cached != 0;
}

bool osd_started_by_double_click(std::size_t argument_count)
{
	if (argument_count > 1)
		return false;
	STARTUPINFOW info{};
	info.cb = sizeof(info);
	::GetStartupInfoW(&info);
	// Flags of 0x001 give true; 0x101 includes STARTF_USESTDHANDLES (0x100) and gives false, as
	// does 0.
	return info.dwFlags && !(info.dwFlags & STARTF_USESTDHANDLES);
}
