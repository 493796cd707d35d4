#pragma once

#include <string>

// The SHA-256 digest of bytes, as 64 lower-case hexadecimal digits (the form sha256sum prints).
std::string sha256Hex(const std::string& bytes);
