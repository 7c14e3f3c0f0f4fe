/*
 * Decodes a binary PPM held in memory into a bitmap. The header reader yields three numbers in
 * file order and then the offset of the pixel data; DecodePpm checks them against the limits and
 * the file's length before it creates the picture or reads a pixel.
 */
#include "platform/wayland/PpmPicture.h"

#include <cctype>
#include <charconv>

namespace {

// Larger than any desktop; keeps the size's arithmetic far from overflowing.
constexpr int64_t kLargestSide = 1 << 20;

class HeaderReader {
public:
    explicit HeaderReader(std::string_view file) : file_(file) {}

    // The next number of the header, after white space and comments.
    std::optional<int64_t> Number() {
        SkipSpaceAndComments();
        int64_t value = 0;
        // Missing digits and a number too large for 64 bits are both errors here; a minus sign
        // does parse, hence the extra test.
        const auto [end, error] =
            std::from_chars(file_.data() + at_, file_.data() + file_.size(), value);
        if (error != std::errc() || value < 0) return std::nullopt;
        at_ = size_t(end - file_.data());
        return value;
    }
    // After the last number one white-space byte ends the header.
    std::optional<size_t> DataStart() const {
        if (at_ >= file_.size() || !std::isspace(static_cast<unsigned char>(file_[at_])))
            return std::nullopt;
        // Exactly one byte is passed, since a first pixel byte may itself look like white space.
        return at_ + 1;
    }

private:
    void SkipSpaceAndComments() {
        while (at_ < file_.size()) {
            if (file_[at_] == '#') {
                while (at_ < file_.size() && file_[at_] != '\n') ++at_;
            } else if (std::isspace(static_cast<unsigned char>(file_[at_]))) {
                ++at_;
            } else {
                return;
            }
        }
    }

    std::string_view file_;
    // Holds only because DecodePpm checks the two magic bytes before it makes a reader.
    size_t at_ = 2;  // past the magic
};

}  // namespace

std::optional<Bitmap32> DecodePpm(std::string_view file) {
    if (file.substr(0, 2) != "P6") return std::nullopt;
    HeaderReader header(file);
    const auto width = header.Number();
    const auto height = header.Number();
    const auto maximum = header.Number();
    if (!width || !height || !maximum || *maximum != 255 || *width > kLargestSide ||
        *height > kLargestSide)
        return std::nullopt;
    const auto start = header.DataStart();
    // The start is at most the file's size, so the subtraction cannot wrap. A 2 x 2 picture needs
    // 12 bytes; further bytes are ignored.
    if (!start || file.size() - *start < static_cast<uint64_t>(*width * *height * 3))
        return std::nullopt;
    Bitmap32 picture(*width, *height);
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data() + *start);
    for (int y = 0; y < picture.Height(); ++y) {
        Color32* row = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, bytes += 3)
            row[x] = MakeColor32(bytes[0], bytes[1], bytes[2]);
    }
    return picture;
}
