// FloatScanner: the numbers of a text stream, read as fscanf's "%f" reads them but a buffer at a
// time.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

class FloatScanner {
public:
    // Reads from stream's current position onwards and never seeks, so a pipe serves; what was read
    // ahead of the last number stays in this scanner, not in the stream.
    // chunkBytes is how much it asks of the stream at a time; only tests need another than the
    // default.
    explicit FloatScanner(FILE* stream, size_t chunkBytes = 64 * 1024);

    // The next number after any white space, exactly as fscanf(stream, "%f", &value) gives it.
    // Returns false where that conversion would fail or find the end of the stream; the scanner
    // should then be dropped, as the stream's position is no longer defined.
    bool next(float& value);

private:
    // Appends up to one chunk of the stream to the unread bytes, moving them to the front first.
    // Returns false when the stream had nothing more.
    bool refill();

    FILE* stream;
    size_t chunkBytes;        // bytes asked of the stream at a time
    std::vector<char> buffer; // unread bytes from index begin to end, then a zero byte
    size_t begin = 0;         // index of the first unread byte
    size_t end = 0;           // index one past the last byte read
    bool drained = false;     // whether the stream has reached its end
};
