/* Loaded into the real program by the display-lost test (LD_PRELOAD): the
 * test's X server is killed at the moment the program enters one of SDL's
 * calls, so that the break of the connection is found inside that call,
 * every time.  VORN_TEST_LOST_IN names the call (SDL_ShowWindow,
 * SDL_DestroyWindow, SDL_PollEvent or SDL_GetWindowFlags, which the
 * window's drawing asks first; "xcb_query_extension MIT-SHM", which the
 * GL driver asks as it starts; or "SDL_ShowWindow's return", as the show
 * has returned, and "SDL_PollEvent's last return", as a read of the events
 * has taken the last), VORN_TEST_LOST_WHEN a file: the first such call once
 * the file is there kills the server (VORN_TEST_LOST_SERVER, its process
 * id), waits until it has ended (its connections closed), says "test: the
 * server is gone in <call>" on standard error and goes on into SDL's call.
 * It also says where the GL driver was handed a size no request gave it
 * (XGetGeometry, below).  Nothing else changes. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;
typedef union SDL_Event SDL_Event;

static int s_done;

/* whether the process has ended: gone, or a zombie waiting for its parent */
static int ended(long pid)
{
	char path[64];
	char text[512];
	snprintf(path, sizeof(path), "/proc/%ld/stat", pid);
	FILE *const f = fopen(path, "r");
	if (!f)
		return 1;
	size_t const got = fread(text, 1, sizeof(text) - 1, f);
	fclose(f);
	text[got] = '\0';
	char const *const close = strrchr(text, ')');
	return !close || (close[1] == ' ' && (close[2] == 'Z' || close[2] == 'X'));
}

static void lose_the_display_in(char const *call)
{
	char const *const in = getenv("VORN_TEST_LOST_IN");
	char const *const when = getenv("VORN_TEST_LOST_WHEN");
	char const *const server = getenv("VORN_TEST_LOST_SERVER");
	if (s_done || !in || !when || !server || strcmp(in, call) || access(when, F_OK))
		return;
	s_done = 1;
	long const pid = strtol(server, NULL, 10);
	kill((pid_t)pid, SIGKILL);
	/* the server is not this process's child: its end is looked for */
	struct timespec const pause = { 0, 1000000 };
	while (!ended(pid))
		nanosleep(&pause, NULL);
	fprintf(stderr, "test: the server is gone in %s\n", call);
	fflush(stderr);
}

void SDL_ShowWindow(SDL_Window *window)
{
	static void (*real)(SDL_Window *);
	if (!real)
		*(void **)&real = dlsym(RTLD_NEXT, "SDL_ShowWindow");
	lose_the_display_in("SDL_ShowWindow");
	real(window);
	lose_the_display_in("SDL_ShowWindow's return");
}

void SDL_DestroyWindow(SDL_Window *window)
{
	static void (*real)(SDL_Window *);
	if (!real)
		*(void **)&real = dlsym(RTLD_NEXT, "SDL_DestroyWindow");
	lose_the_display_in("SDL_DestroyWindow");
	real(window);
}

int SDL_PollEvent(SDL_Event *event)
{
	static int (*real)(SDL_Event *);
	if (!real)
		*(void **)&real = dlsym(RTLD_NEXT, "SDL_PollEvent");
	lose_the_display_in("SDL_PollEvent");
	int const got = real(event);
	/* the pass has taken every event: what the program does after it */
	if (!got)
		lose_the_display_in("SDL_PollEvent's last return");
	return got;
}

unsigned SDL_GetWindowFlags(SDL_Window *window)
{
	static unsigned (*real)(SDL_Window *);
	if (!real)
		*(void **)&real = dlsym(RTLD_NEXT, "SDL_GetWindowFlags");
	lose_the_display_in("SDL_GetWindowFlags");
	return real(window);
}

/* The question whether the server has an extension, asked through XCB,
 * past the X library: "xcb_query_extension <its name>" (the GL driver asks
 * for MIT-SHM itself as it starts on the display). */
typedef struct xcb_connection_t xcb_connection_t;
typedef struct { unsigned int sequence; } xcb_query_extension_cookie_t;

xcb_query_extension_cookie_t xcb_query_extension(xcb_connection_t *connection, unsigned short length, char const *name)
{
	static xcb_query_extension_cookie_t (*real)(xcb_connection_t *, unsigned short, char const *);
	if (!real)
	{
		/* XCB is loaded with the X library, out of the program's sight */
		*(void **)&real = dlsym(RTLD_NEXT, "xcb_query_extension");
		if (!real)
			*(void **)&real = dlsym(dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD), "xcb_query_extension");
	}
	char call[96];
	snprintf(call, sizeof(call), "xcb_query_extension %.*s", (int)length, name);
	lose_the_display_in(call);
	return real(connection, length, name);
}

/* The GL driver asks the size of the window it draws on; a request that
 * fails leaves the sizes as they were, which the driver did not set, and
 * it goes on to draw with them.  Once the server is gone (killed here, or
 * ended by the test), such a failure handed back to the driver as the X
 * library gave it is said ("test: a failed size request went back to its
 * caller as it fell", with the sizes the caller had).  The program's own
 * XGetGeometry hands back no size there.  Where the program itself is the
 * executable it comes before this one, and the driver's calls do not come
 * here; where its code is a shared library (the sanitized build), this one
 * comes first and reaches it next, so the sizes it hands back are the
 * program's: a failure that comes back with no size is not said. */
typedef struct _XDisplay Display;
typedef unsigned long Drawable;

int XGetGeometry(Display *display, Drawable drawable, Drawable *root, int *x, int *y, unsigned *width, unsigned *height,
		unsigned *border, unsigned *depth)
{
	static int (*real)(Display *, Drawable, Drawable *, int *, int *, unsigned *, unsigned *, unsigned *, unsigned *);
	if (!real)
		*(void **)&real = dlsym(RTLD_NEXT, "XGetGeometry");
	int const got = real(display, drawable, root, x, y, width, height, border, depth);
	char const *const server = getenv("VORN_TEST_LOST_SERVER");
	if (!got && (*width || *height) && (s_done || (server && ended(strtol(server, NULL, 10)))))
	{
		fprintf(stderr, "test: a failed size request went back to its caller as it fell after the loss: %u x %u\n", *width, *height);
		fflush(stderr);
	}
	return got;
}
