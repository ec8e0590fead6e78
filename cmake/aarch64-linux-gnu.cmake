# Cross build for arm64 (a Linux phone) with Debian's cross compiler and the arm64 development
# packages installed beside the machine's own (Debian multiarch: dpkg --add-architecture arm64,
# then apt-get install libsdl2-dev:arm64 ...; ./run installs them). The libraries are found in
# /usr/lib/aarch64-linux-gnu, the headers in /usr/include; nothing of the build machine's own
# architecture may be picked up, so pkg-config is the cross one.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# Every arm64 processor has NEON at armv8-a: the portable sample loops vectorise with it, and
# need no per-processor copies (which GCC 12 cannot make on aarch64 anyway).
set(CMAKE_C_FLAGS_INIT "-march=armv8-a")
set(CMAKE_CXX_FLAGS_INIT "-march=armv8-a")
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")

# Tests and test discovery run under qemu's user-mode emulator. The arm64 C library installed by
# multiarch puts its loader at /lib/ld-linux-aarch64.so.1, so qemu needs no sysroot.
find_program(COMPANION_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${COMPANION_QEMU_AARCH64})
