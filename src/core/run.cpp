#include <memory>

#include "core/program.h"
#include "core/startup.h"
#include "core/tool_panel.h"

namespace trevola::core {

namespace {

// Until the event loop exists the editor screen only waits for "q".
Next waitForQuit(Program& p) {
  while (p.machine.pollKeyboard() != "q") {
  }
  return Next::kEnd;
}

}  // namespace

int runTrevola(platform::Machine& machine) {
  auto program = std::make_unique<Program>(machine);
  return run(*program);
}

int run(Program& program) {
  Next next = startUp(program);
  for (;;) {
    switch (next) {
      case Next::kMainLoop:
        next = waitForQuit(program);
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
