# The two commands a newcomer needs: `make run` and `make test`.
# Both install what is missing first (scripts/setup).

.PHONY: all build run test clean

all: build

build:
	@scripts/setup
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $$(nproc)

run: build
	@scripts/run

test:
	@scripts/test

clean:
	rm -rf build
