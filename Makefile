# make run [PAGE=file]   analyses a page and draws the result
# make test              builds everything and runs the tests; PRESET=checked for the sanitizers
# make format            formats the sources

PRESET ?= release
PAGE ?= examples/sample-page.png
BUILD := build/$(PRESET)
SOURCES = $(shell find include src tests examples bench -name '*.h' -o -name '*.cpp')

.PHONY: all configure run test format check-format clean

all: configure
	cmake --build --preset $(PRESET)

# A folder configured before the presets last changed takes them again, so that it builds as they say.
configure:
	@tools/install-packages
	@test $(BUILD)/build.ninja -nt CMakePresets.json || cmake --preset $(PRESET)

run: configure
	cmake --build --preset $(PRESET) --target analyze-page
	$(BUILD)/analyze-page "$(PAGE)" --draw $(BUILD)/layout.png > $(BUILD)/layout.json
	@echo "The layout is drawn in $(BUILD)/layout.png and listed in $(BUILD)/layout.json"

test: all
	ctest --preset $(PRESET) -j $(shell nproc)

format:
	@clang-format -i $(SOURCES)

check-format:
	@printf '%s\n' $(SOURCES) | xargs -P $(shell nproc) -n 50 clang-format --dry-run --Werror

clean:
	rm -rf build
