# Kelvarin: the two everyday commands are `make run` and `make check`.
JOBS ?= $(shell nproc)

.PHONY: deps build run check bench validation install package clean

deps:
	@scripts/install-deps

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

run: build
	cd build/release/app && ./kelvarin

check: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	ctest --preset release
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

bench: build
	build/release/kelvarin_bench
	@if [ -d build/release/python/kelvarin ]; then \
	  PYTHONPATH=build/release/python /usr/bin/python3 bench/python_overhead.py build/release/kelvarin_bench; fi

# Installs the programs, the Python module, the desktop entry and the manual pages (under
# /usr/local unless CMAKE_INSTALL_PREFIX says otherwise).
install: build
	cmake --install build/release

# The Debian package, build/release/kelvarin_<version>_<arch>.deb.
package: build
	cmake --build --preset release --target package

# The physics checks of the reports, written as the validation page.
validation: build
	build/release/kelvarin-validation > docs/validation.md

clean:
	rm -rf build
