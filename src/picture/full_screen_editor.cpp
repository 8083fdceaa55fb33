#include "picture/full_screen_editor.h"

namespace trevola::picture {

void fullScreenEditor(platform::Machine&, platform::MouseRecord&, CanvasState&) {}

}  // namespace trevola::picture
