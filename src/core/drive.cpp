#include <memory>

#include "core/editor_screen.h"
#include "core/main_loop.h"
#include "core/program.h"
#include "core/startup.h"

namespace trevola::core {

int trevolaMain(machine::Machine& machine) {
  auto program = std::make_unique<Program>(machine);
  return drive(*program);
}

// The one driving loop: every operation says whether the editor goes on with a
// new pass, with the full redraw of the editor screen, or ends.
int drive(Program& program) {
  Next next = startUp(program);
  for (;;) {
    switch (next) {
      case Next::kMainLoop:
        next = mainLoopPass(program);
        break;
      case Next::kEditorReturn:
        editorReturn(program);
        next = Next::kMainLoop;
        break;
      case Next::kEnd:
        return 0;
    }
  }
}

}  // namespace trevola::core
