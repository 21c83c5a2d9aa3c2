/* Implementation unit for the stb code from Debian's libstb-dev headers: the PNG writer, and the
   decoders for tests that read the asset files themselves. */
#ifdef SINGALONG_STB_DECODERS
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#include <stb/stb_vorbis.h>
#endif
#ifdef SINGALONG_STB_WRITER
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#endif
