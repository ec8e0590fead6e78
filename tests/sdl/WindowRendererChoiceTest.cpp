// The window's renderer for the GL driver the machine has: a GL that rasterises in software is
// slower than drawing only the changed pixels in software ourselves.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/sdl/SdlWindow.h"

namespace {

using Engine::WindowRenderer;

// The name a GL driver reports for itself, and the renderer the window must choose for it.
struct RendererCase {
  std::string glRenderer;
  WindowRenderer expected;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as the
// struct; a failed case then shows its driver name in quotes, which keeps the empty one visible.
void PrintTo(const RendererCase& p_case, std::ostream* p_out) {
  *p_out << '"' << p_case.glRenderer << "\" -> "
         << (p_case.expected == WindowRenderer::Accelerated ? "accelerated" : "software, partial");
}

struct WindowRendererChoice : ::testing::TestWithParam<RendererCase> {};

// Only the choice from the name is tested, so the cases need neither a window nor the drivers they
// name.
TEST_P(WindowRendererChoice, SoftwareRasterisersAndNoGlDrawInSoftwareAGpuDrawsAccelerated) {
  EXPECT_EQ(Engine::ChooseWindowRenderer(GetParam().glRenderer), GetParam().expected);
}

// The names pin down how loosely software drivers are recognised: in capitals, with a version
// behind, or in brackets after another driver's name, as in the zink case. An empty name counts as
// no GL and draws in software, while names without a known software rasteriser are accelerated.
INSTANTIATE_TEST_SUITE_P(GlDrivers, WindowRendererChoice,
                         ::testing::Values(RendererCase{"llvmpipe (LLVM 15.0.6, 256 bits)",
                                                        WindowRenderer::SoftwarePartial},
                                           RendererCase{"LLVMPIPE", WindowRenderer::SoftwarePartial},
                                           RendererCase{"softpipe", WindowRenderer::SoftwarePartial},
                                           RendererCase{"Mesa DRI swrast", WindowRenderer::SoftwarePartial},
                                           RendererCase{"Software Rasterizer", WindowRenderer::SoftwarePartial},
                                           RendererCase{"zink (llvmpipe)", WindowRenderer::SoftwarePartial},
                                           RendererCase{"", WindowRenderer::SoftwarePartial},
                                           RendererCase{"virgl", WindowRenderer::Accelerated},
                                           RendererCase{"Mesa GPU (DRM 3.49)", WindowRenderer::Accelerated},
                                           RendererCase{"metal", WindowRenderer::Accelerated}));

}  // namespace
