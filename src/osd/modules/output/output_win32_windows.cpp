// Output notifications to other programs' windows: a hidden window answers
// the registration messages of clients, every change of a named output is
// posted to each registered client window, and clients may ask for an
// output's name or send pause and save-state requests.

#include "modules/output/output_clients.h"
#include "modules/provider_creators.h"

#include "runtime/driver.h"
#include "runtime/machine.h"
#include "runtime/output.h"

#include <windows.h>

#include <string>

namespace {

// Lets other programs follow and control the machine through window messages. Starting creates a
// hidden window, stores the provider's pointer in it and broadcasts its handle; clients answer
// with registration messages that window_proc passes on to the provider. Registered windows then
// receive each reported value, until stopping empties the list, announces the end and destroys the
// window. The message numbers and the class flag are shared by all instances in the process, and
// start refreshes the numbers before it creates the window.
struct registered_messages
{
	UINT start, stop, update_state, register_client, unregister_client, get_id_string, input_message;

	// Windows gives the same number to every program that registers the same string, so these
	// names are the contract with the clients; changing one cuts off existing clients.
	void refresh()
	{
		start = RegisterWindowMessageW(L"VORNOutputStart");
		stop = RegisterWindowMessageW(L"VORNOutputStop");
		update_state = RegisterWindowMessageW(L"VORNOutputUpdateState");
		register_client = RegisterWindowMessageW(L"VORNOutputRegister");
		unregister_client = RegisterWindowMessageW(L"VORNOutputUnregister");
		get_id_string = RegisterWindowMessageW(L"VORNOutputGetIDString");
		input_message = RegisterWindowMessageW(L"VORNInputMessage");
	}
};

registered_messages g_messages{};
bool g_class_registered = false;

class output_win32 : public osd_module, public output_module
{
public:
	output_win32() : osd_module("output", "windows") { }
	~output_win32() override { close_window(); }

	int start(osd_options const &options) override
	{
		m_clients.clear();
		HINSTANCE const instance = GetModuleHandleW(nullptr);
		if (!g_class_registered)
		{
			// RegisterClassW fails while the name is taken, so a leftover class is removed first.
			UnregisterClassW(L"VORNOutput", instance);
			WNDCLASSW wc{};
			wc.lpfnWndProc = &output_win32::window_proc;
			wc.hInstance = instance;
			wc.lpszClassName = L"VORNOutput";
			g_class_registered = RegisterClassW(&wc) != 0;
		}
		g_messages.refresh();
		m_window = CreateWindowExW(0, L"VORNOutput", L"VORNOutput", WS_OVERLAPPEDWINDOW, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
		if (m_window)
		{
			// Messages sent while the window is being created find no pointer here and fall
			// through to DefWindowProcW.
			SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
			PostMessageW(HWND_BROADCAST, g_messages.start, WPARAM(m_window), 0);
		}
		return 0;
	}

	void stop() override
	{
		m_clients.clear();
		if (m_window)
			PostMessageW(HWND_BROADCAST, g_messages.stop, WPARAM(m_window), 0);
		close_window();
	}

	void report_output(char const *name, s32 value) override
	{
		for (output_client_list::client const &client : m_clients.clients())
		{
			u32 const id = (client.machine && name) ? client.machine->output().id_by_name(name) : 0;
			// Posted rather than sent, so a client that is slow to answer does not hold up the
			// caller.
			PostMessageW(HWND(client.window), g_messages.update_state, WPARAM(id), LPARAM(value));
		}
	}

private:
	static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
	{
		auto *const self = reinterpret_cast<output_win32 *>(GetWindowLongPtrW(window, GWLP_USERDATA));
		// A failed registration leaves a message number of 0, which would otherwise match WM_NULL.
		if (self && message)
		{
			if (message == g_messages.register_client)
				return self->register_client(HWND(wparam), u64(lparam));
			if (message == g_messages.unregister_client)
				return self->m_clients.unregister_client(u64(lparam));
			if (message == g_messages.get_id_string)
				return self->send_id_string(HWND(wparam), u32(lparam));
			if (message == g_messages.input_message)
			{
				if (self->machine())
					output_carry_out_request(*self->machine(), int(wparam), int(lparam));
				return 0;
			}
		}
		return DefWindowProcW(window, message, wparam, lparam);
	}

	LRESULT register_client(HWND client, u64 id)
	{
		// Registered before the loop below, so that the new client is among those report_output
		// reaches.
		int const result = m_clients.register_client(id, u64(reinterpret_cast<std::uintptr_t>(client)), machine());
		// every client gets the current value of every output
		if (running_machine *const m = machine())
		{
			output_manager &outputs = m->output();
			for (std::size_t i = 0; i < outputs.count(); ++i)
			{
				char const *const name = outputs.name_by_id(output_manager::FIRST_ID + u32(i));
				if (name)
					report_output(name, outputs.value_by_name(name));
			}
		}
		return result;
	}

	LRESULT send_id_string(HWND client, u32 id)
	{
		std::string text;
		if (running_machine *const m = machine())
		{
			if (id == 0)
				text = m->system().name;
			else if (char const *const name = m->output().name_by_id(id))
				text = name;
		}
		std::vector<u8> block = output_id_string_block(id, text);
		COPYDATASTRUCT copy{};
		copy.dwData = 1;
		copy.cbData = DWORD(block.size());
		copy.lpData = block.data();
		// WM_COPYDATA has to be sent, not posted: block and copy are locals and must stay alive
		// until the client has read them.
		SendMessageW(client, WM_COPYDATA, WPARAM(m_window), LPARAM(&copy));
		return 0;
	}

	void close_window()
	{
		if (m_window)
		{
			// Cleared first, so that messages sent by DestroyWindow no longer reach an object that
			// may be in its destructor.
			SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
			DestroyWindow(m_window);
			m_window = nullptr;
		}
	}

	HWND m_window = nullptr;
	output_client_list m_clients;
};

} // anonymous namespace

osd_module::ptr make_output_win32()
{
	return std::make_unique<output_win32>();
}
