# The two user commands. Everything else (packages, configure, build) follows from them.
JOBS ?= $(shell nproc)
# What `make run` renders: the bundled sample record, into build/release/out.
# The output folder is joined to its switch (-oout, not -o out).
RUN_ARGS ?= -render -png -bmp -txt -obuild/release/out resources/samples/sample.qv5

.PHONY: check run render tsan

check:
	bash scripts/install-deps
	bash scripts/check-layers
	cmake -S . -B build/check -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQR_SANITIZE=ON
	cmake --build build/check -j $(JOBS)
	cd build/check && { cmake --build . -j 3 --target all_benchmarks > all_benchmarks.log 2>&1 & bench=$$!; \
	  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS); tests=$$?; \
	  wait $$bench || { cat all_benchmarks.log; echo "make check: the benchmarks do not build"; exit 1; }; \
	  exit $$tests; }

# With a display the main window opens and plays the sample record; without
# one the sample is rendered headlessly. A finished render exits with 8, not 0.
run:
	bash scripts/install-deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build build/release -j $(JOBS) --target quillorama
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  ./build/release/quillorama resources/samples/sample.qv5; \
	else \
	  $(MAKE) --no-print-directory render-only; \
	  echo "make run: no display; with \$$DISPLAY or \$$WAYLAND_DISPLAY set, make run opens the main window"; \
	fi

render:
	bash scripts/install-deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build build/release -j $(JOBS) --target quillorama
	$(MAKE) --no-print-directory render-only

.PHONY: render-only
render-only:
	mkdir -p build/release/out
	./build/release/quillorama $(RUN_ARGS); code=$$?; \
	if [ $$code -eq 8 ]; then echo "make run: rendered into build/release/out (sample.png, sample.bmp, sample.txt)"; \
	else echo "make run: the render ended with code $$code"; exit 1; fi

# The tests that start threads (the band workers and what runs on them), built
# with ThreadSanitizer; any report fails the run. Not part of check.
TSAN_TESTS ?= system_tests raster_tests imaging_tests paper_tests filters_tests docwindow_tests transform_tests
TSAN_FILTER ?= BandPool*:RipmapBands.*:BoxBands.*:ComposeBands.*:FilterThreads.*:ColorAdjustFilters.*:FilterRandom.*:GradientMap.*:PngWrite.*:PaperComposeThreads.*:KernelFilters.Bands*:TilesFilter.Bands*:BlurFilters.*Bands*:MotionBlur.Bands*:Noise.Bands*:Halftone.Bands*:Mosaic.Bands*:Median.Bands*:Diffuse.Bands*:LegacyFilters.EveryFilter*:MergeThread.*:WindowMergeThread.*:DrawWindowTransform.*:SelectTransformBandsTest.*:SelectTransformPreviewNearestTest.*
tsan:
	bash scripts/install-deps
	cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQR_TSAN=ON
	cmake --build build/tsan -j $(JOBS) --target $(TSAN_TESTS)
	cd build/tsan && for t in $(TSAN_TESTS); do \
	  TSAN_OPTIONS=halt_on_error=1 ./$$t --gtest_filter='$(TSAN_FILTER)' || exit 1; \
	done
	@echo "make tsan: no data race reported"
