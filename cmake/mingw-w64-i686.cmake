# 32-bit Windows with MinGW-w64, the bitness of the vendor's device library:
# cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VEK_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)

# Doubles in SSE2 registers, as on x86_64: with the x87 unit a value kept in an 80-bit
# register compares unequal to the same value once stored (a device's time stamp against
# the clock it was read from).
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
