// The files a test prepares for the game and reads back after it.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace e2e {

bool fileExists(const std::string& path);
// The whole file; an empty string for a file that cannot be read.
std::string readFile(const std::string& path);
// Creates or replaces the file; throws std::runtime_error when it cannot.
void writeFile(const std::string& path, const std::string& bytes);
// The names in a directory, sorted, without "." and "..".
std::vector<std::string> listDirectory(const std::string& path);
// Modification time in nanoseconds, 0 for a missing file.
long long modificationTime(const std::string& path);

// Identity of a file's current content, so a rewrite can be told from the old file.
struct FileSignature {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    long long mtime = 0;
    bool operator==(const FileSignature& o) const {
        return exists == o.exists && inode == o.inode && size == o.size && mtime == o.mtime;
    }
};
FileSignature signatureOf(const std::string& path);

} // namespace e2e
