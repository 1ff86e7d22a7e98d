# Two entry points: `make play` starts the game, `make test` runs the tests. `make web` builds the game
# for browsers into build/web (and Node.js into build/web-node), `make serve-web` serves it on
# http://127.0.0.1:8080/.
JOBS ?= $(shell nproc)

.PHONY: play test deps release asan test-asan clean web web-deps serve-web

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

web-deps:
	@bash scripts/install-deps --web

web: web-deps
	@JOBS=$(JOBS) bash scripts/build-web

serve-web: web
	node web/serve.mjs build/web 8080

clean:
	rm -rf build
