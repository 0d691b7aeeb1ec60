# 64-bit ARM, the processor of newer head units:
# cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm64.cmake (make build-arm64).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(HU_TARGET_TRIPLET aarch64-linux-gnu)
set(HU_DEBIAN_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/arm.cmake)
