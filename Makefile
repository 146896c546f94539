# kovane - the everyday commands. CMake does the building underneath.
#   make        build build/libkovane.so
#   make check  install what is missing, build everything, run every test
#   make demo   run the word-frequency example, array against stem
#   make bench  run the benchmarks
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all configure check demo bench clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

check:
	tools/deps.sh check
	$(MAKE) all CMAKE_ARGS="-DKOVANE_M32=ON"
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo:
	tools/deps.sh demo
	$(MAKE) all
	tools/demo.sh $(BUILD)

bench:
	tools/deps.sh bench
	$(MAKE) all CMAKE_ARGS="-DKOVANE_BENCH=ON"
	$(BUILD)/store_bench

clean:
	rm -rf $(BUILD)
