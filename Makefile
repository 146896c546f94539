# kovane - the everyday commands. CMake does the building underneath.
#   make        build build/libkovane.so (needs cmake, g++, libregina3-dev)
#   make check  install what is missing, build everything in build-check,
#               run every test
#   make demo   run the word-frequency example, array against stem
#   make bench  run the benchmarks: C level (the store against hash maps
#               and this tree's library against KOVANE_BASELINE's, default
#               HEAD, in 64 and 32 bits, crafted keys in both, threads),
#               then REXX, and stems against arrays in Debian's regina and
#               in KOVANE_REGINA's (figures in build/bench)
#   make fuzz   run both fuzz targets for FUZZ_SECONDS each (default 600),
#               built in build-fuzz
#   make win32  cross-build build-win32/kovane.dll for 32-bit Windows
#   make win64  cross-build build-win64/kovane.dll for 64-bit Windows
#   make dist-win    run make check, then copy the two Windows zips it made
#               and tested into build/dist
#   make os2    cross-build build-os2/kovane.dll for OS/2 with Open Watcom v2
#               (WATCOM names its installation)
#   make dist-os2    run make check with the OS/2 tests (WATCOM and
#               KOVANE_2INE set), then copy the OS/2 zip it made and tested
#               into build/dist
#   make install     install under PREFIX (default /usr/local), or DESTDIR
#   make uninstall   remove what the last make install installed
#   make deb         build the Debian packages into build/deb
BUILD ?= build
# make check and make fuzz build in trees of their own, so that their
# options never reach the cache of build/, which make, make demo and make
# install use.
CHECK_BUILD ?= build-check
FUZZ_BUILD ?= build-fuzz
WIN32_BUILD ?= build-win32
WIN64_BUILD ?= build-win64
OS2_BUILD ?= build-os2
CHECK_ARGS = -DBUILD_TESTING=ON -DKOVANE_M32=ON -DKOVANE_WIN32=ON \
  -DKOVANE_SANITIZERS=ON -DKOVANE_FUZZ=ON
FUZZ_SECONDS ?= 600
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Where Regina's rexxsaa.h lives. The Windows build copies that one header
# and never puts this directory on the cross compiler's include path.
REXXSAA_INCLUDE_DIR ?= /usr/include
PREFIX ?= /usr/local
# The project's version, as CMakeLists.txt gives it (the zips carry it).
VERSION := $(shell sed -n "s/^project.kovane VERSION \([0-9.]*\).*/\1/p" CMakeLists.txt)
DEB_DIR ?= $(BUILD)/deb
# Resolved once, from the directory make runs in, for install and uninstall
# alike (cmake --install and the uninstall script run in different ones).
override DESTDIR := $(if $(DESTDIR),$(abspath $(DESTDIR)))
# Run as root in a tree that another user owns (make, then sudo make
# install), install, uninstall and deb hand back to that user whatever root
# wrote into the build directory, also when they fail.
give_back = trap 'tools/return_to_owner.sh $(1)' EXIT;

.PHONY: all configure check demo bench win32 win64 dist-win os2 dist-os2 install uninstall deb fuzz clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

# A test that needs root is skipped when make check runs as anyone else;
# the reason it gave is printed after ctest's summary.
check:
	tools/deps.sh check
	$(MAKE) all BUILD=$(CHECK_BUILD) CMAKE_ARGS="$(CHECK_ARGS)"
	status=0; ctest --test-dir $(CHECK_BUILD) --output-on-failure -j $(JOBS) || status=$$?; \
	  tools/ctest_skips.sh $(CHECK_BUILD); exit $$status

demo:
	tools/deps.sh demo
	$(MAKE) all
	tools/demo.sh $(BUILD)

bench:
	tools/deps.sh bench
	$(MAKE) all CMAKE_ARGS="-DKOVANE_BENCH=ON"
	$(BUILD)/store_bench
	$(BUILD)/store_bench_m32
	bench/old_new.sh $(BUILD)
	$(BUILD)/thread_bench $(BUILD)/libkovane.so kovane $(BUILD)/libkovane_mutex.so mutex
	$(BUILD)/crafted_bench
	$(BUILD)/crafted_bench_m32
	bench/callgrind_counts.sh $(BUILD)
	bench/run_rexx_bench.sh $(BUILD)
	bench/stems_by_version.sh $(BUILD)
	bench/os2_lock_bench.sh $(BUILD)

