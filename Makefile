# The two commands: `make run` builds and starts the client, `make test` builds and runs every suite.
# `make bench` builds, then prints the start-up figures of the client against the bare web engine
# and the file search's paint figures in the client against a plain table.
.PHONY: run test setup build bench

setup:
	@scripts/setup.sh

build: setup
	@scripts/build.sh

run: build
	./build/querrin_app

test:
	@scripts/setup.sh
	@BUILD_TYPE=RelWithDebInfo scripts/build.sh
	@scripts/test.sh

bench: build
	@cmake --build build --target engine_floor -j"$$(nproc)"
	@scripts/with-desktop.sh python3 host/bench/startup_bench.py --build build
	@scripts/with-desktop.sh python3 host/bench/paint_bench.py --build build
