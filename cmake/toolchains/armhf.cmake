# 32-bit ARM with hardware floating point, the processor of the car's board:
# cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/armhf.cmake (make build-armhf).
set(CMAKE_SYSTEM_PROCESSOR arm)
set(HU_TARGET_TRIPLET arm-linux-gnueabihf)
set(HU_DEBIAN_ARCHITECTURE armhf)
include(${CMAKE_CURRENT_LIST_DIR}/arm.cmake)
