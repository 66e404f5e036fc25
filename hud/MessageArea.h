// MessageArea: which one message the display shows, among those that want to be shown at once.
#pragma once

class MessageArea {
public:
    // What can hold the message area, lowest precedence first. The help was asked for and hides
    // everything; a note answers a key just pressed, for its moment; a won round's summary ends
    // the round, and so replaces the death lines (and their "continue") once it is won; the death
    // lines carry what killed the ship and, when the game is lost, its summary. (The first
    // seconds' hint has a line of its own above the bottom corners, and only the help hides it.)
    enum Message { nothing, deathLines, winSummary, note, help };

    // Whoever shows a message says whether it wants the area now; the want stays until changed.
    static void claim(Message message, bool wanted);
    // The message shown: the one of highest precedence wanted, or nothing.
    static Message holder();
    // Whether message may be shown now: nothing of higher precedence wants the area. A message
    // need not claim the area to be shown; it claims only to keep the ones below it out.
    static bool freeFor(Message message);
    // Nothing wants the area (a new game).
    static void clear();

private:
    static unsigned wanted; // a bit for each Message
};
