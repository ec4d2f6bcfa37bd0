// WAV cassette images: PCM RIFF files of 8, 16 or 32 bits per sample, read
// into a cassette container and saved from it as 16-bit PCM.
#pragma once

#include "cassimg.h"

extern cassette_format const wavfile_format;

int wavfile_identify(cassette_container &cassette, cassette_options &opts);
int wavfile_load(cassette_container &cassette);
int wavfile_save(cassette_container &cassette, cassette_info const &info);
