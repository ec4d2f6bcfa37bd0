#!/usr/bin/env bash
# Cross-builds VORN for 64-bit Windows with Debian's MinGW-w64 into build-win/
# and runs its Windows tests under Wine on a virtual X display.  Made for
# Debian 12; run as root (or with sudo available).  Idempotent: a second run
# installs nothing, reuses the cross-built libraries and the Wine prefix, and
# compiles only what changed.
#
# Phases, each timed (the times are printed at the end):
#   packages    the compiler, Wine, Xvfb and the Linux build's packages
#   sources     the libraries' Debian sources (apt-get source)
#   libraries   their cross build into build-win/deps/<key>, the key naming
#               the source versions and this script's recipe
#   generators  the build-time tools, from the Linux build in build/
#   configure   the cross build's CMake configuration
#   compile     vorn.exe and the Windows test program
#   wine        the Wine prefix, made once
#   tests       ctest, each program under Wine
#
# Environment: WIN_BUILD_DIR (build-win), LINUX_BUILD_DIR (build),
# WIN_OPT_FLAGS (the optimisation and debug flags, "-O2 -g1"), JOBS (ninja's
# job count), WIN_SKIP_TESTS=1 builds without testing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
win=${WIN_BUILD_DIR:-build-win}
linux=${LINUX_BUILD_DIR:-build}
mkdir -p "$win"
win=$(cd "$win" && pwd)
jobs=${JOBS:-$(nproc)}
opt_flags=${WIN_OPT_FLAGS:-"-O2 -g1"}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR=1

