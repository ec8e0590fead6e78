/*
 * Starts a private Xvfb, runs X programs against it and decodes the pictures that xwd saves. The
 * constructor learns the display number through a pipe; on failure it leaves the display name
 * empty and a reason in why_, so callers check ok() before they use Tool. Tool hands the display
 * to each child through its environment and gives each run its own output file in the shared
 * folder. ReadXwd needs no running server: it checks a file's header and size first, then turns
 * every pixel into 0xRRGGBB.
 */
#include "tests/commands/XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <csignal>
#include <fstream>
#include <utility>

namespace Testing {
namespace {

// xwd's header: 25 big-endian 32-bit fields, then the window's name.
enum XwdField {
  // The enumerators are indexes into the header, so their order is the file's order and must not
  // change.
  kHeaderSize,
  kFileVersion,
  kPixmapFormat,
  kPixmapDepth,
  kPixmapWidth,
  kPixmapHeight,
  kXOffset,
  kByteOrder,
  kBitmapUnit,
  kBitmapBitOrder,
  kBitmapPad,
  kBitsPerPixel,
  kBytesPerLine,
  kVisualClass,
  kRedMask,
  kGreenMask,
  kBlueMask,
  kBitsPerRgb,
  kColormapEntries,
  kColorCount,
  // Set by hand because the header goes on after the last field named here: kColorCount is index
  // 19, and indexes 20 to 24 are read but not used.
  kFieldCount = 25
};
constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kTrueColor = 4;
constexpr std::uint32_t kDirectColor = 5;
// A colour map entry is a 32-bit pixel value, three 16-bit channels, a flag byte and a pad byte: 4
// + 6 + 2 = 12.
constexpr std::size_t kColorEntryBytes = 12;

// Each byte is widened before its shift; left as a promoted int, a first byte of 0x80 or more
// would be shifted into the sign bit.
std::uint32_t BigEndian(const unsigned char* p_bytes) {
  return (std::uint32_t{p_bytes[0]} << 24) | (std::uint32_t{p_bytes[1]} << 16) | (std::uint32_t{p_bytes[2]} << 8) |
         std::uint32_t{p_bytes[3]};
}

// The 8-bit channel of a pixel under its mask.
std::uint32_t Channel(std::uint32_t p_pixel, std::uint32_t p_mask) {
  // An empty mask has 32 trailing zeros, and shifting a 32-bit value by 32 is undefined.
  if (p_mask == 0) return 0;
  const int shift = std::countr_zero(p_mask);
  const std::uint32_t value = (p_pixel & p_mask) >> shift;
  const std::uint32_t top = p_mask >> shift;
  // Narrower channels are stretched to 0..255. With the mask 0xF800 the shift is 11 and top is 31,
  // so a value of 31 becomes 255 and 16 becomes 4080 / 31 = 131.
  return top == 255 ? value : value * 255 / top;
}

}  // namespace

XServer::XServer(std::filesystem::path p_folder, int p_width, int p_height) : folder_(std::move(p_folder)) {
  if (!FindProgram("Xvfb")) {
    why_ = "Xvfb is not installed (./run installs the xvfb package)";
    return;
  }
  // Xvfb picks a free display itself and writes its number to the pipe it is given.
  int pipe[2];
  if (::pipe(pipe) != 0) {
    why_ = "no pipe for Xvfb's display number";
    return;
  }
  const std::string screen = std::to_string(p_width) + "x" + std::to_string(p_height) + "x24";
  // The write end is named by its descriptor number, so the child has to inherit it under that
  // same number.
  server_ = std::make_unique<Process>(Process::Program{"Xvfb"},
                                      // True colour by default: the picture's pixels are then the colours themselves.
                                      std::vector<std::string>{"-displayfd", std::to_string(pipe[1]), "-screen", "0",
                                                               screen, "-cc", "4", "-nolisten", "tcp"},
                                      folder_ / "xvfb.txt");
  ::close(pipe[1]);
  std::string number;
  pollfd wait{pipe[0], POLLIN, 0};
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waiting in slices of 100 ms keeps the ten-second limit in force even when nothing arrives; a
  // slice that times out leaves revents at 0 and goes round again.
  while (std::chrono::steady_clock::now() < end && ::poll(&wait, 1, 100) >= 0) {
    if (!(wait.revents & (POLLIN | POLLHUP))) continue;
    char c = 0;
    // The number ends at the line break, so "5\n" gives display ":5". As this process has closed
    // its own write end, an Xvfb that dies early shows up here as end of file and not as a
    // ten-second wait.
    if (::read(pipe[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  ::close(pipe[0]);
  if (number.empty()) {
    // The output has to be fetched before the reset, which destroys the process object.
    why_ = "Xvfb did not start: " + server_->Output();
    server_.reset();
    return;
  }
  // Set last, because a non-empty display is what ok() reports as success.
  display_ = ":" + number;
}

XServer::~XServer() {
  if (server_) {
    // SIGTERM lets Xvfb shut down by itself and remove its lock file and socket; the wait gives it
    // up to five seconds for that.
    server_->Signal(SIGTERM);
    server_->Wait(std::chrono::seconds(5));
  }
}

Finished XServer::Tool(const std::string& p_program, std::vector<std::string> p_args,
                       std::chrono::milliseconds p_limit) const {
  // The counter keeps repeated runs apart, for example xwd-1.txt and then xwd-2.txt. It is mutable
  // because Tool is const.
  const std::filesystem::path output = folder_ / (p_program + "-" + std::to_string(++runs_) + ".txt");
  return Run(Process::Program{p_program}, std::move(p_args), output, p_limit, {environment()});
}

std::optional<XwdPicture> ReadXwd(const std::filesystem::path& p_file, std::string& p_error) {
  std::ifstream in(p_file, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 25 fields of 4 bytes make 100; a shorter file must stop here, before the header is indexed.
  if (bytes.size() < kFieldCount * 4) {
    p_error = "shorter than an xwd header";
    return std::nullopt;
  }
  std::array<std::uint32_t, kFieldCount> header{};
  for (int i = 0; i < kFieldCount; ++i) header[i] = BigEndian(&bytes[static_cast<std::size_t>(i) * 4]);
  // Some servers write 24-bit pixels packed in rows padded as for 32: the field says which.
  const std::uint32_t bytesPerPixel = header[kBitsPerPixel] / 8;
  const bool direct = header[kVisualClass] == kDirectColor;
  if (header[kPixmapFormat] != kZPixmap || (header[kVisualClass] != kTrueColor && !direct) ||
      (bytesPerPixel != 3 && bytesPerPixel != 4)) {
    p_error = "not a true-colour ZPixmap (format " + std::to_string(header[kPixmapFormat]) + ", visual class " +
              std::to_string(header[kVisualClass]) + ", " + std::to_string(bytesPerPixel) + " bytes a pixel)";
    return std::nullopt;
  }
  // The pixels follow the header, whose size includes the window's name, and the colour map. A
  // header of 104 bytes with 256 colours puts them at 104 + 256 * 12 = 3176.
  const std::size_t start = header[kHeaderSize] + header[kColorCount] * kColorEntryBytes;
  // A row's length comes from the header and not from the width, since rows may end in padding.
  const std::size_t size = std::size_t{header[kBytesPerLine]} * header[kPixmapHeight];
  // As start already counts the colour map, this check also covers the entries read below and has
  // to come before them.
  if (bytes.size() < start + size) {
    p_error = "the pixels are cut short";
    return std::nullopt;
  }
  // A direct-colour display looks each channel up in its colour map (which a picture carries).
  std::vector<std::array<std::uint32_t, 3>> map;
  if (direct) {
    for (std::uint32_t i = 0; i < header[kColorCount]; ++i) {
      const unsigned char* entry = &bytes[header[kHeaderSize] + i * kColorEntryBytes];
      // Channels are 16 bits with the high byte first, so bytes 4, 6 and 8 are the upper halves of
      // red, green and blue.
      map.push_back({std::uint32_t{entry[4]}, std::uint32_t{entry[6]}, std::uint32_t{entry[8]}});
    }
  }
  // A true-colour value, or one beyond the end of the map, is passed through as it is.
  const auto look = [&](std::uint32_t p_value, int p_channel) {
    return direct && p_value < map.size() ? map[p_value][static_cast<std::size_t>(p_channel)] : p_value;
  };
  XwdPicture picture;
  picture.width = static_cast<int>(header[kPixmapWidth]);
  picture.height = static_cast<int>(header[kPixmapHeight]);
  picture.rgb.reserve(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  const bool mostSignificantFirst = header[kByteOrder] == 1;
  for (int y = 0; y < picture.height; ++y) {
    const unsigned char* row = &bytes[start + static_cast<std::size_t>(y) * header[kBytesPerLine]];
    for (int x = 0; x < picture.width; ++x) {
      const unsigned char* p = row + static_cast<std::size_t>(x) * bytesPerPixel;
      std::uint32_t pixel = 0;
      for (std::uint32_t b = 0; b < bytesPerPixel; ++b) {
        const std::uint32_t byte = p[b];
        // The bytes 11 22 33 become 0x112233 when the most significant comes first and 0x332211
        // otherwise.
        pixel |= mostSignificantFirst ? byte << (8 * (bytesPerPixel - 1 - b)) : byte << (8 * b);
      }
      picture.rgb.push_back((look(Channel(pixel, header[kRedMask]), 0) << 16) |
                            (look(Channel(pixel, header[kGreenMask]), 1) << 8) |
                            look(Channel(pixel, header[kBlueMask]), 2));
    }
  }
  return picture;
}

}  // namespace Testing
