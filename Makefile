# The two commands of the README. Both install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test sanitize clean

deps:
	./scripts/install-deps.sh

# Configured once, from the `dev` preset of CMakePresets.json; the build itself
# re-runs CMake when a CMake file changes.
# CMAKE_ARGS reaches that first configure. CI passes none: .ci/run builds
# as a developer does, so that ccache serves it, and fails when the build's
# output shows a compiler warning.
CMAKE_ARGS ?=
configure: deps $(BUILD_DIR)/CMakeCache.txt

$(BUILD_DIR)/CMakeCache.txt:
	cmake --preset dev -B $(BUILD_DIR) $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/reelcraft

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure --timeout 900 -j $(JOBS)

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer, in a build
# folder of its own configured from the `sanitize` preset (by hand; CI does not
# run it). Its build compiles about three times as long as the normal one: some
# 65 min at JOBS=3 on an 8-core machine busy with other builds, leaving 11 GB
# of objects with their debug information; the tests then take about 4 min at
# JOBS=3, 6 min at JOBS=2.
# Qt WebEngine's own library trips the sized-delete check, which is therefore
# off. Undefined behaviour ends the test that meets it, so that CTest reports
# it rather than only printing it into a passing test's output; what lies in
# third-party code is suppressed in tests/ubsan-suppressions.txt, each with
# its reason. SANITIZE_TARGETS limits the build to what the chosen tests need,
# for example the fuzz run alone:
#   make sanitize SANITIZE_TARGETS=zoetra_fuzz CTEST_ARGS="-L fuzz"
SANITIZE_DIR ?= build-sanitize
SANITIZE_TARGETS ?= all
sanitize: deps
	cmake --preset sanitize -B $(SANITIZE_DIR)
	cmake --build $(SANITIZE_DIR) -j $(JOBS) --target $(SANITIZE_TARGETS)
	ASAN_OPTIONS=new_delete_type_mismatch=0:detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$(CURDIR)/tests/ubsan-suppressions.txt \
	  ctest --test-dir $(SANITIZE_DIR) --output-on-failure --timeout 1800 -j $(JOBS) $(CTEST_ARGS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
