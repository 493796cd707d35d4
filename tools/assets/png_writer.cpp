/*
 * Encodes a canvas through libpng, with the library's errors turned into exceptions. writePng
 * opens the file, creates the two libpng structs and sends the header, the rows and the end in
 * that order. The structs are freed by hand on each way out, while the file closes itself through
 * FileCloser.
 */
#include "png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace assets {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// libpng requires that an error handler does not return. The throw leads to the catch in writePng,
// which takes the place of the usual setjmp.
[[noreturn]] void failPng(png_structp, png_const_charp message) {
    throw std::runtime_error(std::string("PNG error: ") + message);
}

void warnPng(png_structp, png_const_charp) {}

void writeRows(png_structp png, const Canvas& canvas) {
    // One buffer serves all rows, since png_write_row is done with it on return. Pixel 2 fills
    // bytes 6 to 8.
    std::vector<png_byte> row(static_cast<std::size_t>(canvas.width()) * 3);
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const Rgb colour = canvas.at(x, y);
            const auto at = static_cast<std::size_t>(x) * 3;
            row[at] = colour.r;
            row[at + 1] = colour.g;
            row[at + 2] = colour.b;
        }
        png_write_row(png, row.data());
    }
}

} // namespace

void writePng(const Canvas& canvas, const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failPng, warnPng);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Catches both failures: without png, info is null too, and the destroy call accepts a null
    // struct.
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("out of memory writing " + path);
    }
    try {
        png_init_io(png, file.get());
        png_set_compression_level(png, 9);
        png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()),
                     static_cast<png_uint_32>(canvas.height()), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        writeRows(png, canvas);
        png_write_end(png, info);
    } catch (...) {
        // The structs have no destructors, so they must be freed before the exception travels on.
        png_destroy_write_struct(&png, &info);
        throw;
    }
    png_destroy_write_struct(&png, &info);
}

} // namespace assets
