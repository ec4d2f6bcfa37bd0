#!/bin/sh
# Builds the input fuzzing targets with clang's libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer over the input system's own sources, linked
# against the libraries of an existing (GCC) build folder; the rest of the
# system is not rebuilt.
#
#   sh tests/emu/input/fuzz/build_with_libs.sh build build-inputfuzz
#   build-inputfuzz/fuzz_inp_playback -max_total_time=300 build-inputfuzz/corpus_inp
#
# The first argument is the build folder whose libraries are used (its
# libraries must come from the same sources), the second a scratch folder
# for the objects and programs.
set -eu
libs=$(cd "$1" && pwd)
out=$2
src=$(cd "$(dirname "$0")/../../../.." && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)

# the utility library's family folders are include roots of their own
utility_includes=""
for d in "$src"/src/utility/*/; do
	utility_includes="$utility_includes -I${d%/}"
done
includes="-I$src/tests -I$src/src -I$src/src/front_end -I$src/src/front_end/cli -I$src/src/vorn -I$src/src/devices -I$src/src/emu $utility_includes -I$src/src/osd -I$src/src/media_formats -I$src/src/osd/common -isystem /usr/include/SDL2"
flags="-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined -DVORN_LIBFUZZER"

objects=""
for f in input inputcode inputdev inputtypes ioport ioport_config ioport_live ioport_record natkeyboard uiinput; do
	clang++ $flags -fsanitize=fuzzer-no-link $includes -c "$src/src/emu/input/$f.cpp" -o "$out/$f.o"
	objects="$objects $out/$f.o"
done

l="$libs/src"
for target in fuzz_inp_playback fuzz_input_config fuzz_input_tokens; do
	clang++ $flags -fsanitize=fuzzer $includes -c "$src/tests/emu/input/fuzz/$target.cpp" -o "$out/$target.o"
	clang++ $flags -fsanitize=fuzzer -rdynamic "$out/$target.o" $objects -o "$out/$target" \
		"$l/libvorn_frontend.a" -Wl,--start-group "$l/libvorn_host.a" "$l/libvorn_drivers.a" "$l/libvorn_devices.a" \
		"$l/libvorn_formats.a" "$l/libvorn_emu.a" -Wl,--end-group \
		-lSDL2 -lfontconfig -lfreetype -lunwind -ldl -ljpeg -l:libpugixml.so.1 \
		"$l/libvorn_utility.a" "$l/libvorn_osd.a" "$l/libvorn_utility.a" "$l/libvorn_osd.a" \
		-lz -lexpat -lutf8proc -lFLAC -llzma -ldeflate -lutil -lpthread
done
