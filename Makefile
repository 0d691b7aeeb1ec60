# The head unit's commands; `make` alone lists them. They run it (`make run`; `make fresh` from the
# image as built, its state gone), build it (`make build`, or only what it needs: `make unit`,
# `make image`; `make package`) and test it (`make test`, `make test-load`, `make test-asan`,
# `make gallery`, `make ci-armhf`). Each first installs what the machine lacks (`make deps`) and
# configures its build folder, build/ (build-asan/ for the sanitizers), with CMake for Ninja.
# HU_ARCH=armhf or arm64: the same commands for that ARM processor, cross-compiled into
# build-$(HU_ARCH)/ and run under qemu-user (make build-armhf, make test-armhf, HU_ARCH=armhf make run).
HU_ARCH ?=
ARCHES := armhf arm64
ifneq ($(HU_ARCH),)
ifeq ($(filter $(HU_ARCH),$(ARCHES)),)
$(error HU_ARCH=$(HU_ARCH): the unit is built for $(ARCHES), or the host without HU_ARCH)
endif
BUILD ?= build-$(HU_ARCH)
ARCH_FLAGS := -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/$(HU_ARCH).cmake
# Under emulation every program runs several times slower: every wait of the tests and CTest's
# timeout stretch by this one factor.
export HU_TIME_FACTOR ?= 4
endif
BUILD ?= build
ASAN_BUILD ?= build-asan
TIME_FACTOR := $(or $(HU_TIME_FACTOR),1)
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# ccache reuses objects between clones in different folders (CI builds a fresh clone): CMake's
# compiler launcher sets it up for every build, however started (docs/build.md).

.PHONY: help run fresh unit test test-asan test-load deps configure configure-asan build build-asan image clean gallery package
.PHONY: $(ARCHES:%=build-%) $(ARCHES:%=test-%)
.DEFAULT_GOAL := help

help:
	@echo "make run        installs what the machine lacks, builds what the unit needs and runs the head unit"
	@echo "                (HU_DISPLAY=none make run runs it headless)"
	@echo "make fresh      the same, the unit started afresh from the image as built (its state goes)"
	@echo "make test       builds everything and runs every test"
	@echo "make test-load  every test with every CPU busy three times over, beside a unit whose MCU restarts:"
	@echo "                run before submitting (LOAD=suite make test-load: beside a second run of the suite)"
	@echo "make test-asan  every test under the address and undefined-behaviour sanitizers ($(ASAN_BUILD)/)"
	@echo "make image      only the device image, $(BUILD)/device/"
	@echo "make gallery    every screen photographed into $(BUILD)/gallery/ (index.html)"
	@echo "make unit       builds what the unit needs, without running it; make build: everything"
	@echo "make build-asan everything under the sanitizers, in $(ASAN_BUILD)/, without running the tests"
	@echo "make deps       installs what the machine lacks for the build, the tests and the unit, as every"
	@echo "                command that builds does first (HU_ARCH=armhf make deps: that ARM processor's too)"
	@echo "make build-armhf, make test-armhf (arm64 too)  the same for that ARM processor, in build-armhf/,"
	@echo "                the tests and the unit under emulation (HU_ARCH=armhf make run runs it)"
	@echo "make ci-armhf   what CI runs for armhf: its build and the part of its suite CONTRIBUTING.md names"
	@echo "make package    Debian packages of the unit and of the simulators for the host and armhf,"
	@echo "                in each build's packages/ (HU_ARCH=arm64 make package: that processor's alone)"
	@echo "make clean      removes $(BUILD)/ and $(ASAN_BUILD)/"
	@echo "BUILD=DIR, JOBS=N and CMAKE_FLAGS=... pick another build folder, the jobs, CMake's settings"
	@echo "                (CMAKE_FLAGS apply to an existing folder too: CMake configures it again)"

deps:
	@scripts/install-deps $(HU_ARCH)