phase_names=()
phase_secs=()
phase_start=0
phase() {
	phase_start=$(date +%s)
	echo "windows: $1"
	phase_names+=("$1")
}
phase_end() {
	phase_secs+=($(($(date +%s) - phase_start)))
}
print_times() {
	local i total=0
	# a phase cut short by a failure counts up to it
	if [ ${#phase_secs[@]} -lt ${#phase_names[@]} ]; then
		phase_end
	fi
	echo "windows: phase times"
	for i in "${!phase_secs[@]}"; do
		printf '  %-11s %4d s\n' "${phase_names[$i]}" "${phase_secs[$i]}"
		total=$((total + phase_secs[i]))
	done
	printf '  %-11s %4d s\n' total "$total"
}
trap print_times EXIT

# --- packages ---------------------------------------------------------------
phase packages
bash scripts/setup.sh
packages=(
	g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev
	wine64 fonts-wine xvfb xauth xdotool xclip
	dpkg-dev tcl
)
missing=()
for p in "${packages[@]}"; do
	dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# apt-get source needs deb-src lines for the same archives as the binaries
src_list=/etc/apt/sources.list.d/vorn-deb-src.sources
need_update=0
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
	if [ -f /etc/apt/sources.list.d/debian.sources ]; then
		sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$src_list" >/dev/null
	else
		grep -E '^deb ' /etc/apt/sources.list | sed -E 's/^deb /deb-src /' | $sudo tee /etc/apt/sources.list.d/vorn-deb-src.list >/dev/null
	fi
	need_update=1
fi
if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
	$sudo apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
	echo "windows: installing ${missing[*]}"
	$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
phase_end

# --- sources ----------------------------------------------------------------
# The Debian source packages of the cross-built libraries, as apt offers them.
source_packages=(expat pugixml libjpeg-turbo utf8proc flac xz-utils libdeflate lua5.3 lua-filesystem lua-zlib sqlite3 imgui)

# Builds every library into $1 from the source folders in $2 (named by
# package), working in $3; $4 is the folder the programs find them in (a
# link to $1).  Its text is part of the libraries' key, so a change here
# rebuilds them.
build_deps() {
	local prefix=$1 src=$2 work=$3 seen_as=$4
	local tc=$root/cmake/mingw-w64.cmake
	local cm=(cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$tc" -DCMAKE_BUILD_TYPE=Release
		-DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_COMPILER_LAUNCHER=ccache
		-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_POLICY_DEFAULT_CMP0091=NEW -Wno-dev)
	one() { # name source-folder cmake-options...
		local name=$1 dir=$2
		shift 2
		"${cm[@]}" -S "$dir" -B "$work/$name" "$@" >"$work/$name.log" 2>&1 &&
			nice cmake --build "$work/$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
			cmake --install "$work/$name" >>"$work/$name.log" 2>&1 ||
			{ echo "windows: building $name failed, see $work/$name.log"; tail -20 "$work/$name.log"; return 1; }
	}
	# Debian's security fixes test XML_DTD's value, which expat's CMake
	# configuration leaves empty
	sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$src/expat/expat/expat_config.h.cmake"
	one expat "$src/expat/expat" -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF \
		-DEXPAT_BUILD_DOCS=OFF -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF
	one pugixml "$src/pugixml" -DPUGIXML_BUILD_TESTS=OFF
	one libjpeg-turbo "$src/libjpeg-turbo" -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF
	one utf8proc "$src/utf8proc" -DUTF8PROC_ENABLE_TESTING=OFF
	one flac "$src/flac" -DWITH_OGG=OFF -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
		-DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DBUILD_CXXLIBS=OFF -DENABLE_MULTITHREADING=OFF
	one xz "$src/xz-utils" -DBUILD_TESTING=OFF
	one googletest /usr/src/googletest
	# SQLite's Debian source is its full tree: make the amalgamation natively
	if [ ! -f "$work/sqlite-native/sqlite3.c" ]; then
		mkdir -p "$work/sqlite-native"
		(cd "$work/sqlite-native" && "$src/sqlite3/configure" >configure.log 2>&1 && nice make sqlite3.c >make.log 2>&1) ||
			{ echo "windows: making the SQLite amalgamation failed, see $work/sqlite-native"; return 1; }
	fi
	local luazlib=""
	[ -d "$src/lua-zlib" ] && luazlib=$src/lua-zlib
	one loose "$root/cmake/windeps" -DLUA_SRC="$src/lua5.3" -DLFS_SRC="$src/lua-filesystem" \
		-DLUAZLIB_SRC="$luazlib" -DIMGUI_SRC="$src/imgui" -DSQLITE_AMALGAMATION="$work/sqlite-native" \
		-DLIBDEFLATE_SRC="$src/libdeflate"
	# the header-only libraries, from the Linux build's Debian packages
	cp -r /usr/include/asio /usr/include/asio.hpp /usr/include/rapidjson "$prefix/include/"
	# pkg-config files as the main build asks for them; static builds of
	# these libraries need their "static" definitions in every user
	mkdir -p "$prefix/lib/pkgconfig"
	pc() { # name cflags libs
		printf 'prefix=%s\nName: %s\nDescription: %s cross-built for Windows\nVersion: 0\nCflags: -I${prefix}/include %s\nLibs: -L${prefix}/lib %s\n' \
			"$seen_as" "$1" "$1" "$2" "$3" >"$prefix/lib/pkgconfig/$1.pc"
	}
	pc libutf8proc "-DUTF8PROC_STATIC" "-lutf8proc"
	pc flac "-DFLAC__NO_DLL" "-lFLAC"
	pc liblzma "-DLZMA_API_STATIC" "-llzma"
	pc libdeflate "" "-ldeflate"
	pc lua5.3-c++ "-I\${prefix}/include/lua5.3" "-llua5.3-c++"
	pc sqlite3 "" "-lsqlite3"
	pc imgui "-I\${prefix}/include/imgui" "-limgui -lopengl32"
}

phase sources
declare -A want=()
versions=""
for p in "${source_packages[@]}"; do
	v=$(apt-cache showsrc "$p" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1)
	[ -n "$v" ] || { echo "windows: apt knows no source package $p"; exit 1; }
	want[$p]=$v
	versions+="$p=$v "
done
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
key=$( (echo "$versions googletest=$gtest_version $opt_flags"; x86_64-w64-mingw32-g++-posix -dumpfullversion;
	declare -f build_deps; cat cmake/mingw-w64.cmake cmake/windeps/CMakeLists.txt) | sha1sum | cut -c1-12)
deps=$win/deps/$key
# the build sees the libraries through one path whatever their key, so that
# its command lines (and ccache's hashes of them) stay the same
deps_link=$win/deps/current
srcdir=$win/deps/src
if [ ! -f "$deps/.done" ]; then
	mkdir -p "$srcdir"
	for p in "${source_packages[@]}"; do
		[ -d "$srcdir/$p" ] && [ "$(cat "$srcdir/$p/.vorn-version" 2>/dev/null)" = "${want[$p]}" ] && continue
		rm -rf "$srcdir/$p" "$srcdir/$p.dl"
		mkdir -p "$srcdir/$p.dl"
		# the newest version first; an archive that lost it falls back to an older one
		got=""
		for v in $(apt-cache showsrc "$p" | sed -n 's/^Version: //p' | sort -Vr); do
			if (cd "$srcdir/$p.dl" && apt-get source -qq "$p=$v" >download.log 2>&1); then
				got=$v
				break
			fi
		done
		if [ -z "$got" ]; then
			# lua-zlib is the scripts' zlib module: without it the Windows
			# build leaves that module out
			if [ "$p" = lua-zlib ]; then
				echo "windows: the source of $p cannot be fetched; building without the scripts' zlib module"
				rm -rf "$srcdir/$p.dl"
				continue
			fi
			echo "windows: apt-get source $p failed:"
			cat "$srcdir/$p.dl/download.log"
			exit 1
		fi
		d=$(find "$srcdir/$p.dl" -mindepth 1 -maxdepth 1 -type d | head -1)
		mv "$d" "$srcdir/$p"
		echo "${want[$p]}" >"$srcdir/$p/.vorn-version"
		echo "$got" >"$srcdir/$p/.vorn-fetched"
		rm -rf "$srcdir/$p.dl"
	done
fi
phase_end

# --- libraries --------------------------------------------------------------
phase libraries
if [ ! -f "$deps/.done" ]; then
	rm -rf "$deps" "$win/deps/work"
	mkdir -p "$deps" "$win/deps/work"
	build_deps "$deps" "$srcdir" "$win/deps/work" "$deps_link"
	for p in "${source_packages[@]}"; do
		[ -f "$srcdir/$p/.vorn-fetched" ] && echo "$p $(cat "$srcdir/$p/.vorn-fetched")"
	done >"$deps/versions.txt"
	echo "googletest $gtest_version" >>"$deps/versions.txt"
	rm -rf "$win/deps/work"
	touch "$deps/.done"
fi
if [ "$(readlink "$deps_link" 2>/dev/null)" != "$key" ]; then
	ln -sfn "$key" "$deps_link"
	# libraries found in an older set are looked up again
	rm -f "$win/CMakeCache.txt"
fi
# older sets of libraries
for d in "$win"/deps/*/; do
	d=${d%/}
	case "${d##*/}" in "$key" | src | current) ;; *) rm -rf "$d" ;; esac
done
phase_end

# --- generators -------------------------------------------------------------
# The cross build runs no Windows program: the tools it runs at build time are
# the Linux build's.
phase generators
if [ ! -f "$linux/build.ninja" ]; then
	cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# and the Linux vorn, whose runs the Windows tests compare with
nice cmake --build "$linux" -j "$jobs" --target vorn_fontgen vorn_shaderpack vorn nabupc_boot_rom nabupc_hello_npz
host_tools=$(cd "$linux" && pwd)
phase_end

# --- configure --------------------------------------------------------------
phase configure
cmake -S . -B "$win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
	-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_WIN_DEPS="$deps_link" -DVORN_HOST_TOOLS="$host_tools" \
	"-DVORN_OPT_FLAGS=$opt_flags" -DVORN_BENCHMARKS=OFF >/dev/null
phase_end

# --- compile ----------------------------------------------------------------
phase compile
# everything the build makes: vorn.exe, the Windows test program, the
# shaders and the NABU PC's images
nice cmake --build "$win" -j "$jobs"
phase_end

[ "${WIN_SKIP_TESTS:-0}" = 1 ] && exit 0

# --- wine -------------------------------------------------------------------
phase wine
export WINEPREFIX=$win/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver_wait() { "$(dirname "$wine")/wineserver" -w 2>/dev/null || wineserver -w 2>/dev/null || true; }
if [ ! -f "$WINEPREFIX/.vorn-done-3" ]; then
	rm -rf "$WINEPREFIX"
	xvfb-run -a "$wine" wineboot --init >/dev/null 2>&1
	wineserver_wait
	# Debian's Wine does not look into fonts-wine by itself: the UI font
	# providers' tests need Tahoma in the prefix's font folder and registry
	cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
	fonts_key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts'
	"$wine" reg add "$fonts_key" /v "Tahoma (TrueType)" /t REG_SZ /d tahoma.ttf /f >/dev/null 2>&1 || true
	"$wine" reg add "$fonts_key" /v "Tahoma Bold (TrueType)" /t REG_SZ /d tahomabd.ttf /f >/dev/null 2>&1 || true
	# a program that crashes gets its backtrace printed by Wine's debugger,
	# which then exits; its crash dialog would wait on the X server until
	# the test's timeout
	"$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || true
	wineserver_wait
	touch "$WINEPREFIX/.vorn-done-3"
fi
phase_end

# --- tests ------------------------------------------------------------------
phase tests
status=0
(cd "$win" && xvfb-run -a -s "-screen 0 1024x768x24" ctest --output-on-failure -j 1 --timeout 600) || status=$?
# the Wine server outlives its last program by a few seconds and then writes
# the registry into the prefix: the step ends only once it has, so that
# nothing after it (CI frees the build folder) meets a prefix still written
wineserver_wait
phase_end
exit $status
