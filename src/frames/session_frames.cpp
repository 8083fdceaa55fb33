/*
 * Turns the ticks of a replay into numbered frames and draws the pointer into a copy of the
 * screen, leaving the host's own pixels unchanged. A Shot only borrows the screen, so it has to be
 * used or copied within its tick.
 */
#include "frames/session_frames.h"

#include "machine/pointer_shape.h"

namespace trevola::frames {

namespace {

constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kBlack = 0;

}  // namespace

Shot shotOf(const machine::HostPort& host) {
  return {host.screen(), host.pointerVisible(), host.pointer()};
}

std::vector<std::uint8_t> picture(const Shot& shot) {
  std::vector<std::uint8_t> pixels(shot.screen.begin(), shot.screen.end());
  if (shot.pointerVisible)
    machine::pointer::overlay<std::uint8_t>(pixels, machine::kScreenWidth, machine::kScreenHeight,
                                            shot.pointer.x, shot.pointer.y, kBlack, kWhite);
  return pixels;
}

std::vector<std::uint8_t> picture(const Moment& moment) {
  return picture(Shot{moment.screen, moment.pointerVisible, moment.pointer});
}

std::optional<Frames> FrameTaker::take(const machine::HostPort& host) {
  // Called after every service of the replay: most ticks end here.
  if (host.now() < nextDue_) return std::nullopt;
  // Counts the frames due so far, frame 0 included: with a spacing of 100 and one frame taken,
  // time 250 gives 3, so frames 1 and 2 are returned and the next is due at 300.
  const auto due = static_cast<std::size_t>(host.now() / every_) + 1;
  nextDue_ = static_cast<machine::Micros>(due) * every_;
  const Frames frames{taken_, due - taken_, shotOf(host)};
  taken_ = due;
  return frames;
}

}  // namespace trevola::frames