# A build folder is configured with CMAKE_FLAGS when it is made; given for a folder that exists,
# they are applied to it too (CMake configures it again, and says so first). A value CMake refuses
# stops the command and leaves the folder's settings as they were.
# $(call configure,FOLDER,SETTINGS OF ITS KIND)
define configure
	@if [ ! -f $(1)/build.ninja ]; then cmake -S . -B $(1) -G Ninja $(2) $(CMAKE_FLAGS); \
	elif [ -n "$(strip $(CMAKE_FLAGS))" ]; then \
	  echo "make: applying CMAKE_FLAGS=$(strip $(CMAKE_FLAGS)) to the existing $(1)/"; \
	  cmake -S . -B $(1) $(CMAKE_FLAGS); fi
endef

configure: deps
	$(call configure,$(BUILD),$(ARCH_FLAGS))

configure-asan: deps
	$(call configure,$(ASAN_BUILD),-DHU_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

build-asan: configure-asan
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Only what the unit needs: its programs, peers, tools and image.
unit: configure
	cmake --build $(BUILD) -j $(JOBS) --target unit

# The device image as built, in $(BUILD)/device/; the running unit works on a copy of its own.
image: configure
	cmake --build $(BUILD) -j $(JOBS) --target device_image
	@echo "The device image: $(abspath $(BUILD))/device/"

run: unit
	scripts/run-headunit $(BUILD)

fresh: unit
	scripts/run-headunit --fresh $(BUILD)

# CTest pads every result line with dots to the longest test name (157 characters): without them
# a line is as wide as its own test's name.
CTEST_LINES := sed -u -E 's/ \.{2,} *(Passed|\*\*\*)/ \1/'

# A test that starts a whole unit takes one of UNITS places: one a pair of CPUs, never fewer than
# two. More units side by side than that only wait for each other, each test the longer.
UNITS := $(shell echo $$(( $(JOBS) / 2 > 2 ? $(JOBS) / 2 : 2 )))
UNIT_PLACES := {"version":{"major":1,"minor":0},"local":[{"units":[{"id":"0","slots":$(UNITS)}]}]}

# Each test runs once: a test that fails once fails the run.
# $(call run-tests,SELECTION): the tests of $(BUILD) that CTest's SELECTION picks, all without one.
define run-tests
	echo '$(UNIT_PLACES)' > $(BUILD)/units.json
	cd $(BUILD) && bash -o pipefail -c "ctest -j $(JOBS) --resource-spec-file units.json --output-on-failure \
	  --timeout $$((120 * $(TIME_FACTOR))) $(1) | $(CTEST_LINES)"
endef

test: build
	$(call run-tests)

$(ARCHES:%=build-%): build-%:
	$(MAKE) build HU_ARCH=$*

# The host's tree too: the ARM build's image and stored files are compared with the host's.
$(ARCHES:%=test-%): test-%:
	$(MAKE) build HU_ARCH=
	$(MAKE) test HU_ARCH=$*

# What CI runs for armhf beside the host's suite and the sanitizers' (CONTRIBUTING.md, with what
# it takes): the build, the suites whose tests run within one process (each suite's tests carry
# its name as their label), the two cross-processor tests, one start of the whole unit to its
# launcher and the package's test. make test-armhf runs every test.
CI_ARMHF_SUITES := $(addprefix platform_,$(addsuffix _tests,com crypt debug device disk fs gdi kernel mfc registry \
  serial strings time user)) kal_tests plavex_tests ubrel_tests ini_file_tests serial_line_tests skin_tests \
  skin_slider_tests lumora_tests orvane_core_tests orvane_sdcard_tests home_modes_tests home_screen_tests \
  media_rules_tests screen_logic_tests device_image_tests stored_files_tests bt_tests bt_app_tests phone_tests
CI_ARMHF_TESTS := ImageIsTheSameOnEveryProcessor StoredFilesAreTheSameOnEveryProcessor \
  HomeEndToEnd\.HomeScreenAppearsOnceTheMcuEntersHomeAndThePollStops \
  Package\.InstalledIntoAScratchRootTheUnitStartsFromThere
space := $(subst ,, )
# $(call exactly,NAMES): a regular expression that matches each of NAMES whole and nothing else.
exactly = '^($(subst $(space),|,$(strip $(1))))$$'

.PHONY: ci-armhf ci-armhf-tests
ci-armhf:
	$(MAKE) build HU_ARCH=
	$(MAKE) ci-armhf-tests HU_ARCH=armhf

# Only what those tests run is built: the unit (the package holds all of it), the suites' programs
# and the two programs of the named tests.
ci-armhf-tests: configure
	cmake --build $(BUILD) -j $(JOBS) --target unit $(CI_ARMHF_SUITES) orvane_start_tests home_e2e_tests
	$(call run-tests,-L $(call exactly,$(CI_ARMHF_SUITES)))
	$(call run-tests,-R $(call exactly,$(CI_ARMHF_TESTS)))

# The same tests with every CPU busy three times over and a whole unit beside them whose MCU
# restarts again and again (LOAD=... picks others: scripts/test-under-load): run before submitting.
test-load: build
	LOAD="$${LOAD:-cpu3 restarts}" scripts/test-under-load $(BUILD)

# Under the sanitizers every program runs several times slower: the end-to-end tests, each a whole
# unit of processes, run half as many at once. The sanitizer build has no gallery and no benchmarks.
ASAN_JOBS ?= $(shell echo $$(( $(JOBS) > 3 ? $(JOBS) / 2 : 2 )))
test-asan: build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  bash -o pipefail -c "ctest -j $(ASAN_JOBS) --output-on-failure --timeout 300 | $(CTEST_LINES)"

# Every screen photographed into $(BUILD)/gallery/ with its index.html, each state's texts checked.
# It builds what it needs first (the unit and the gallery's tests, not every test); the gallery's
# parts then run side by side, each state a line as it is taken. Their output, with the unit's
# traces, goes to gallery.log; what failed is shown, and where to look.
gallery: configure
	@echo "make gallery: building the unit and the gallery's tests first, in $(abspath $(BUILD))/"
	@cmake --build $(BUILD) -j $(JOBS) --target unit gallery_tests
	@rm -rf $(BUILD)/gallery && mkdir -p $(BUILD)/gallery && : > $(BUILD)/gallery/progress
	@echo "Photographing every screen (the unit's traces: $(abspath $(BUILD))/gallery/gallery.log)"
	@cd $(BUILD) && { ctest -R '^Gallery' -j $(JOBS) --timeout 120 --output-log gallery/ctest.log > /dev/null 2>&1; \
	  echo $$? > gallery/status; cp Testing/Temporary/LastTest.log gallery/gallery.log; } & \
	  tail -n +1 -f --pid=$$! $(BUILD)/gallery/progress; \
	  grep -E -A4 ': Failure$$' $(BUILD)/gallery/gallery.log; \
	  grep -E '% tests passed' $(BUILD)/gallery/ctest.log; \
	  echo "The gallery: $(abspath $(BUILD))/gallery/index.html"; exit $$(cat $(BUILD)/gallery/status)

# Debian packages of the unit and of the simulators (cmake/Packaging.cmake), each processor's in
# its build's packages/: the host's and armhf's, or HU_ARCH's alone.
package:
ifeq ($(HU_ARCH),)
	$(MAKE) packages-of-build
	$(MAKE) packages-of-build HU_ARCH=armhf
else
	$(MAKE) packages-of-build
endif

.PHONY: packages-of-build
packages-of-build: unit
	rm -rf $(BUILD)/packages
	cd $(BUILD) && cpack -G DEB
	@ls -1 $(BUILD)/packages/*.deb

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
