// LetterCase: a typed letter as the game's keys know it, whatever Caps Lock or Shift made of it.
#include "settings/LetterCase.h"

// Not std::tolower: the C library's answer hangs on the locale, and a key must land in the same
// slot of the key table, and so of a replay, wherever the game runs.
unsigned char LetterCase::lower(unsigned char key) {
    return key >= 'A' && key <= 'Z' ? static_cast<unsigned char>(key - 'A' + 'a') : key;
}
