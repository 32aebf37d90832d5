# Builds kaldrun as a DOS .COM program (KALDRUN.COM) with the host's own g++:
# -m16 makes code that runs in real mode on a 386 or later, with 32-bit
# offsets from one segment. g++-multilib gives the 32-bit headers. No C or
# C++ library is linked: src/platform/dos_runtime.cpp is the C library that
# kaldrun needs, over DOS's services.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(KALDRUN_DOS ON CACHE BOOL "Build KALDRUN.COM for DOS" FORCE)

# -mstringop-strategy=libcall: the compiler's own rep movs/stos would use
# 16-bit addresses (see dos_runtime.cpp). No exceptions, no RTTI, no unwind
# tables, no thread-safe statics, no stack protector: nothing from the C++
# runtime. The ABI's 16-byte stack alignment only costs stack here.
set(CMAKE_CXX_FLAGS_INIT "-m16 -march=i386 -D__MSDOS__ -fno-pie -fno-pic -fno-exceptions -fno-rtti \
-fno-asynchronous-unwind-tables -fno-unwind-tables -fno-threadsafe-statics -fno-stack-protector \
-mstringop-strategy=libcall -mpreferred-stack-boundary=2 -ffunction-sections -fdata-sections")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m16 -nostdlib -static -no-pie -Wl,--gc-sections -Wl,--no-warn-rwx-segments -Wl,--build-id=none")
# The compiler works without a library to link against.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
