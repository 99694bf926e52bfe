BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build run test bench package clean

all: build

deps:
	./scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./scripts/run-editor $(BUILD)/tagsmith

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# tagsmith_<version>_<arch>.deb in the build folder.
package: build
	cmake --build $(BUILD) --target package

bench: build
	./scripts/run-benchmarks $(BUILD)

clean:
	rm -rf $(BUILD)
