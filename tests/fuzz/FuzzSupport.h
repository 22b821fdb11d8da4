#pragma once
// Shared set-up of the fuzz targets. Before the first input every target
// moves into a private folder that is also HOME and XDG_DATA_HOME, so that
// readers which open paths or the user-data folder never touch real files;
// the folder goes at exit.
#include <cstddef>
#include <cstdint>
#include <string>

namespace base {
class Stream;
}

namespace fuzz_support {

// Writes the bytes to a file below the working folder, creating folders;
// false on failure.
bool WriteFile(const std::string& path, const uint8_t* data, size_t size);

// Reads the stream to its end in small pieces and folds the bytes into a
// checksum, so that a stream over the wrong memory shows as a bad read.
unsigned DrainStream(base::Stream* stream);

// Folds bytes into a checksum; keeps every byte of decoded data observed.
unsigned Checksum(const void* data, size_t size, unsigned seed = 0);

// Stores a value where the optimiser cannot drop the reads that made it.
void Keep(unsigned value);

} // namespace fuzz_support
