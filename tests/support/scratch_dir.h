// Fresh empty directories for tests that write files, and the little file reading and writing
// they do there.
#pragma once

#include <filesystem>
#include <string>

// A new empty directory under the system's temporary directory, removed with all it holds when
// it goes. Throws when no directory can be made, which fails the test.
class ScratchDir {
  public:
    explicit ScratchDir(const std::string& prefix = "brakon");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// A scratch directory that is the current directory while it lives, so that the files the game
// writes or looks for there are the test's own. The previous directory is restored afterwards.
class InScratchDir {
  public:
    explicit InScratchDir(const std::string& prefix = "brakon");
    ~InScratchDir();
    InScratchDir(const InScratchDir&) = delete;
    InScratchDir& operator=(const InScratchDir&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }

  private:
    std::filesystem::path previous_;
    ScratchDir dir_;
};

// The whole file, byte for byte; empty when it cannot be read.
std::string fileContents(const std::filesystem::path& file);

// Writes the bytes as the whole file; false when they could not all be written.
bool writeFileContents(const std::filesystem::path& file, const std::string& bytes);
