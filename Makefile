# The two commands a newcomer needs: `make run` and `make test`.
# Both install what is missing first (scripts/setup).

.PHONY: all build run test dist bench bench-quick bench-heldout bench-ui bench-presets clean

all: build

build:
	@scripts/setup
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $$(nproc)

run: build
	@scripts/run

test:
	@scripts/test

# The release zip, build/ombrel-<version>-win32.zip (also made by every build).
dist:
	@scripts/setup
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $$(nproc) --target dist

# Our codec against flac, wavpack and Monkey's Audio on real music (fetched
# from Debian packages), natively and as ofr.exe under Wine.
bench:
	@scripts/setup bench
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j 8 --target ofr
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j 8 --target ofr
	scripts/bench-wine build/bench/tools/ofr/ofr build/windows/dist/ofr.exe

# The same on a small part of the corpus, in about a minute: a quick look,
# not the corpus' figures.
bench-quick:
	@OFR_BENCH_QUICK=1 $(MAKE) --no-print-directory bench

# Sizes on audio the codec was not tuned on (drum kits, the strums the corpus
# leaves out), against flac and wavpack.
bench-heldout:
	@scripts/setup bench
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j 8 --target ofr
	bench/heldout.sh build/bench/tools/ofr/ofr

# How long the file list takes to fill under Wine: a large folder dropped, a
# long Add Files.
bench-ui: build
	@scripts/bench-ui

# The main window with long preset lists under Wine: times to show and close.
bench-presets:
	@scripts/setup
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j 8 --target presets_bench
	scripts/bench-presets build/windows/bench/presets/presets_bench.exe

clean:
	rm -rf build
