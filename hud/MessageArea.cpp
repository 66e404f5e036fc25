// MessageArea: which one message the display shows, among those that want to be shown at once.
#include "hud/MessageArea.h"

unsigned MessageArea::wanted = 0;

void MessageArea::claim(Message message, bool want) {
    const unsigned bit = 1u << message;
    wanted = want ? wanted | bit : wanted & ~bit;
}

MessageArea::Message MessageArea::holder() {
    for (int m = help; m > nothing; --m)
        if (wanted & (1u << m))
            return static_cast<Message>(m);
    return nothing;
}

bool MessageArea::freeFor(Message message) {
    return holder() <= message;
}

void MessageArea::clear() {
    wanted = 0;
}
