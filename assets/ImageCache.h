// ImageCache: every image file decoded once per content, so textures made again and again from
// one file (a photon per shot, an explosion per hit) only upload pixels that are already decoded.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ImageCache {
public:
    // One decoded picture: what a BitmapFile makes of a file, ready for a GL upload.
    struct Picture {
        int width;                         // pixels
        int height;                        // pixels
        int rowAlignment;                  // unpack alignment the rows are laid out for, bytes
        std::vector<unsigned char> pixels; // RGB rows, first row = texture row 0
    };

    // Files larger than this are decoded on every use and never kept.
    static const long maxKeptBytes = 64L * 1024 * 1024; // bytes

    static int decodeCount; // pictures decoded so far

    // The picture of imageFile for sides up to maxSide (pixels), exactly as a BitmapFile decodes
    // it now. The file is read on every call and compared with the bytes last decoded under the
    // same name and maxSide, so a file changed, replaced or read from another folder is decoded
    // afresh; files that cannot be opened or are not regular files are decoded and not kept.
    static std::shared_ptr<const Picture> load(const char* imageFile, int maxSide);

    // Forgets every kept picture.
    static void clear();

private:
    struct Entry {
        std::vector<unsigned char> bytes;       // the file as it was decoded
        std::shared_ptr<const Picture> picture; // what it decoded to
    };
    static std::map<std::pair<std::string, int>, Entry> entries; // by file name and maxSide
};
