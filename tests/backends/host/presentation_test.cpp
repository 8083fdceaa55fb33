// The choice of presentation path, from what the host tells before any GL
// driver is loaded, and the recognition of GL drivers that run on the processor.

#include "backends/host/presentation.h"

#include <gtest/gtest.h>

namespace trevola::backends {
namespace {

// Checks three decisions made from plain values: which presentation path a host gets, how the
// override text is read, and which renderer names count as software. The path choice is driven by
// a table whose rows pair a host with the expected path. No state is shared between cases, so they
// can run in any order.
struct ChoiceCase {
  const char* name;
  GraphicsHost host;
  Presentation chosen;
};

class PresentationChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PresentationChoiceTest, TakesTheCheaperPathUnlessOverridden) {
  EXPECT_EQ(choosePresentation(GetParam().host), GetParam().chosen);
}

constexpr auto kSoftware = Presentation::kSoftware;
constexpr auto kAccelerated = Presentation::kAccelerated;

// The host's initialisers are positional: override text, GPU present, Mesa's software switch,
// Gallium driver. The forced_accelerated row shows the precedence: no GPU, "1" and "llvmpipe" all
// point to software, yet the override wins. An unknown override such as "fast" leaves the decision
// to the other three.
INSTANTIATE_TEST_SUITE_P(
    Hosts, PresentationChoiceTest,
    ::testing::Values(
        ChoiceCase{"no_gpu", {"", false, "", ""}, kSoftware},
        ChoiceCase{"gpu", {"", true, "", ""}, kAccelerated},
        ChoiceCase{"gpu_but_mesa_told_to_use_software", {"", true, "1", ""}, kSoftware},
        ChoiceCase{"gpu_and_software_switched_off", {"", true, "0", ""}, kAccelerated},
        ChoiceCase{"gpu_and_software_false", {"", true, "false", ""}, kAccelerated},
        ChoiceCase{"gpu_but_gallium_llvmpipe", {"", true, "", "llvmpipe"}, kSoftware},
        ChoiceCase{"gpu_with_gallium_radeonsi", {"", true, "", "radeonsi"}, kAccelerated},
        ChoiceCase{"forced_software", {"software", true, "", ""}, kSoftware},
        ChoiceCase{"forced_software_any_case", {"Software", true, "", ""}, kSoftware},
        ChoiceCase{"forced_accelerated", {"accelerated", false, "1", "llvmpipe"}, kAccelerated},
        ChoiceCase{"auto", {"auto", false, "", ""}, kSoftware},
        ChoiceCase{"unknown_value_chooses_itself", {"fast", true, "", ""}, kAccelerated}),
    [](const auto& p) { return std::string(p.param.name); });

// Letter case is ignored but blanks are not trimmed, so "software " with a trailing space is
// unknown, not software.
TEST(PresentationOverrideTest, KnowsItsThreeValuesAndNothingElse) {
  EXPECT_EQ(parseOverride(""), Override::kNone);
  EXPECT_EQ(parseOverride("auto"), Override::kNone);
  EXPECT_EQ(parseOverride("SOFTWARE"), Override::kSoftware);
  EXPECT_EQ(parseOverride("accelerated"), Override::kAccelerated);
  EXPECT_EQ(parseOverride("gpu"), Override::kUnknown);
  EXPECT_EQ(parseOverride("software "), Override::kUnknown);
}

// The Radeon name also contains "LLVM 15.0.6", so matching on LLVM alone would wrongly class a
// hardware driver as software.
TEST(SoftwareRasterizerTest, RecognisesMesasProcessorDrivers) {
  EXPECT_TRUE(isSoftwareRasterizer("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(isSoftwareRasterizer("softpipe"));
  EXPECT_TRUE(isSoftwareRasterizer("Software Rasterizer"));
  EXPECT_TRUE(isSoftwareRasterizer("Mesa swrast"));
  EXPECT_FALSE(isSoftwareRasterizer("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)"));
  EXPECT_FALSE(isSoftwareRasterizer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
  EXPECT_FALSE(isSoftwareRasterizer("NVIDIA GeForce GTX 1060/PCIe/SSE2"));
  EXPECT_FALSE(isSoftwareRasterizer(""));
}

}  // namespace
}  // namespace trevola::backends