# The Windows DLL into build directory $(1), for mingw-w64 processor $(2).
windows_dll = cmake -S . -B $(1) -DKOVANE_WIN32_DLL=ON \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-$(2).cmake \
	  -DREXXSAA_INCLUDE_DIR=$(REXXSAA_INCLUDE_DIR) && \
	cmake --build $(1) -j $(JOBS)

win32:
	tools/deps.sh win32
	$(call windows_dll,$(WIN32_BUILD),i686)

win64:
	tools/deps.sh win64
	$(call windows_dll,$(WIN64_BUILD),x86_64)

# The zips hold the DLLs that make check's Wine tests ran, and one of those
# tests unpacks each zip and runs it; so they are made by make check, in its
# tree, and copied from there only when every test has passed.
dist-win: check
	mkdir -p $(BUILD)/dist
	cp $(CHECK_BUILD)/dist/kovane-$(VERSION)-win32.zip \
	  $(CHECK_BUILD)/dist/kovane-$(VERSION)-win64.zip $(BUILD)/dist/
	ls -l $(BUILD)/dist/kovane-$(VERSION)-win*.zip

# Open Watcom is found through WATCOM, as any cross toolchain is.
os2:
	@tools/os2_tools.sh watcom
	PATH="$(WATCOM)/binl64:$(WATCOM)/binl:$$PATH" && export PATH && \
	cmake -S . -B $(OS2_BUILD) -DKOVANE_OS2_DLL=ON \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/openwatcom-os2.cmake \
	  -DCMAKE_BUILD_TYPE=Release && \
	cmake --build $(OS2_BUILD) -j $(JOBS) --target kovane

# As with the Windows zips: make check makes the OS/2 zip from the DLL its
# OS/2 tests ran, and one of them unpacks and runs it.
dist-os2:
	@tools/os2_tools.sh all
	$(MAKE) check
	mkdir -p $(BUILD)/dist
	cp $(CHECK_BUILD)/dist/kovane-$(VERSION)-os2.zip $(BUILD)/dist/
	ls -l $(BUILD)/dist/kovane-$(VERSION)-os2.zip

# Only the library is built: it is all that is installed.
install:
	$(call give_back,$(BUILD)) \
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(abspath $(PREFIX)) $(CMAKE_ARGS) && \
	cmake --build $(BUILD) -j $(JOBS) --target kovane && \
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

# The build's uninstall target runs the same script, but through a make
# that would hand the DESTDIR of this command line, unresolved, down to it.
uninstall:
	$(call give_back,$(BUILD)) \
	DESTDIR="$(DESTDIR)" cmake -DKOVANE_MANIFEST=$(abspath $(BUILD))/install_manifest.txt \
	  -P cmake/Uninstall.cmake

deb:
	$(call give_back,$(BUILD) $(DEB_DIR)) \
	tools/build_deb.sh $(DEB_DIR)

# The two targets fuzz side by side; the make fails when either finds a fault.
fuzz:
	tools/deps.sh fuzz
	$(MAKE) configure BUILD=$(FUZZ_BUILD) CMAKE_ARGS="-DKOVANE_FUZZ=ON"
	cmake --build $(FUZZ_BUILD) --target fuzz -j $(JOBS)
	sh fuzz/run.sh $(FUZZ_BUILD)/fuzz/store_fuzz fuzz/corpus/store $(FUZZ_BUILD)/fuzz/work/store $(FUZZ_SECONDS) & \
	sh fuzz/run.sh $(FUZZ_BUILD)/fuzz/rexx_fuzz fuzz/corpus/rexx $(FUZZ_BUILD)/fuzz/work/rexx $(FUZZ_SECONDS); \
	rexx=$$?; wait $$! && exit $$rexx

clean:
	rm -rf $(BUILD) $(CHECK_BUILD) $(FUZZ_BUILD) $(WIN32_BUILD) $(WIN64_BUILD) $(OS2_BUILD)
