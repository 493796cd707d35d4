/*
 * Wraps the file system for the tests: a missing file reads as false, empty or zero, while a
 * failed write throws. The signature taken from stat lets a caller notice that a file was
 * rewritten.
 */
#include "files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace e2e {

bool fileExists(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing flushes the buffer, so a write that fails only then, as on a full disk, still shows
    // in the stream's state below.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::vector<std::string> listDirectory(const std::string& path) {
    std::vector<std::string> names;
    std::error_code error;
    // A directory that cannot be opened gives the end iterator, so the list comes back empty.
    for (const auto& entry : fs::directory_iterator(path, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

long long modificationTime(const std::string& path) {
    return signatureOf(path).mtime;
}

FileSignature signatureOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return {};
    }
    // For example, 2 s and 5 ns become 2000000005.
    return {true, info.st_ino, info.st_size,
            static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
}

} // namespace e2e
