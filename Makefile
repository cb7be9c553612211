# make run:  install what is missing, build a release build and start the app.
# make test: install what is missing, build with tests and run every test headless.
# make bench: build and run the benchmarks.
# make fuzz: a short bounded run of every libFuzzer target (skipped without clang++).
# make package: a release build and its Debian package, quipkeeper_<version>_amd64.deb.

RELEASE_DIR ?= build/release
PACKAGE_DIR ?= build/package
TEST_DIR ?= build/test
BENCH_DIR ?= build/bench
FUZZ_DIR ?= build/fuzz
JOBS ?= $(shell nproc)

.PHONY: setup run build test package bench fuzz clean

setup:
	@bash scripts/setup

build: setup
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_DIR) --parallel $(JOBS) --target quipkeeper

run: build
	@bash scripts/start $(RELEASE_DIR)/src/quipkeeper

test: setup
	@# No install dependency on "all": the package check's CPack run then builds nothing again.
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUIPKEEPER_BUILD_TESTS=ON \
	  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
	cmake --build $(TEST_DIR) --parallel $(JOBS)
	cd $(TEST_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel $(JOBS)
	@if command -v dpkg-deb >/dev/null; then bash packaging/check-package $(TEST_DIR); \
	else echo "dpkg-deb not found: package check skipped"; fi
	$(MAKE) fuzz

# Ninja: with Qt 6.4's QML modules the Makefile generator rebuilds part of the app on every
# build, which CPack's own pre-install build would repeat.
package: setup
	cmake -S . -B $(PACKAGE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(PACKAGE_DIR) --parallel $(JOBS)
	cd $(PACKAGE_DIR) && cpack
	@# The same package under the name the self-update downloads.
	@cd $(PACKAGE_DIR) && for deb in quipkeeper_*_amd64.deb; do \
	  version=$${deb#quipkeeper_}; cp $$deb Quipkeeper-linux-v$${version%_amd64.deb}.deb; done
	@ls -l $(PACKAGE_DIR)/*.deb

bench: setup
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DQUIPKEEPER_BUILD_BENCH=ON
	cmake --build $(BENCH_DIR) --parallel $(JOBS)
	bash scripts/bench $(BENCH_DIR)

fuzz:
	@if command -v clang++ >/dev/null; then \
	  cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIPKEEPER_BUILD_FUZZERS=ON && \
	  cmake --build $(FUZZ_DIR) --parallel $(JOBS) --target quipkeeper_fuzzers && \
	  bash tests/fuzz/run.sh $(FUZZ_DIR); \
	else echo "clang++ not found: fuzzing skipped"; fi

clean:
	rm -rf build
