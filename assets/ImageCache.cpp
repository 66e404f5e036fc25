// ImageCache: every image file decoded once per content, so textures made again and again from
// one file (a photon per shot, an explosion per hit) only upload pixels that are already decoded.
#include "assets/ImageCache.h"

#include "assets/BitmapFile.h"
#include "assets/FileBytes.h"

int ImageCache::decodeCount = 0;
std::map<std::pair<std::string, int>, ImageCache::Entry> ImageCache::entries;

namespace {

template <class Source>
std::shared_ptr<const ImageCache::Picture> decode(const Source& open, int maxSide) {
    auto picture = std::make_shared<ImageCache::Picture>();
    std::unique_ptr<BitmapFile> bitmap = open(picture->width, picture->height, maxSide);
    const unsigned char* pixels = bitmap->readPixels();
    picture->rowAlignment = bitmap->rowAlignment;
    picture->pixels.assign(pixels, pixels + bitmap->byteCount);
    ++ImageCache::decodeCount;
    return picture;
}

} // namespace

std::shared_ptr<const ImageCache::Picture> ImageCache::load(const char* imageFile, int maxSide) {
    Entry& entry = entries[std::make_pair(std::string(imageFile), maxSide)];
    if (entry.picture != nullptr && FileBytes::holds(imageFile, entry.bytes))
        return entry.picture;

    std::vector<unsigned char> bytes;
    if (!FileBytes::read(imageFile, maxKeptBytes, bytes))
        return decode(
            [imageFile](int& w, int& h, int side) {
                return std::make_unique<BitmapFile>(imageFile, w, h, side);
            },
            maxSide);
    // Decoded from the bytes just read, so what is kept is what those bytes make.
    entry.picture = decode(
        [&bytes](int& w, int& h, int side) {
            return std::make_unique<BitmapFile>(bytes.data(), bytes.size(), w, h, side);
        },
        maxSide);
    entry.bytes = std::move(bytes);
    return entry.picture;
}

void ImageCache::clear() {
    entries.clear();
}
