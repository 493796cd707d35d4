// The game's look at the files it reads its data and scores from, on file systems whose files
// may be larger, or numbered higher, than 32 bits can say.
#include "support/scratch_dir.h"

#include "host/files.h"
#include "host/score_storage.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace {

// A sparse file of this size takes no room on the disk. A 32-bit machine's stat() refuses it
// (EOVERFLOW) unless the program asks for the 64-bit file interface, as it refuses any file on a
// file system whose inode numbers go beyond 32 bits.
constexpr std::int64_t beyond32Bits = (std::int64_t{1} << 32) + 1;

TEST(FilesTest, AFileBeyond32BitsIsStillAFileToReadAndToKeepScoresIn) {
    const ScratchDir dir;
    const std::string file = (dir / "large").string();
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // The 64-bit call whatever the width of off_t, so that the file is made in any build.
    const bool grown = ftruncate64(fd, beyond32Bits) == 0;
    close(fd);
    ASSERT_TRUE(grown);

    EXPECT_TRUE(isRegularFile(file));
    std::FILE* stream = openScoreLocation(file, "rb");
    EXPECT_NE(stream, nullptr);
    if (stream) {
        std::fclose(stream);
    }
}

} // namespace
