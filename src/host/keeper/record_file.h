// The score file's few bytes, read, written and locked with plain C library calls: shared by the
// keeper of the installed game's shared record and by the desktop game, which writes its player's
// own file the same way.
#pragma once

#include <cstddef>

// A descriptor of the score file at `path`, for reading and writing in place, or -1 when there is
// none: a missing file, or something else in its place (a directory, a FIFO, a device). Never
// waits and never creates the file.
int openRecordFile(const char* path);

// Whether `fd` is still the file found at `path` (not replaced or removed since it was opened).
bool isFileAtPath(int fd, const char* path);

enum class RecordRead {
    stored, // the file holds exactly `size` bytes, now in `bytes`
    none,   // the file is of another size: it holds no record
    failed, // the file could not be read
};

RecordRead readRecordBytes(int fd, unsigned char* bytes, std::size_t size);

// Writes `size` bytes at the start of the file, all of them or none: a file-size limit that
// leaves no room for them, or a signal that it would raise, writes nothing, and a write cut
// short puts back what the file held. False when the bytes were not written.
bool writeRecordBytes(int fd, const unsigned char* bytes, std::size_t size);

// Exclusive use of the file for one save, so that another game's save, read-fold-write, never
// runs in the middle of this one's. Anyone who may read the file can lock it too, so the wait is
// bounded: past it, the save goes on all the same.
void lockRecordFile(int fd);

// The save is done: the bytes are on the disk before the lock goes, so that the next game reads
// what this one wrote. False when they could not be made durable.
bool unlockRecordFile(int fd);
