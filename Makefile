# The two commands: `make run` builds and starts the client, `make test` builds and runs every suite.
.PHONY: run test setup build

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
