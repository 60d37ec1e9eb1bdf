// PNG writing and reading through libpng.
#include "platform/capture/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// zlib level 3 with the Up and Sub filters: scaled frames repeat their rows
// (Up) and the show's gradients run along them (Sub). Measured on show-like
// frames: about half the time of level 6 with every filter, for files about
// 15 % larger.
constexpr int kCompressionLevel = 3;

// libpng hands the encoded bytes here.
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp png) { (void)png; }

// The one kind of image every writer here makes: 8-bit RGB, not interlaced,
// with the compression above.
void DescribeRgbImage(png_structp png, png_infop info, int width, int height) {
  png_set_compression_level(png, kCompressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP | PNG_FILTER_SUB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
}

// Writes all of `data`; false with errno set.
bool WriteAll(int fd, const uint8_t* data, size_t length) {
  while (length > 0) {
    ssize_t sent = write(fd, data, length);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) {
      if (sent == 0) errno = EIO;
      return false;
    }
    data += sent;
    length -= static_cast<size_t>(sent);
  }
  return true;
}

}  // namespace

// libpng reports errors by longjmp; everything it owns is released on both paths.
bool EncodePng(const uint8_t* rgb, int width, int height, std::vector<uint8_t>* out) {
  out->clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  bool ok = png != nullptr && info != nullptr;
  if (ok) {
    if (setjmp(png_jmpbuf(png)) != 0) {
      ok = false;
    } else {
      png_set_write_fn(png, out, AppendToVector, NoFlush);
      DescribeRgbImage(png, info, width, height);
      for (int y = 0; y < height; ++y) {
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(rgb + 3 * static_cast<size_t>(width) * static_cast<size_t>(y));
      }
      png_set_rows(png, info, rows.data());
      png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    }
  }
  png_destroy_write_struct(&png, &info);
  return ok;
}

namespace {

// Encoded bytes on their way to a file: sent whenever a piece is full; the
// first failed write's errno is kept and the rest is dropped.
struct FileSink {
  int fd = -1;
  std::vector<uint8_t> piece;
  int failure = 0;

  void Flush() {
    if (failure == 0 && !piece.empty() && !WriteAll(fd, piece.data(), piece.size())) failure = errno;
    piece.clear();
  }
};

constexpr size_t kPieceBytes = 256 * 1024;

void AppendToFile(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<FileSink*>(png_get_io_ptr(png));
  sink->piece.insert(sink->piece.end(), data, data + length);
  if (sink->piece.size() >= kPieceBytes) sink->Flush();
}

// Between libpng's set-up and clean-up; false when libpng gave up.
bool EncodeRowsTo(png_structp png, png_infop info, FileSink* sink, int width, int height,
                  const std::function<void(int y, uint8_t* pixels)>& row, uint8_t* pixels) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, sink, AppendToFile, NoFlush);
  DescribeRgbImage(png, info, width, height);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    row(y, pixels);
    png_write_row(png, pixels);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

// The settings of EncodePng, row by row (png_write_png writes the rows it is
// given the same way).
bool WritePngRowsToFd(int fd, const std::string& name, int width, int height,
                      const std::function<void(int y, uint8_t* pixels)>& row, std::string* error) {
  FileSink sink;
  sink.fd = fd;
  sink.piece.reserve(kPieceBytes + 65536);
  std::vector<uint8_t> pixels(3 * static_cast<size_t>(width));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool ok = png != nullptr && info != nullptr &&
                  EncodeRowsTo(png, info, &sink, width, height, row, pixels.data());
  png_destroy_write_struct(&png, &info);
  if (!ok) {
    *error = "cannot write " + name + ": PNG encoding failed";
    return false;
  }
  sink.Flush();
  if (sink.failure != 0) {
    *error = "cannot write " + name + ": " + std::strerror(sink.failure);
    return false;
  }
  return true;
}

bool WritePngToFd(int fd, const std::string& name, const uint8_t* rgb, int width, int height,
                  std::string* error) {
  std::vector<uint8_t> encoded;
  if (!EncodePng(rgb, width, height, &encoded)) {
    *error = "cannot write " + name + ": PNG encoding failed";
    return false;
  }
  if (!WriteAll(fd, encoded.data(), encoded.size())) {
    *error = "cannot write " + name + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// Created exclusively (never through a link, never over another file).
bool WritePngFile(const std::string& path, const uint8_t* rgb, int width, int height,
                  std::string* error) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = WritePngToFd(fd, path, rgb, width, height, error);
  if (close(fd) != 0 && ok) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    ok = false;
  }
  if (!ok) unlink(path.c_str());
  return ok;
}

// Only 8-bit RGB without alpha is accepted.
bool ReadPngFile(const std::string& path, std::string* rgb, int* width, int* height) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = png != nullptr && info != nullptr;
  if (ok) {
    if (setjmp(png_jmpbuf(png)) != 0) {
      ok = false;
    } else {
      png_init_io(png, file);
      png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
      ok = png_get_bit_depth(png, info) == 8 && png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB;
      if (ok) {
        *width = static_cast<int>(png_get_image_width(png, info));
        *height = static_cast<int>(png_get_image_height(png, info));
        png_bytepp rows = png_get_rows(png, info);
        size_t rowBytes = 3 * static_cast<size_t>(*width);
        rgb->resize(rowBytes * static_cast<size_t>(*height));
        for (int y = 0; y < *height; ++y) {
          std::memcpy(rgb->data() + rowBytes * static_cast<size_t>(y), rows[y], rowBytes);
        }
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return ok;
}
