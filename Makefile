# Two entry points: `make play` starts the game, `make test` runs the tests.
JOBS ?= $(shell nproc)

.PHONY: play test deps release asan test-asan clean

deps:
	@bash scripts/install-deps

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

play: release
	./build/release/chicane $(ARGS)

test: release
	ctest --preset release

test-asan: asan
	ctest --preset asan

clean:
	rm -rf build
