#pragma once
// How the window presents the screen. The accelerated path draws through the
// GPU; the software path scales the changed parts of the screen straight into
// the window's own surface. Where no GPU is reachable, or the GL driver is a
// software rasterizer, the software path is faster and loads no GL driver.
//
// TREVOLA_PRESENTATION=software|accelerated overrides the choice; "auto" or
// no value lets the window choose.

#include <string>
#include <string_view>

namespace trevola::backends {

enum class Presentation { kSoftware, kAccelerated };

// What the host tells about its graphics before any GL driver is loaded; the
// back-end reads it from the environment and the device nodes.
struct GraphicsHost {
  std::string override;             // TREVOLA_PRESENTATION
  bool hasRenderNode = false;       // a GPU device node, /dev/dri/renderD* or card*
  std::string libglAlwaysSoftware;  // LIBGL_ALWAYS_SOFTWARE
  std::string galliumDriver;        // GALLIUM_DRIVER
};

enum class Override { kNone, kSoftware, kAccelerated, kUnknown };
Override parseOverride(std::string_view value);

// The path to try first.
Presentation choosePresentation(const GraphicsHost& host);

// Whether a GL renderer string names a rasterizer that runs on the processor
// (Mesa's llvmpipe and softpipe, ...).
bool isSoftwareRasterizer(std::string_view glRenderer);

}  // namespace trevola::backends
