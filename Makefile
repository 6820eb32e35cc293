# The two user commands. Everything else (packages, configure, build) follows from them.
JOBS ?= $(shell nproc)

.PHONY: check run

check:
	bash scripts/install-deps
	bash scripts/check-layers
	cmake -S . -B build/check -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQR_SANITIZE=ON
	cmake --build build/check -j $(JOBS)
	cd build/check && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

run:
	bash scripts/install-deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build build/release -j $(JOBS) --target quillorama
	./build/release/quillorama $(ARGS)
