# Every external library comes from a Debian package (see scripts/packages.txt).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
find_path(UTF8CPP_INCLUDE_DIR utf8.h PATH_SUFFIXES utf8cpp REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
# Only the shell's tests encode: music made at test time.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
find_path(DEVIL_INCLUDE_DIR IL/il.h REQUIRED)
find_library(DEVIL_IL_LIBRARY NAMES IL REQUIRED)
# Plain PNGs are also decoded on worker threads, which DevIL cannot do.
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
# The checksums of a PNG's chunks, checked before a picture is read in bands.
find_package(ZLIB REQUIRED)
find_package(GTest REQUIRED)
