# The two commands of the README. Both install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test clean

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/reelcraft

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure --timeout 900 -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR)
