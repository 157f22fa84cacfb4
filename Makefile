# Refinora: build, run and test.  `make run` and `make test` do all set-up on a fresh
# Debian machine (as root): they install what is missing, configure, build and run.

JOBS      ?= $(shell nproc)
BUILD     ?= build
SANBUILD  ?= build-sanitize
PACKAGES  := g++ cmake make ccache libgtest-dev libbenchmark-dev libhwy-dev

.PHONY: all deps configure build run test sanitize clean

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

run: build
	@echo "Refinora is built. No program of the suite is built yet: the library and its tests are."

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

sanitize: deps
	cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=Debug -DREFINORA_SANITIZE=ON -DREFINORA_BENCHMARKS=OFF
	cmake --build $(SANBUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANBUILD) -j $(JOBS) --output-on-failure

clean:
	rm -rf $(BUILD) $(SANBUILD)
