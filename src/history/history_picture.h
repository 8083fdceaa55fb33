#pragma once
// The history window's whole picture, drawn by the host in 32-bit ARGB: the
// screen of the moment shown, pointer included, and under it the timeline,
// with the row of small frames made so far, the bar of session time filling
// as the frames are made, a mark where each file was written and the moment
// shown. Its size is the window's, so it is legible at any size.

#include <cstdint>
#include <string>
#include <vector>

#include "history/controls.h"
#include "history/history.h"

namespace trevola::history {

std::vector<std::uint32_t> drawHistory(int width, int height, const History& history,
                                       const View& view);

// The window's title: the moment shown, the length, the speed and what is being done.
std::string historyTitle(const History& history, const View& view);

}  // namespace trevola::history
