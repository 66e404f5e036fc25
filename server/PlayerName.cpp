// PlayerName: the rule for the name a game is submitted under: 1 to 24 printable characters of
// UTF-8.
#include "server/PlayerName.h"

#include <locale.h>
#include <wchar.h>
#include <wctype.h>

namespace {

// The C library's UTF-8 locale, made once and used by the calling thread only while it decodes.
locale_t utf8() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

// Characters the C library counts as printable that show nothing and can make one name look like
// another or turn the text around it: the soft hyphen, zero-width and direction marks, the
// byte-order mark.
bool invisible(wchar_t c) {
    return c == 0xad || (c >= 0x200b && c <= 0x200f) || (c >= 0x202a && c <= 0x202e) ||
           (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x2069) || c == 0xfeff;
}

} // namespace

std::string PlayerName::problem(const std::string& name) {
    if (name.empty())
        return "the name is empty: give 1 to " + std::to_string(longest) + " characters";
    const locale_t locale = utf8();
    if (locale == static_cast<locale_t>(0))
        return "the server cannot read UTF-8 (no C.UTF-8 locale)";
    const locale_t before = uselocale(locale);
    std::mbstate_t state{};
    size_t at = 0;
    int characters = 0;
    std::string why;
    while (at < name.size() && why.empty()) {
        wchar_t c = 0;
        const size_t used = mbrtowc(&c, name.data() + at, name.size() - at, &state);
        if (used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2))
            why = "the name is not valid UTF-8";
        else if (used == 0 || !iswprint_l(static_cast<wint_t>(c), locale) || invisible(c))
            why = "the name holds a character that does not print (at byte " + std::to_string(at) +
                  ")";
        else
            at += used;
        ++characters;
    }
    uselocale(before);
    if (why.empty() && characters > longest)
        why = "the name is " + std::to_string(characters) + " characters long; at most " +
              std::to_string(longest) + " are taken";
    return why;
}
