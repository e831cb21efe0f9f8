// What the fuzz targets share: a private working directory and writing an input into it
// the way the game's files are stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Makes a fresh directory under the system's temporary directory and makes it current,
// so that every relative file name the game uses lands inside it. Call once per process.
void EnterScratchDir(const char* prefix);
// Writes the bytes to a relative path in the current directory, replacing the file.
// scrambled: store them as a .dat file, so that ReadDataFile gives the bytes back.
void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size,
                bool scrambled);
// Stops the fuzzer with a message when an invariant of the code under test fails.
void Require(bool condition, const char* what);
