// PlayerName: the rule for the name a game is submitted under: 1 to 24 characters of UTF-8 in
// Unicode's composed form (NFC), that show: at least one letter or digit, nothing invisible.
#include "server/PlayerName.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Characters that are letters or symbols to Unicode yet show as nothing: the Hangul fillers and
// the blank braille pattern. The default-ignorable ones (zero-width, direction marks, the soft
// hyphen, variation selectors, …) are found by their property.
bool blank(utf8proc_int32_t c) {
    return c == 0x115f || c == 0x1160 || c == 0x3164 || c == 0xffa0 || c == 0x2800;
}

bool letterOrDigit(utf8proc_category_t category) {
    return (category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_LO) ||
           category == UTF8PROC_CATEGORY_ND || category == UTF8PROC_CATEGORY_NL ||
           category == UTF8PROC_CATEGORY_NO;
}

bool mark(utf8proc_category_t category) {
    return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC ||
           category == UTF8PROC_CATEGORY_ME;
}

// Decodes text into code points; false when it is not UTF-8.
bool decode(const std::string& text, std::vector<utf8proc_int32_t>* points) {
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    for (size_t at = 0; at < text.size();) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t used =
            utf8proc_iterate(bytes + at, static_cast<utf8proc_ssize_t>(text.size() - at), &c);
        if (used <= 0)
            return false;
        points->push_back(c);
        at += static_cast<size_t>(used);
    }
    return true;
}

std::string composed(const std::string& name) {
    utf8proc_uint8_t* out = nullptr;
    const utf8proc_ssize_t size =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(name.data()),
                     static_cast<utf8proc_ssize_t>(name.size()), &out,
                     static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    std::unique_ptr<utf8proc_uint8_t, void (*)(void*)> owned(out, std::free);
    if (size < 0)
        return name;
    return std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(size));
}

} // namespace

std::string PlayerName::problem(const std::string& name) {
    const std::string range = "give 1 to " + std::to_string(longest) + " characters";
    if (name.empty())
        return "the name is empty: " + range;
    std::vector<utf8proc_int32_t> points;
    if (!decode(name, &points))
        return "the name is not valid UTF-8";
    // Every character is judged as it will be kept: composed.
    std::vector<utf8proc_int32_t> kept;
    decode(composed(name), &kept);
    bool shows = false;
    for (size_t i = 0; i < kept.size(); ++i) {
        const utf8proc_int32_t c = kept[i];
        const utf8proc_property_t* property = utf8proc_get_property(c);
        const auto category = static_cast<utf8proc_category_t>(property->category);
        const std::string where = " (character " + std::to_string(i + 1) + ")";
        if (c == ' ') {
            if (i == 0 || i + 1 == kept.size() || kept[i - 1] == ' ')
                return "the name has a space at its start or end, or two together" + where;
            continue;
        }
        if (category == UTF8PROC_CATEGORY_CN || category >= UTF8PROC_CATEGORY_ZS ||
            property->ignorable || blank(c))
            return "the name holds a character that does not show (a control, format, space, "
                   "filler or unassigned character)" +
                   where;
        // A mark goes on the character before it; on nothing, or on a space, it stands alone.
        if (mark(category) && (i == 0 || kept[i - 1] == ' '))
            return "the name has a combining mark with nothing to combine with" + where;
        shows = shows || letterOrDigit(category);
    }
    if (kept.size() > static_cast<size_t>(longest))
        return "the name is " + std::to_string(kept.size()) + " characters long; at most " +
               std::to_string(longest) + " are taken";
    if (!shows)
        return "the name needs at least one letter or digit";
    return "";
}

std::string PlayerName::normalised(const std::string& name) {
    return problem(name).empty() ? composed(name) : name;
}
