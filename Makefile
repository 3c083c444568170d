# Kelvarin: the two everyday commands are `make run` and `make check`.
JOBS ?= $(shell nproc)

.PHONY: deps build run check bench validation clean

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

# The physics checks of the reports, written as the validation page.
validation: build
	build/release/kelvarin-validation > docs/validation.md

clean:
	rm -rf build
