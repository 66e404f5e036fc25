// FloatScanner: the numbers of a text stream, read as fscanf's "%f" reads them but a buffer at a
// time.
#include "assets/FloatScanner.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

// The number at first as a correctly rounded conversion reads it: where it ends, or null when there
// is none or it is out of range. The buffer holds a zero byte after its last byte, so nothing reads
// past it. from_chars is several times faster than strtof and gives the same value whenever it
// succeeds; strtof takes what it refuses (a leading '+', a value out of range) and serves where the
// C++ library has no floating-point from_chars, as in the browser build.
const char* readDecimal(const char* first, const char* last, float& value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const std::from_chars_result fast = std::from_chars(first, last, value);
    if (fast.ec == std::errc())
        return fast.ptr;
#else
    (void)last;
#endif
    errno = 0;
    char* stop = nullptr;
    const float parsed = std::strtof(first, &stop);
    if (stop == first || errno == ERANGE)
        return nullptr;
    value = parsed;
    return stop;
}

// White space as scanf skips it in the C locale.
bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Every byte that "%f" could take into a number, "nan(...)" and hex floats included. A
// conversion ends at the first byte outside this set or earlier, so a run of them bounds what has
// to be in the buffer before the conversion can be decided.
bool mayBeInNumber(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' ||
           c == '-' || c == '.' || c == '_' || c == '(' || c == ')';
}

const char* skipDigits(const char* p, const char* last) {
    while (p < last && *p >= '0' && *p <= '9')
        ++p;
    return p;
}

// Whether [first, last) is a plain decimal number, sign, digits, one point and an exponent with
// digits, and nothing else: "%f" then takes all of it and gives what any correctly rounded
// conversion gives.
bool isPlainDecimal(const char* first, const char* last) {
    const char* p = first;
    if (p < last && (*p == '+' || *p == '-'))
        ++p;
    const char* integer = p;
    p = skipDigits(p, last);
    bool digits = p != integer;
    if (p < last && *p == '.') {
        const char* fraction = ++p;
        p = skipDigits(p, last);
        digits = digits || p != fraction;
    }
    if (!digits)
        return false;
    if (p < last && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < last && (*p == '+' || *p == '-'))
            ++p;
        const char* exponent = p;
        p = skipDigits(p, last);
        if (p == exponent)
            return false;
    }
    return p == last;
}

} // namespace

FloatScanner::FloatScanner(FILE* stream, size_t chunkBytes)
    : stream(stream), chunkBytes(chunkBytes > 0 ? chunkBytes : 1),
      buffer(this->chunkBytes + 1, '\0') {}

bool FloatScanner::refill() {
    if (drained)
        return false;
    if (begin > 0) {
        std::memmove(buffer.data(), buffer.data() + begin, end - begin);
        end -= begin;
        begin = 0;
    }
    // Grows only while a single run of number bytes fills the buffer: never beyond what the stream
    // holds.
    if (buffer.size() < end + chunkBytes + 1)
        buffer.resize(end + chunkBytes + 1);
    const size_t got = std::fread(buffer.data() + end, 1, chunkBytes, stream);
    end += got;
    buffer[end] = '\0';
    if (got < chunkBytes)
        drained = true;
    return got > 0;
}

bool FloatScanner::next(float& value) {
    for (;;) {
        while (begin < end && isSpace(buffer[begin]))
            ++begin;
        if (begin < end)
            break;
        if (!refill())
            return false;
    }

    // The common case in one pass: a decimal number that strtof takes whole, followed by a
    // byte that cannot continue any number, so "%f" would have stopped there too.
    const char* first = buffer.data() + begin;
    const char* last = buffer.data() + end;
    const char* digits = first + (*first == '+' || *first == '-');
    if ((*digits >= '0' && *digits <= '9') || *digits == '.') {
        float parsed = 0.0f;
        const char* read = readDecimal(first, last, parsed);
        if (read != nullptr && (read < last ? !mayBeInNumber(*read) : drained)) {
            value = parsed;
            begin = static_cast<size_t>(read - buffer.data());
            return true;
        }
    }

    // The whole run must be here: a conversion cut short by the end of the buffer could differ.
    size_t stop = begin;
    for (;;) {
        while (stop < end && mayBeInNumber(buffer[stop]))
            ++stop;
        if (stop < end || drained)
            break;
        const size_t scanned = stop - begin;
        refill();
        stop = begin + scanned;
    }
    first = buffer.data() + begin;
    last = buffer.data() + stop;
    if (isPlainDecimal(first, last)) {
        float parsed = 0.0f;
        const char saved = buffer[stop];
        buffer[stop] = '\0';
        const char* read = readDecimal(first, last, parsed);
        buffer[stop] = saved;
        if (read == last) {
            value = parsed;
            begin = stop;
            return true;
        }
    }

    // Anything unusual goes to scanf itself. Ending the run with a zero byte stands for whatever
    // byte or end of stream ended it: "%f" treats all of them alike, as they cannot continue a
    // number.
    const char saved = buffer[stop];
    buffer[stop] = '\0';
    float parsed = 0.0f;
    int used = 0; // bytes
    const int got = std::sscanf(first, "%f%n", &parsed, &used);
    buffer[stop] = saved;
    if (got != 1)
        return false;
    value = parsed;
    begin += static_cast<size_t>(used);
    return true;
}
