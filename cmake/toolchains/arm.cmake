# What the ARM toolchains share; armhf.cmake and arm64.cmake set HU_TARGET_TRIPLET and the
# processor, then include this. Debian's multiarch keeps the target's libraries and headers
# under the usual prefix, in folders named by the triplet: no sysroot and no find root, only the
# triplet, which find_library, find_package and pkg-config follow.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${HU_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${HU_TARGET_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${HU_TARGET_TRIPLET})
set(PKG_CONFIG_EXECUTABLE ${HU_TARGET_TRIPLET}-pkg-config)
# GCC notes on ARM that an argument's passing changed in GCC 7.1: nothing of ours crosses
# compilers that old.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
