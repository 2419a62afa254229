# Cross-builds for 64-bit ARM (the phones' CPUs) with Debian's cross compiler and the arm64
# libraries installed beside the build machine's through multiarch (dpkg --add-architecture
# arm64). The programs it makes run here under qemu-user; the ones they start find it through
# binfmt_misc (scripts/test-arm64.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The build runs its own tools (sounds, pictures, bundles) and ctest runs the tests through it.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
# Multiarch keeps the target's libraries in /usr/lib/aarch64-linux-gnu and its headers in /usr/include.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# GCC's notes that aarch64 argument passing changed in GCC 10 concern mixing compilers; one
# compiler builds everything here.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
