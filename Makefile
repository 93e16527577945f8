# Tendora Seller: one entry point for building, running and testing the three parts.
.PHONY: run test bench fuzz lint format setup build client cloud host install package clean

PREFIX ?= /usr/local

run: setup build
	@scripts/run.sh

test: setup
	@scripts/test.sh

bench: setup build
	@scripts/bench.sh

# Each fuzz target of the local cloud for FUZZ_SECONDS (default 60).
fuzz: setup
	@scripts/fuzz.sh

lint: setup client
	@scripts/lint.sh

format:
	@git ls-files --cached --others --exclude-standard -- 'host/*.cpp' 'host/*.h' 'cloud/*.cpp' 'cloud/*.h' \
		| xargs -r clang-format -i
	@cd client && npx prettier --write . --log-level warn

setup:
	@scripts/setup.sh

build: setup
	@scripts/build.sh all

client: setup
	@scripts/build.sh client

cloud: setup
	@scripts/build.sh cloud

host: setup client
	@scripts/build.sh host

install: build
	cmake --install build/host --prefix "$(PREFIX)"

# The Debian packages of the desktop app and of the cloud service, each checked after it is built.
package: setup
	@deb=$$(scripts/package.sh desktop) && scripts/package_check.sh "$$deb"
	@deb=$$(scripts/package.sh cloud) && scripts/package_check_cloud.sh "$$deb"

clean:
	rm -rf build client/dist
