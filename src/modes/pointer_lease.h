#pragma once
// The pointer lent to a piece of work that reads or draws the screen on a
// mode's behalf, such as the save/load dialog's saves and loads. The work
// hides it through the lease where it first touches the screen; the mode that
// lent it decides what follows: the dialog shows it again after a failed save
// or load, before its error prompt, and closes with it hidden.
//
// The lease counts its own hide only, so the driver's counter nests as the
// calls themselves do. A destructor cannot show the pointer: any service may
// end the program by throwing.

#include "modes/context.h"

namespace trevola::modes {

class PointerLease {
 public:
  explicit PointerLease(Context& context) : context_(context) {}
  PointerLease(const PointerLease&) = delete;
  PointerLease& operator=(const PointerLease&) = delete;

  // Hides the pointer unless this lease has hidden it already.
  void hide() {
    if (hidden_) return;
    context_.hidePointer();
    hidden_ = true;
  }
  // Shows the pointer that this lease hid; nothing when it hid none.
  void giveBack() {
    if (!hidden_) return;
    context_.showPointer();
    hidden_ = false;
  }
  bool hidden() const { return hidden_; }

 private:
  Context& context_;
  bool hidden_ = false;
};

}  // namespace trevola::modes
