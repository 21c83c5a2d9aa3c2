// SPDX-License-Identifier: GPL-3.0-or-later
/* Implementation unit for the stb code from Debian's libstb-dev headers that tests use: the PNG
   and Vorbis decoders of tests that read the asset files themselves, and the PNG writer of tests
   that make small pictures. */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#include <stb/stb_vorbis.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
