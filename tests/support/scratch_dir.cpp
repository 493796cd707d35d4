/*
 * Makes uniquely named temporary directories, switches the process into one on request, and reads
 * and writes whole files. Errors during cleanup are swallowed, since a destructor must not throw.
 */
#include "support/scratch_dir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

ScratchDir::ScratchDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in this buffer, so afterwards pattern holds the real name.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a scratch directory from " + pattern);
    }
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

InScratchDir::InScratchDir(const std::string& prefix)
    : previous_(std::filesystem::current_path()), dir_(prefix) {
    std::filesystem::current_path(dir_.path());
}

// Leaves the directory first: dir_ is destroyed after this body, and only then is the directory
// removed.
InScratchDir::~InScratchDir() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

std::string fileContents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFileContents(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error such as a full disk still shows in good().
    out.close();
    return out.good();
}
