// ReplayBanner: says over a replay being watched that it is one, at what speed, and how far it has
// played of its whole time.
#include "hud/ReplayBanner.h"

#include "core/TimeText.h"
#include "hud/HudLayout.h"
#include "hud/HudText.h"

#include <string>

ReplayBanner::ReplayBanner(const std::uint64_t* played_, std::uint64_t total_, int speed_)
    : played(played_), total(total_), speed(speed_) {}

std::string ReplayBanner::text() const {
    const std::string pace = speed > 0 ? "x" + std::to_string(speed) : "as fast as it goes";
    return "Replay " + pace + ": " + TimeText::clock(*played) + " of " + TimeText::clock(total);
}

void ReplayBanner::draw() {
    // A line below the top corners, which a narrow window leaves no room between.
    HudText::draw(HudLayout::middle, HudLayout::bannerBaseline(), text().c_str(), HudText::centre);
}
