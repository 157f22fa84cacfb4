# Refinora: build, run and test.  `make run` and `make test` do all set-up on a fresh
# Debian machine (as root): they install what is missing, configure, build and run.

JOBS      ?= $(shell nproc)
# Threads of refx's profile pass in each test process: ctest runs JOBS tests at once, and a
# refinement that took every core in each of them would overload the machine many times over.
TEST_THREADS ?= 2
BUILD     ?= build
SANBUILD  ?= build-sanitize
# `make tsan`: the tests labelled "threads" (library calls and two refinement jobs on several
# threads at once) under ThreadSanitizer, in a build directory of their own; only their
# programs (and refx, which the two-jobs test runs alone for comparison) are built.
TSANBUILD   ?= build-tsan
TSAN_LABEL  ?= threads
TSAN_TARGETS ?= test_threads
# The window programs: Qt 6 Widgets, SVG and OpenGL widgets; Mesa's software OpenGL and GLU for
# the 3D views; Xvfb for the screenshot tests, Xlib and its test extension for the on-screen
# tests (they read the screen and click as a person does); ghostscript checks the PostScript
# writer.
GUI_PACKAGES := qt6-base-dev qt6-svg-dev libqt6opengl6-dev libglu1-mesa-dev libgl1-mesa-dri \
                xvfb xauth libx11-dev libxtst-dev ghostscript
# gfortran writes the expected listing of the two-cycle job test from the layouts at test time;
# cmark-gfm and its table extension render the documents into the help pages at build time;
# python3-gemmi reads back every CIF the tests write (scripts/formats/check_cif_read_back.py; its
# cctbx reading runs where python3-cctbx is installed).
PACKAGES  := g++ gfortran cmake make ccache libgtest-dev libbenchmark-dev libhwy-dev libfftw3-dev p7zip-full \
             cmark-gfm libcmark-gfm-dev libcmark-gfm-extensions-dev python3-gemmi $(GUI_PACKAGES)
# `make install`: the programs into $(PREFIX)/bin, the examples into $(PREFIX)/share/refinora,
# the help pages into $(PREFIX)/share/doc/refinora/html.
PREFIX    ?= /usr/local
# Fuzzing: clang's libFuzzer in its own build directory; FUZZ_SECONDS per target for `make fuzz`,
# FUZZ_BUDGET for all targets together in `make fuzz-smoke`; FUZZ_JOBS targets at a time.
FUZZBUILD    ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_BUDGET  ?= 300
FUZZ_JOBS    ?= $(JOBS)
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev

.PHONY: all deps configure build install run test sanitize tsan clean fuzz-deps fuzz-build fuzz fuzz-smoke

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" != 0 ]; then echo "Run as root to install:$$missing" >&2; exit 1; fi; \
	  DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The refinement program refx refines the bundled example (a simulated X-ray pattern of PbSO4,
# see examples/README.md) in $(BUILD)/example and prints the final agreement factors of its
# summary file; then the magnetic-CIF converter turns the bundled MnF2 example into a control
# file; and the calculator runs its bundled keyword file (alpha-quartz). Everything is written
# in the build directory, so the source tree stays clean.
run: build
	rm -rf $(BUILD)/example && mkdir -p $(BUILD)/example
	cp examples/pbso4/pbso4.rcf examples/pbso4/pbso4.dat $(BUILD)/example/
	cd $(BUILD)/example && ../apps/refx pbso4 > refx_screen.txt
	@echo "refx: final agreement factors of $(BUILD)/example/pbso4.sum"
	@sed -n '/RELIABILITY FACTORS WITH ALL NON-EXCLUDED POINTS/,/N-sigma of the GoF/p' $(BUILD)/example/pbso4.sum
	@grep -m1 ' => Bragg R-factor:' $(BUILD)/example/pbso4.sum
	cp apps/examples/MnF2.mcif $(BUILD)/
	cd $(BUILD) && ./apps/magconvert MnF2
	@echo "Converted $(BUILD)/MnF2.mcif into $(BUILD)/MnF2.rcf"
	rm -rf $(BUILD)/vernadin_example && mkdir -p $(BUILD)/vernadin_example
	cp examples/vernadin/quartz.lmk $(BUILD)/vernadin_example/
	cd $(BUILD)/vernadin_example && ../apps/vernadin quartz.lmk > vernadin_screen.txt
	@echo "vernadin: cell volume and absorption coefficient of the alpha-quartz example ($(BUILD)/vernadin_example/vernadin_screen.txt)"
	@grep -m2 -E '> mu:|unit cell volume' $(BUILD)/vernadin_example/vernadin_screen.txt

test: build
	REFINORA_THREADS=$(TEST_THREADS) ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 600

sanitize: deps
	cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=Debug -DREFINORA_SANITIZE=ON -DREFINORA_BENCHMARKS=OFF
	cmake --build $(SANBUILD) -j $(JOBS)
	REFINORA_THREADS=$(TEST_THREADS) ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANBUILD) -j $(JOBS) --output-on-failure --timeout 600

tsan: deps
	cmake -S . -B $(TSANBUILD) -DCMAKE_BUILD_TYPE=Debug -DREFINORA_TSAN=ON -DREFINORA_BENCHMARKS=OFF
	cmake --build $(TSANBUILD) -j $(JOBS) --target $(TSAN_TARGETS)
	REFINORA_THREADS=$(TEST_THREADS) TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ctest --test-dir $(TSANBUILD) -j $(JOBS) -L $(TSAN_LABEL) --output-on-failure --timeout 600

fuzz-deps: deps
	@missing=""; for p in $(FUZZ_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" != 0 ]; then echo "Run as root to install:$$missing" >&2; exit 1; fi; \
	  DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi

fuzz-build: fuzz-deps
	cmake -S . -B $(FUZZBUILD) -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DREFINORA_FUZZ=ON -DREFINORA_BENCHMARKS=OFF
	cmake --build $(FUZZBUILD) -j $(JOBS) --target refinora_fuzz_targets

fuzz: fuzz-build
	tests/fuzz/run_fuzz.sh $(FUZZBUILD) --seconds $(FUZZ_SECONDS) --jobs $(FUZZ_JOBS)

fuzz-smoke: fuzz-build
	tests/fuzz/run_fuzz.sh $(FUZZBUILD) --budget $(FUZZ_BUDGET) --jobs $(FUZZ_JOBS)

clean:
	rm -rf $(BUILD) $(SANBUILD) $(TSANBUILD)
