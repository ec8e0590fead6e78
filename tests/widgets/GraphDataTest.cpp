/*
 * Feeds sample arrays to a graph and reads back the points of its line, the scale of the parent
 * scaler and the two ends of a guide line. The fixture builds the camera, scaler, graph and guide,
 * then runs one frame so that the links are found and the camera aspect is applied. Points are
 * checked straight after ProcessData, while tests of the vertical scale run a frame first. Later
 * tests rely on the scaler's starting numbers set in the fixture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/GameObject.h"
#include "tests/support/TestRuntime.h"
#include "widgets/GraphData.h"

namespace {

// A camera above a scaler above the graph, as the waveform view is built.
class GraphDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    camera = Engine::GameObject::Create("camera")->AddComponent<Engine::Camera>();
    scaler = Engine::GameObject::Create("scaler", camera->transform())->transform();
    // Position x and scale x are neither 0 nor 1, so a factor applied to them shows. Scale y of 4
    // is what the graph remembers as yScaleInit, so it has to be set before GraphData is added.
    scaler->localPosition({3.0f, 1.0f, 0.0f});
    scaler->localScale({2.0f, 4.0f, 1.0f});
    Engine::GameObject* object = Engine::GameObject::Create("graph", scaler);
    lineRenderer = object->AddComponent<Engine::LineRenderer>();
    guide = Engine::GameObject::Create("guide", scaler)->AddComponent<Engine::LineRenderer>();
    guide->SetPositions({{0.0f, 0.3f, 0.0f}, {1.0f, -0.2f, 0.0f}});
    graph = object->AddComponent<GraphData>();
    graph->screenLine = guide;
    rt.Frame();
  }

  // Declared first, so the runtime exists before SetUp creates objects in it. The pointers below
  // are plain references to those objects and are not deleted here.
  Testing::TestRuntime rt;
  Engine::Camera* camera = nullptr;
  Engine::Transform* scaler = nullptr;
  Engine::LineRenderer* lineRenderer = nullptr;
  Engine::LineRenderer* guide = nullptr;
  GraphData* graph = nullptr;
};

TEST_F(GraphDataTest, CreationFindsItsLineScalerAndCamera) {
  EXPECT_EQ(GraphData::Instance.Get(), graph);
  EXPECT_EQ(graph->line.Get(), lineRenderer);
  EXPECT_EQ(graph->Scaler.Get(), scaler);
  EXPECT_EQ(graph->camera.Get(), camera);
  EXPECT_FLOAT_EQ(graph->yScaleInit, 4.0f);
}

// 100000 samples become 50000 points by taking samples 0, 2, 4 and so on. Point 24999 shows sample
// 49998 at x = 24999 / 50000.
TEST_F(GraphDataTest, ResolutionCapTakesEverySecondSample) {
  std::vector<float> samples(100000);
  for (std::size_t index = 0; index < samples.size(); ++index) samples[index] = static_cast<float>(index);
  graph->ProcessData(samples);
  ASSERT_EQ(lineRenderer->positionCount(), 50000);
  for (int index : {0, 1, 2, 24999, 49999}) {
    const Engine::Vector3 point = lineRenderer->GetPosition(index);
    EXPECT_FLOAT_EQ(point.y, samples[2 * static_cast<std::size_t>(index)]) << index;
    EXPECT_FLOAT_EQ(point.x, static_cast<float>(index) / 50000.0f) << index;
  }
  // The peak comes from sample 99999, which has an odd index and is not drawn, so the maximum is
  // taken over the whole input and not over the drawn points.
  EXPECT_FLOAT_EQ(graph->maxY, 99999.0f);
  EXPECT_FALSE(graph->IsProcessing()) << "drawn at once";
}

// Point x is index / count, so with ten samples the last point lies at 0.9 and not at 1.
TEST_F(GraphDataTest, FewSamplesAreDrawnAcrossTheUnitWidth) {
  graph->ProcessData({0.1f, -0.2f, 0.3f, -0.4f, 0.5f, -0.6f, 0.7f, -0.8f, 0.9f, -1.0f});
  ASSERT_EQ(lineRenderer->positionCount(), 10);
  const float xs[] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
  for (int index = 0; index < 10; ++index) EXPECT_FLOAT_EQ(lineRenderer->GetPosition(index).x, xs[index]);
  EXPECT_FLOAT_EQ(lineRenderer->GetPosition(9).y, -1.0f);
  // A shorter input after a longer one redraws every point it keeps.
  graph->ProcessData({0.1f, 0.2f});
  ASSERT_EQ(lineRenderer->positionCount(), 2);
  EXPECT_FLOAT_EQ(lineRenderer->GetPosition(0).x, 0.0f);
  EXPECT_FLOAT_EQ(lineRenderer->GetPosition(1).x, 0.5f);
  EXPECT_FLOAT_EQ(lineRenderer->GetPosition(1).y, 0.2f);
}

TEST_F(GraphDataTest, AutomaticScaleFitsTheLargestSampleAndMovesTheGuide) {
  // The largest magnitude counts, here 2 from the sample -2. The scale becomes 4 / 2 = 2, and the
  // guide's ends move from 0.3 and -0.2 to +2 and -2.
  graph->ProcessData({0.5f, -2.0f, 1.0f});
  rt.Frame();
  EXPECT_FLOAT_EQ(scaler->localScale().y, 4.0f / 2.0f);
  EXPECT_FLOAT_EQ(guide->GetPosition(0).y, 2.0f);
  EXPECT_FLOAT_EQ(guide->GetPosition(1).y, -2.0f);
}

TEST_F(GraphDataTest, FixedScaleIgnoresTheSamples) {
  // With MaxY at 1 the scale stays 4 / 1. Scaling by peak would give 0.5 for the input with -8 and
  // 400 for the one with 0.01.
  graph->MaxY = 1.0f;
  for (const std::vector<float>& input : {std::vector<float>{0.5f, -8.0f}, std::vector<float>{0.01f}}) {
    graph->ProcessData(input);
    rt.Frame();
    EXPECT_FLOAT_EQ(scaler->localScale().y, 4.0f);
  }
}

TEST_F(GraphDataTest, SilenceOrNoResolutionNeitherRescalesNorDivides) {
  graph->ProcessData({0.0f, 0.0f});
  rt.Frame();
  EXPECT_FLOAT_EQ(scaler->localScale().y, 4.0f) << "a scale of 0 is not applied";
  graph->ProcessData({});
  EXPECT_EQ(lineRenderer->positionCount(), 0);
  // Samples are present but no points are allowed, so the step between samples cannot be worked
  // out as count / Resolution; the result is an empty line.
  graph->Resolution = 0;
  graph->ProcessData({0.5f, 0.25f});
  EXPECT_EQ(lineRenderer->positionCount(), 0);
}

TEST_F(GraphDataTest, FollowsTheCameraAspect) {
  const float aspect = camera->aspect();
  ASSERT_GT(aspect, 0.0f);
  // The frame run in SetUp has already applied the aspect, multiplying the starting x position 3
  // and x scale 2.
  EXPECT_FLOAT_EQ(graph->lastRatio, aspect);
  EXPECT_FLOAT_EQ(scaler->localPosition().x, 3.0f * aspect);
  EXPECT_FLOAT_EQ(scaler->localScale().x, 2.0f * aspect);
}

}  // namespace
