# kovane - the everyday commands. CMake does the building underneath.
#   make        build build/libkovane.so
#   make check  install what is missing, build everything, run every test
#   make demo   run the word-frequency example, array against stem
#   make bench  run the benchmarks: C level, then REXX (figures in build/bench)
#   make fuzz   run both fuzz targets for FUZZ_SECONDS each (default 600)
#   make win32  cross-build build-win32/kovane.dll for 32-bit Windows
#   make install     install under PREFIX (default /usr/local), or DESTDIR
#   make uninstall   remove what the last make install installed
#   make deb         build the Debian packages into build/deb
BUILD ?= build
WIN32_BUILD ?= build-win32
FUZZ_SECONDS ?= 600
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Where Regina's rexxsaa.h lives. The Windows build copies that one header
# and never puts this directory on the cross compiler's include path.
REXXSAA_INCLUDE_DIR ?= /usr/include
PREFIX ?= /usr/local
DEB_DIR ?= $(BUILD)/deb

.PHONY: all configure check demo bench win32 install uninstall deb fuzz clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

check:
	tools/deps.sh check
	$(MAKE) all CMAKE_ARGS="-DKOVANE_M32=ON -DKOVANE_WIN32=ON -DKOVANE_SANITIZERS=ON -DKOVANE_FUZZ=ON"
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo:
	tools/deps.sh demo
	$(MAKE) all
	tools/demo.sh $(BUILD)

bench:
	tools/deps.sh bench
	$(MAKE) all CMAKE_ARGS="-DKOVANE_BENCH=ON"
	$(BUILD)/store_bench
	bench/callgrind_counts.sh $(BUILD)
	bench/run_rexx_bench.sh $(BUILD)

win32:
	tools/deps.sh win32
	cmake -S . -B $(WIN32_BUILD) -DKOVANE_WIN32_DLL=ON \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake \
	  -DREXXSAA_INCLUDE_DIR=$(REXXSAA_INCLUDE_DIR)
	cmake --build $(WIN32_BUILD) -j $(JOBS)

# Only the library is built: it is all that is installed.
install:
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(abspath $(PREFIX)) $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS) --target kovane
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

uninstall:
	DESTDIR="$(DESTDIR)" cmake --build $(BUILD) --target uninstall

deb:
	tools/build_deb.sh $(DEB_DIR)

# The two targets fuzz side by side; the make fails when either finds a fault.
fuzz:
	tools/deps.sh check
	$(MAKE) configure CMAKE_ARGS="-DKOVANE_FUZZ=ON"
	cmake --build $(BUILD) --target fuzz -j $(JOBS)
	sh fuzz/run.sh $(BUILD)/fuzz/store_fuzz fuzz/corpus/store $(BUILD)/fuzz/work/store $(FUZZ_SECONDS) & \
	sh fuzz/run.sh $(BUILD)/fuzz/rexx_fuzz fuzz/corpus/rexx $(BUILD)/fuzz/work/rexx $(FUZZ_SECONDS); \
	rexx=$$?; wait $$! && exit $$rexx

clean:
	rm -rf $(BUILD) $(WIN32_BUILD)
