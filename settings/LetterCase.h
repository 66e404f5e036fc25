// LetterCase: a typed letter as the game's keys know it, whatever Caps Lock or Shift made of it.
#pragma once

class LetterCase {
public:
    // 'A' to 'Z' become 'a' to 'z'; every other character code stays as it is.
    static unsigned char lower(unsigned char key);
};
